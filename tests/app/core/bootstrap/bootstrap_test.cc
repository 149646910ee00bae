#include "app/core/bootstrap/bootstrap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/core/services/box_cache_service.h"
#include "app/core/services/crash_log.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

class MemorySecureStorage : public SecureStorage {
 public:
  std::map<std::string, std::string> values;
  void read(const std::string& key,
            std::function<void(Outcome<std::optional<std::string>>)> done) override {
    std::optional<std::string> v;
    if (auto it = values.find(key); it != values.end()) v = it->second;
    postToMainLoop([done, v] { done(Outcome<std::optional<std::string>>::success(v)); });
  }
};

// The message part of each start-up line, without its time stamp.
std::vector<std::string> startupMessages() {
  std::ifstream in(*CrashLog::startupLogPath());
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    const auto close = line.find("] ");
    out.push_back(close == std::string::npos ? line : line.substr(close + 2));
  }
  return out;
}

std::string crashLog() {
  std::ifstream in(*CrashLog::crashLogPath());
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class BootstrapTest : public ::testing::Test {
 protected:
  void TearDown() override {
    BoxCacheService::resetForTesting();
    CrashLog::reset();
  }

  // Runs a start-up with `cloud` and returns the theme mode the root scope got.
  std::optional<ThemeMode> start(
      std::function<void(std::function<void(Outcome<void>)>)> cloud = {}) {
    store = std::make_unique<BoxStore>(dir.path() + "/boxes");
    StartupDependencies deps;
    deps.logDirectory = dir.path() + "/support";
    deps.tempDirectory = dir.path() + "/tmp";
    deps.boxStore = store.get();
    deps.secureStorage = storage;
    deps.initializeCloud = std::move(cloud);
    deps.loadPlatformSettings = [](std::function<void()> done) { done(); };
    std::optional<ThemeMode> mode;
    deps.runApp = [&](std::unique_ptr<ProviderContainer> scope) {
      mode = scope->read(themeProvider);
    };
    startApp(std::move(deps));
    EXPECT_TRUE(test::pumpUntil([&] { return mode.has_value(); }));
    return mode;
  }

  test::TempDir dir;
  std::unique_ptr<BoxStore> store;
  std::shared_ptr<MemorySecureStorage> storage = std::make_shared<MemorySecureStorage>();
};

TEST_F(BootstrapTest, ACleanStartWritesEveryStepInOrder) {
  storage->values["themeMode"] = "dark";
  EXPECT_EQ(start(), ThemeMode::dark);
  EXPECT_TRUE(BoxCacheService::ready());
  EXPECT_EQ(startupMessages(), (std::vector<std::string>{
                                   "CrashLog initialized at " + dir.path() + "/support",
                                   "Main entered",
                                   "bootstrap: UI binding ready",
                                   "bootstrap: AppLogger initialized",
                                   "bootstrap: Firebase.initializeApp starting",
                                   "bootstrap: Firebase.initializeApp completed",
                                   "bootstrap: Firebase Crashlytics starting",
                                   "bootstrap: Firebase Crashlytics skipped",
                                   "bootstrap: Firebase Analytics skipped",
                                   "bootstrap: RemoteConfig init starting",
                                   "RemoteConfig skipped (unsupported platform)",
                                   "bootstrap: Box cache init starting",
                                   "bootstrap: RemoteConfig init completed",
                                   "bootstrap: Box cache init completed",
                                   "bootstrap: Theme loaded",
                                   "bootstrap: DeepLink cold start init starting",
                                   "bootstrap: DeepLink cold start init completed",
                                   "bootstrap: runApp starting",
                               }));
  EXPECT_EQ(crashLog(), "");
}

TEST_F(BootstrapTest, CloudFailuresAreLoggedAndStartUpGoesOn) {
  auto failingWith = [](std::string text) {
    return [text](std::function<void(Outcome<void>)> done) {
      done(Outcome<void>::failure(std::make_exception_ptr(std::runtime_error(text))));
    };
  };
  // The app already exists: noted, no crash block.
  EXPECT_EQ(
      start(failingWith("[core/duplicate-app] A Firebase App named [DEFAULT] already exists")),
      ThemeMode::system);
  auto lines = startupMessages();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "bootstrap: Firebase already initialized"),
            lines.end());
  EXPECT_EQ(crashLog().find("FATAL during"), std::string::npos);

  // Any other failure: a crash block, and the root still starts.
  BoxCacheService::resetForTesting();
  EXPECT_TRUE(start(failingWith("no network options")).has_value());
  EXPECT_NE(crashLog().find("] FATAL during: Firebase.initializeApp\n"), std::string::npos);
  EXPECT_NE(crashLog().find("Error: no network options\n"), std::string::npos);
  lines = startupMessages();
  EXPECT_EQ(lines.back(), "bootstrap: runApp starting");
}

TEST_F(BootstrapTest, AnErrorEscapingMainLoopWorkReachesTheZoneHandler) {
  start();
  bool after = false;
  postToMainLoop([] { throw std::runtime_error("Connection refused"); });
  postToMainLoop([&] { after = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return after; }));
  EXPECT_NE(crashLog().find("FATAL during: uncaught zone error\n"), std::string::npos);
  EXPECT_NE(crashLog().find("Error: Connection refused\n"), std::string::npos);
  setUncaughtErrorHandler(nullptr);
}

}  // namespace
}  // namespace veltaro
