#include "app/core/app_identity.h"

#include <cstdlib>
#include <string_view>

namespace veltaro {

namespace {

struct RunSettings {
  std::string backendUrl;
  std::string dataDir;
  bool applied = false;
};

RunSettings& settings() {
  static RunSettings s;
  return s;
}

std::string fromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

void applyEnvironmentOnce() {
  RunSettings& s = settings();
  if (s.applied) return;
  s.applied = true;
  s.backendUrl = fromEnvironment("VELTARO_BACKEND_URL");
  s.dataDir = fromEnvironment("VELTARO_DATA_DIR");
}

}  // namespace

void applyRunArguments(int argc, const char* const* argv) {
  applyEnvironmentOnce();
  RunSettings& s = settings();
  for (int i = 0; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    const std::string_view arg = argv[i];
    if (arg.starts_with("--backend-url=")) s.backendUrl = arg.substr(14);
    if (arg.starts_with("--data-dir=")) s.dataDir = arg.substr(11);
  }
  while (!s.dataDir.empty() && s.dataDir.size() > 1 && s.dataDir.back() == '/') {
    s.dataDir.pop_back();
  }
}

const char* backendBaseUrl() {
  applyEnvironmentOnce();
  const RunSettings& s = settings();
  return s.backendUrl.empty() ? VELTARO_BACKEND_URL : s.backendUrl.c_str();
}

const std::string& runDataDirectory() {
  applyEnvironmentOnce();
  return settings().dataDir;
}

}  // namespace veltaro
