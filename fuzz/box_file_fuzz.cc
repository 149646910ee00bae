// The box store's open path: whatever bytes lie in a box file, opening never crashes, never takes
// a damaged file for a refusing disk, and leaves a box that works: a value written after the open
// is read back by the next one, and nothing is set aside then.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/platform/box_file.h"

namespace {

const std::string& folder() {
  static const std::string dir = [] {
    std::string base = std::filesystem::temp_directory_path().string() + "/box-fuzz-XXXXXX";
    if (::mkdtemp(base.data()) == nullptr) std::abort();
    return base;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = folder() + "/cache.box.sqlite";
  for (const auto& entry : std::filesystem::directory_iterator(folder())) {
    std::filesystem::remove(entry.path());
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    veltaro::BoxFile file(path, "");
    auto opened = file.open(true, "");
    if (!opened.cannotWrite.empty() || !file.writable()) std::abort();
    file.put("fuzz_key", "\"written\"");
  }
  veltaro::BoxFile again(path, "");
  auto reopened = again.open(true, "");
  if (!reopened.setAside.empty() || !reopened.cannotWrite.empty()) std::abort();
  auto it = reopened.entries.find("fuzz_key");
  if (it == reopened.entries.end() || it->second != "written") std::abort();
  return 0;
}
