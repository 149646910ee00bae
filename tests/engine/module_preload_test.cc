// The libraries the app module names as needed, read from its file for loading ahead of it.
#include "veltaro/engine/module_preload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace {

std::vector<std::string> strings(gchar** names) {
  std::vector<std::string> out;
  for (gchar** n = names; n != nullptr && *n != nullptr; ++n) out.emplace_back(*n);
  g_strfreev(names);
  return out;
}

std::vector<std::string> needed(const std::string& path) {
  return strings(veltaro_module_needed_libraries(path.c_str()));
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
  for (const std::string& other :
       {dir.path() + "/cut.so", dir.path() + "/text.so", dir.path() + "/missing.so"}) {
    EXPECT_TRUE(needed(other).empty()) << other;
  }
}

// Each library comes after the libraries it needs, so that loading one relocates only itself:
// gtkmm after the C++ bindings it is built on, the HTTP client after its TLS library.
TEST(ModulePreloadTest, LibrariesComeAfterWhatTheyNeed) {
  const std::string module = veltaro::test::binDir() + "/lib/libappmodule.so";
  const std::vector<std::string> order =
      strings(veltaro_module_libraries_in_load_order(module.c_str()));
  auto at = [&](const std::string& name) {
    return std::find(order.begin(), order.end(), name) - order.begin();
  };
  const auto size = static_cast<std::ptrdiff_t>(order.size());
  for (const auto& direct : needed(module)) EXPECT_LT(at(direct), size) << direct;
  for (const auto& [before, after] :
       std::vector<std::pair<std::string, std::string>>{{"libsigc-2.0.so.0", "libglibmm-2.4.so.1"},
                                                        {"libglibmm-2.4.so.1", "libgtkmm-3.0.so.1"},
                                                        {"libgdkmm-3.0.so.1", "libgtkmm-3.0.so.1"},
                                                        {"libssl.so.3", "libcurl.so.4"}}) {
    ASSERT_LT(at(after), size) << after;
    EXPECT_LT(at(before), at(after)) << before << " before " << after;
  }
  EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), order.size())
      << "a library is listed once";
  // A file that cannot be read lists nothing.
  EXPECT_TRUE(strings(veltaro_module_libraries_in_load_order("/no/such/module.so")).empty());
}

}  // namespace

// GnuTLS is told not to set itself up as it loads; the programs the app opens get the
// environment as it was.
TEST(ModulePreloadTest, LibrariesLoadWithoutGnutlsSettingItselfUpAndLaunchedProgramsDoNotSeeIt) {
  const char* name = "GNUTLS_NO_IMPLICIT_INIT";
  const std::string before = g_getenv(name) != nullptr ? g_getenv(name) : "";
  g_unsetenv(name);
  veltaro_prepare_library_environment();
  EXPECT_STREQ(g_getenv(name), "1");
  g_autoptr(GAppLaunchContext) context = veltaro_launch_context_new();
  gchar** environment = g_app_launch_context_get_environment(context);
  EXPECT_EQ(g_environ_getenv(environment, name), nullptr);
  EXPECT_NE(g_environ_getenv(environment, "PATH"), nullptr);
  g_strfreev(environment);
  if (before.empty()) {
    g_unsetenv(name);
  } else {
    g_setenv(name, before.c_str(), TRUE);
  }
}
