/*
 * Takes the test run's folders from macros fixed at compile time, lists and reads source files
 * below the source folder, and creates and removes temporary folders.
 */
#include "tests/support/test_paths.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace veltaro::test {

std::string sourceDir() {
  return VELTARO_SOURCE_DIR;
}
std::string binDir() {
  return VELTARO_BIN_DIR;
}
std::string outputDir() {
  return VELTARO_TEST_OUTPUT_DIR;
}

std::vector<std::string> appSourceFiles() {
  const std::filesystem::path root = sourceDir();
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "app")) {
    const auto ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cc")) {
      files.push_back(entry.path().lexically_relative(root).generic_string());
    }
  }
  // Directory iteration has no specified order; sorting gives the same list on every run.
  std::sort(files.begin(), files.end());
  return files;
}

std::string readSourceFile(const std::string& relative) {
  // A file that cannot be opened yields an empty string, not an error.
  std::ifstream in(std::filesystem::path(sourceDir()) / relative);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TempDir::TempDir() {
  gchar* dir = g_dir_make_tmp("veltaro-test-XXXXXX", nullptr);
  // An empty path marks a folder that could not be made, and the destructor then removes nothing.
  path_ = dir != nullptr ? dir : "";
  g_free(dir);
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  // With an error code, a failed removal is ignored and does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace veltaro::test
