#pragma once

#include <string>
#include <vector>

namespace veltaro::test {

// Where the source tree, the built programs and the test run's output (screenshots) are.
std::string sourceDir();
std::string binDir();
std::string outputDir();

// The app's own sources (every .h and .cc under app/), as paths from the source tree's root,
// sorted; and the text of a file given by such a path.
std::vector<std::string> appSourceFiles();
std::string readSourceFile(const std::string& relative);

// A fresh private folder for one test, removed by the caller's TempDir.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs the GLib main loop until `done` returns true or `timeoutMs` pass; returns `done()`.
// The default is generous: it only matters when the wait fails, and a loaded CI machine running
// the sanitizer build can take seconds for a reply from a local server.
template <typename F>
bool pumpUntil(F done, int timeoutMs = 15000);

}  // namespace veltaro::test

#include "tests/support/test_paths_impl.h"
