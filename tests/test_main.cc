// The entry point of the logic and screen test programs. Each run gets a data folder of its own
// (the disk caches, the stores, the local cloud): test programs that run side by side would
// otherwise read what the others stored, such as another market's summary. The shell's list of
// per-user providers is set as the app's entry sets it.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shell/per_user_providers.h"

int main(int argc, char** argv) {
  std::string privateDir;
  if (const char* given = std::getenv("VELTARO_DATA_DIR"); given == nullptr || *given == '\0') {
    std::string pattern = std::string(g_get_user_data_dir()) + "/veltaro-test-XXXXXX";
    std::filesystem::create_directories(g_get_user_data_dir());
    if (::mkdtemp(pattern.data()) != nullptr) {
      privateDir = pattern;
      ::setenv("VELTARO_DATA_DIR", privateDir.c_str(), 1);
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  // Sign-out and sign-in drop the shell's per-user providers here as in the app.
  veltaro::installPerUserProviders();
  const int status = RUN_ALL_TESTS();
  if (!privateDir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(privateDir, ignored);
  }
  return status;
}
