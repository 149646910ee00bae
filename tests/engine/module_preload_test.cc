// The libraries the app module names as needed, read from its file for loading ahead of it.
#include "veltaro/engine/module_preload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace {

std::vector<std::string> needed(const std::string& path) {
  g_auto(GStrv) names = veltaro_module_needed_libraries(path.c_str());
  std::vector<std::string> out;
  for (gchar** n = names; n != nullptr && *n != nullptr; ++n) out.emplace_back(*n);
  return out;
}

TEST(ModulePreloadTest, TheModulesNeededLibrariesAndNothingFromOtherFiles) {
  const std::string module = veltaro::test::binDir() + "/lib/libappmodule.so";
  const std::vector<std::string> names = needed(module);
  for (const char* lib : {"libgtkmm-3.0.so.1", "libcurl.so.4", "libveltaro_engine.so"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), lib), names.end()) << lib;
  }
  // Its first kilobyte holds the ELF header but not the section headers: nothing is read past
  // the end.
  veltaro::test::TempDir dir;
  std::ifstream in(module, std::ios::binary);
  std::string head(1024, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  std::ofstream(dir.path() + "/cut.so", std::ios::binary) << head;
  std::ofstream(dir.path() + "/text.so") << "not a library\n";
  for (const std::string& other : {dir.path() + "/cut.so", dir.path() + "/text.so",
                                   dir.path() + "/missing.so"}) {
    EXPECT_TRUE(needed(other).empty()) << other;
  }
}

}  // namespace
