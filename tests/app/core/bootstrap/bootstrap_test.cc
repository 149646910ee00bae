/*
 * Runs the real start-up sequence with replaced dependencies and checks what it leaves behind: the
 * theme mode, the start-up lines and the crash log. A replaced runApp reads the theme from the
 * root scope, and that marks the end of a start. Much of the work goes through the main loop, so
 * the tests pump it until a flag or counter changes. The later tests put a broken keyring behind
 * the secure-storage channel and fire its time limit by hand. The box cache, the logs, the keyring
 * timers and the default cloud services are shared by the whole process, so they are reset between
 * starts.
 */
#include "app/core/bootstrap/bootstrap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/secret_store.h"
#include "app/core/platform/keyring_calls.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/services/crash_log.h"
#include "tests/support/manual_timers.h"
#include "tests/support/test_paths.h"
#include "veltaro/engine/messenger.h"

namespace veltaro {
namespace {

// Serves reads from a map, so a test chooses a stored value by writing to `values` before the
// start. Only read is overridden; everything else is still the base class.
class MemorySecureStorage : public SecureStorage {
 public:
  std::map<std::string, std::string> values;
  // A missing key is a success holding nullopt, not a failure. The lookup happens during the call
  // but the answer is posted, so callers get it in a later turn of the main loop, as they would
  // from a real channel.
  void read(const std::string& key,
            std::function<void(Outcome<std::optional<std::string>>)> done) override {
    std::optional<std::string> v;
    if (auto it = values.find(key); it != values.end()) v = it->second;
    postToMainLoop([done, v] { done(Outcome<std::optional<std::string>>::success(v)); });
  }
};

// The message part of each start-up line, without its time stamp.
std::vector<std::string> startupMessages() {
  // The path must have a value here, so call this only after a start has initialized CrashLog.
  std::ifstream in(*CrashLog::startupLogPath());
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    // Cuts at the first "] " only, so "[x] Main entered" becomes "Main entered" and later brackets
    // in the message survive. A line without that mark is kept whole.
    const auto close = line.find("] ");
    out.push_back(close == std::string::npos ? line : line.substr(close + 2));
  }
  return out;
}

// A file that cannot be opened reads as the empty string, so comparing with "" holds both for no
// crash log and for an empty one.
std::string crashLog() {
  std::ifstream in(*CrashLog::crashLogPath());
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class BootstrapTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the cache service is reset
    // while the box store still exists.
    BoxCacheService::resetForTesting();
    CrashLog::reset();
  }

  // Runs a start-up with `cloud` and returns the theme mode the root scope got.
  std::optional<ThemeMode> start(
      std::function<void(std::function<void(Outcome<void>)>)> cloud = {}) {
    // A second start in the same test destroys the previous store here, which is why the caller
    // resets BoxCacheService first. The directory stays the same, so files of the first start are
    // still there.
    store = std::make_unique<BoxStore>(dir.path() + "/boxes");
    StartupDependencies deps;
    deps.logDirectory = dir.path() + "/support";
    deps.tempDirectory = dir.path() + "/tmp";
    // Only a raw pointer is handed over; the fixture keeps ownership and must hold the store for
    // as long as the app uses it.
    deps.boxStore = store.get();
    deps.secureStorage = storage;
    deps.initializeCloud = std::move(cloud);
    deps.loadPlatformSettings = [](std::function<void()> done) { done(); };
    std::optional<ThemeMode> mode;
    // The container is taken by value and destroyed when this callback returns, so the mode is
    // copied out while it is alive.
    deps.runApp = [&](std::unique_ptr<ProviderContainer> scope) {
      mode = scope->read(themeProvider);
    };
    startApp(std::move(deps));
    // The ASSERT macros need a function returning void, so a time-out is recorded with EXPECT and
    // the caller then gets nullopt.
    EXPECT_TRUE(test::pumpUntil([&] { return mode.has_value(); }));
    return mode;
  }

  // Declared first and so destroyed last: the store, whose files lie under this directory, goes
  // before it.
  test::TempDir dir;
  std::unique_ptr<BoxStore> store;
  std::shared_ptr<MemorySecureStorage> storage = std::make_shared<MemorySecureStorage>();
};

TEST_F(BootstrapTest, ACleanStartWritesEveryStepInOrder) {
  // Must be stored before start(), since the theme is read during start-up.
  storage->values["themeMode"] = "dark";
  EXPECT_EQ(start(), ThemeMode::dark);
  EXPECT_TRUE(BoxCacheService::ready());
  // The whole list is compared, so an extra, missing or moved line fails. The box cache starts
  // before the RemoteConfig step reports completion, because the two overlap. With no cloud
  // function given, the Firebase step still logs both its starting and completed lines.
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
  // Builds a cloud initializer that reports its failure through `done`, inside the call itself,
  // instead of throwing.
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
  // Both starts write to the same log directory. The first was just shown to leave no FATAL block,
  // so the one found below comes from this start.
  EXPECT_TRUE(start(failingWith("no network options")).has_value());
  EXPECT_NE(crashLog().find("] FATAL during: Firebase.initializeApp\n"), std::string::npos);
  EXPECT_NE(crashLog().find("Error: no network options\n"), std::string::npos);
  lines = startupMessages();
  // Only the last line is checked, which holds whether or not lines of the first start are still
  // in the file.
  EXPECT_EQ(lines.back(), "bootstrap: runApp starting");
}

TEST_F(BootstrapTest, AnErrorEscapingMainLoopWorkReachesTheZoneHandler) {
  // The theme does not matter here; the start is needed because it installs the handler that
  // receives the exception.
  start();
  bool after = false;
  postToMainLoop([] { throw std::runtime_error("Connection refused"); });
  // Posted after the throwing task, so once it has run the exception has been dealt with. It also
  // shows that the loop survives the throw.
  postToMainLoop([&] { after = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return after; }));
  EXPECT_NE(crashLog().find("FATAL during: uncaught zone error\n"), std::string::npos);
  EXPECT_NE(crashLog().find("Error: Connection refused\n"), std::string::npos);
  // TearDown does not touch this handler, so it is removed here.
  setUncaughtErrorHandler(nullptr);
}

// The native side of the secure-storage channel as a broken keyring leaves it: every call held
// without an answer (a locked collection whose unlock prompt cannot show), or every call refused
// (no Secret Service on the session bus).
class BrokenKeyring {
 public:
  // The handler sits on the peer of app_, so what is sent through app() arrives here. It gets
  // `this` as a raw pointer, so the object must stay at one address while calls can still come in.
  explicit BrokenKeyring(bool refuses) : app_(veltaro_messenger_pair_new()), refuses_(refuses) {
    veltaro_messenger_set_method_handler(
        veltaro_messenger_get_peer(app_), "veltaro/secure_storage",
        [](VeltaroMethodCall* call, gpointer data) {
          auto* self = static_cast<BrokenKeyring*>(data);
          // Counted before the branch, so held and refused calls both show up in `calls`.
          ++self->calls;
          if (self->refuses_) {
            veltaro_method_call_respond_error(
                call, "unavailable", "The system keyring is not available: no service", "null");
          } else {
            // Keeping the call without responding is what makes the keyring silent; the destructor
            // needs the pointer to answer it.
            self->held_.push_back(call);
          }
        },
        this, nullptr);
  }
  ~BrokenKeyring() {
    // Answered at last, long after they were given up.
    for (VeltaroMethodCall* call : held_) veltaro_method_call_respond_success(call, "null");
    // Runs whatever is pending without blocking, so the late replies are delivered while the
    // messenger still exists.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    veltaro_messenger_unref(app_);
  }
  VeltaroMessenger* app() const { return app_; }
  int calls = 0;

 private:
  VeltaroMessenger* app_;
  bool refuses_;
  // Stays empty when refuses_ is set, because those calls are answered on arrival.
  std::vector<VeltaroMethodCall*> held_;
};

TEST_F(BootstrapTest, StartUpNeverWaitsOnAKeyringThatDoesNotAnswer) {
  for (bool refuses : {false, true}) {
    SCOPED_TRACE(refuses ? "keyring refuses" : "keyring silent");
    auto timers = std::make_shared<test::ManualTimers>();
    // With timers fired by hand, the test passes the limit without real waiting and can count the
    // limits still running.
    KeyringCalls::setTimersForTesting(timers);
    // Made anew for each pass, so the held calls of the silent pass are answered before the
    // refusing pass begins.
    BrokenKeyring keyring(refuses);
    store = std::make_unique<BoxStore>(dir.path() + "/boxes");
    StartupDependencies deps;
    deps.logDirectory = dir.path() + "/support";
    deps.tempDirectory = dir.path() + "/tmp";
    deps.boxStore = store.get();
    // The secure storage and the cloud's secret store share one messenger, so both meet the same
    // broken keyring.
    deps.secureStorage = std::make_shared<SecureStorage>(keyring.app());
    // Each pass gets its own cloud directory, so data left by the silent pass cannot influence the
    // refusing one.
    const std::string cloudDir = dir.path() + (refuses ? "/cloud-refused" : "/cloud-silent");
    deps.initializeCloud = [&](std::function<void(Outcome<void>)> done) {
      EmbeddedCloudOptions options;
      options.dataDir = cloudDir;
      options.secrets = std::make_shared<ChannelSecretStore>(keyring.app());
      initializeDefaultCloud(std::move(options), std::move(done));
    };
    deps.loadPlatformSettings = [](std::function<void()> done) { done(); };
    std::optional<ThemeMode> mode;
    deps.runApp = [&](std::unique_ptr<ProviderContainer> scope) {
      mode = scope->read(themeProvider);
    };
    startApp(std::move(deps));
    // Only the silent pass needs a timer fired; a refusal is an answer and ends the call by
    // itself.
    if (!refuses) {
      // Start-up waits on the first unanswered call for its limit, and no longer.
      ASSERT_TRUE(
          test::pumpUntil([&] { return keyring.calls == 1 && timers->timers.size() == 1; }));
      EXPECT_FALSE(mode.has_value());
      timers->fireAll();
    }
    ASSERT_TRUE(test::pumpUntil([&] { return mode.has_value(); }));
    EXPECT_EQ(*mode, ThemeMode::system);
    // No limit is left running. In the silent pass one firing was enough, because calls made after
    // the first has expired fail at once without a timer of their own.
    EXPECT_TRUE(timers->timers.empty());
    // The cloud is open without the keyring: nobody is signed in, and signing in still works
    // for this run (the session is just not kept).
    ASSERT_TRUE(defaultCloudServices().has_value());
    EXPECT_FALSE(defaultCloudServices()->auth->currentUser().has_value());
    auto lines = startupMessages();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "bootstrap: Firebase.initializeApp completed"),
              lines.end());
    EXPECT_EQ(lines.back(), "bootstrap: runApp starting");
    // Cleared so that has_value() in the next pass proves that pass opened the cloud itself.
    setDefaultCloudServices(std::nullopt);
    BoxCacheService::resetForTesting();
    CrashLog::reset();
  }
  KeyringCalls::setTimersForTesting(nullptr);
}

TEST(KeyringCalls, ACallEndsAtItsAnswerOrItsLimitAndOnlyOnce) {
  auto timers = std::make_shared<test::ManualTimers>();
  KeyringCalls::setTimersForTesting(timers);
  std::vector<MethodChannel::Reply> answers;
  // Stores the reply callback instead of using it, so the test decides when to answer and
  // answers.size() counts the calls really sent.
  auto send = [&](MethodChannel::Reply answer) { answers.push_back(std::move(answer)); };
  std::vector<std::string> got;
  // value() throws for a failed outcome, so both endings become text in one list: a JSON dump,
  // with quotes around strings, or "code: message".
  auto record = [&](Outcome<nlohmann::json> r) {
    try {
      got.push_back(r.value().dump());
    } catch (const PlatformChannelException& e) {
      got.push_back(e.code() + ": " + e.message());
    }
  };

  // Answered in time: the answer, and the limit is dropped.
  KeyringCalls::call(send, record);
  answers.back()(Outcome<nlohmann::json>::success("v"));
  EXPECT_TRUE(timers->timers.empty());

  // Not answered: the limit fails it; the late answer changes nothing for it.
  KeyringCalls::call(send, record);
  timers->fireAll();
  EXPECT_TRUE(KeyringCalls::notAnswering());
  // Meanwhile calls fail at once, without being sent.
  KeyringCalls::call(send, record);
  // Three results are the answer "v", the expired limit and the call refused at once. That last
  // one may arrive through the main loop, hence the pump.
  ASSERT_TRUE(test::pumpUntil([&] { return got.size() == 3; }));
  EXPECT_EQ(answers.size(), 2u);
  // The third call was never sent, so back() is still the reply of the second one, which its limit
  // has already ended.
  answers.back()(Outcome<nlohmann::json>::success("late"));
  // The late answer shows the keyring is back: calls go out again.
  EXPECT_FALSE(KeyringCalls::notAnswering());
  KeyringCalls::call(send, record);
  EXPECT_EQ(answers.size(), 3u);
  answers.back()(Outcome<nlohmann::json>::success("again"));

  const std::string late = std::string("unavailable: ") + KeyringCalls::kNotAnswering;
  // Four calls give four entries and "late" is not among them, so a call that has failed is not
  // reported again.
  EXPECT_EQ(got, (std::vector<std::string>{R"("v")", late, late, R"("again")"}));
  KeyringCalls::setTimersForTesting(nullptr);
}

}  // namespace
}  // namespace veltaro
