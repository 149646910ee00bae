#include "tests/support/test_paths.h"

#include <glib/gstdio.h>

#include <filesystem>

namespace veltaro::test {

std::string sourceDir() { return VELTARO_SOURCE_DIR; }
std::string binDir() { return VELTARO_BIN_DIR; }
std::string outputDir() { return VELTARO_TEST_OUTPUT_DIR; }

TempDir::TempDir() {
  gchar* dir = g_dir_make_tmp("veltaro-test-XXXXXX", nullptr);
  path_ = dir != nullptr ? dir : "";
  g_free(dir);
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace veltaro::test
