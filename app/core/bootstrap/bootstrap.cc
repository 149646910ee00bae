#include "app/core/bootstrap/bootstrap.h"

#include <cstdlib>

#include "app/core/platform/platform_settings.h"
#include "app/core/services/analytics_service.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/services/crash_log.h"
#include "app/core/services/crash_reporting_service.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/utils/startup_trace.h"

namespace veltaro {

namespace {

void fillDefaults(StartupDependencies& deps) {
  if (!deps.initializeCloud) {
    // The cloud services layer plugs in here; until then there is nothing to initialise.
    deps.initializeCloud = [](std::function<void(Outcome<void>)> done) {
      postToMainLoop([done = std::move(done)] { done(Outcome<void>::success()); });
    };
  }
  if (!deps.registerCallableFunctions) deps.registerCallableFunctions = [] {};
  if (!deps.installToolkitErrorHook) deps.installToolkitErrorHook = [] {};
  if (!deps.loadPlatformSettings) {
    deps.loadPlatformSettings = [](std::function<void()> done) {
      PlatformSettings::start(std::move(done));
    };
  }
  if (!deps.secureStorage) deps.secureStorage = std::make_shared<SecureStorage>();
  if (!deps.runApp) deps.runApp = [](std::unique_ptr<ProviderContainer>) {};
}

// The steps run one after another; each hands the shared state to the next.
struct Startup {
  StartupDependencies deps;
  std::function<void()> done;
  ThemeMode startMode = ThemeMode::system;
};

using Step = std::shared_ptr<Startup>;

void stepRunApp(Step s) {
  CrashLog::info("bootstrap: runApp starting");
  std::shared_ptr<SecureStorage> storage = s->deps.secureStorage;
  const ThemeMode mode = s->startMode;
  auto scope = std::make_unique<ProviderContainer>(std::vector<Override>{
      themeProvider.overrideWith(
          [storage, mode] { return std::make_unique<ThemeNotifier>(storage, mode); }),
  });
  startupMark("run-app");
  s->deps.runApp(std::move(scope));
  startupMark("root-view-set");
  if (s->done) s->done();
}

void stepDeepLinks(Step s) {
  CrashLog::info("bootstrap: DeepLink cold start init starting");
  DeepLinkService::instance().activate([s] {
    CrashLog::info("bootstrap: DeepLink cold start init completed");
    stepRunApp(s);
  });
}

void stepTheme(Step s) {
  s->deps.loadPlatformSettings([s] {
    ThemeNotifier::loadSavedThemeMode(*s->deps.secureStorage, [s](ThemeMode mode) {
      s->startMode = mode;
      CrashLog::info("bootstrap: Theme loaded");
      startupMark("theme-loaded");
      stepDeepLinks(s);
    });
  });
}

void stepBoxes(Step s) {
  CrashLog::info("bootstrap: Box cache init starting");
  BoxCacheService::init(
      [s] {
        AppLogger::i("Box cache initialized");
        CrashLog::info("bootstrap: Box cache init completed");
        startupMark("box-cache-ready");
        stepTheme(s);
      },
      s->deps.boxStore);
}

void initRemoteConfigInBackground() {
  CrashLog::info("bootstrap: RemoteConfig init starting");
  RemoteConfigService::instance().init(
      [] { CrashLog::info("bootstrap: RemoteConfig init completed"); });
}

void stepTelemetry(Step s) {
  CrashLog::info("bootstrap: Firebase Crashlytics starting");
  try {
    CrashReportingService& crashReporting = CrashReportingService::instance();
    crashReporting.initialize();
    if (crashReporting.enabled()) {
      CrashLog::info("bootstrap: Firebase Crashlytics completed");
      AppLogger::i("Firebase Crashlytics initialized");
    } else {
      CrashLog::info("bootstrap: Firebase Crashlytics skipped");
    }
  } catch (...) {
    const std::string stack = currentStackTrace();
    AppLogger::e("Firebase Crashlytics initialization failed", std::current_exception(), stack);
    CrashLog::record("Firebase Crashlytics initialization", std::current_exception(), stack);
  }
  // Google sign-in needs registering on Windows only.
  AnalyticsService::instance();
  CrashLog::info("bootstrap: Firebase Analytics skipped");
  AppLogger::i("Firebase telemetry skipped (unsupported on this platform)");
  initRemoteConfigInBackground();
  stepBoxes(s);
}

void stepCloud(Step s) {
  CrashLog::info("bootstrap: Firebase.initializeApp starting");
  startupMark("cloud-starting");
  s->deps.initializeCloud([s](Outcome<void> result) {
    startupMark("cloud-ready");
    if (result.ok()) {
      AppLogger::i("Firebase initialized");
      CrashLog::info("bootstrap: Firebase.initializeApp completed");
    } else if (describeError(result.error()).find("duplicate-app") != std::string::npos) {
      AppLogger::i("Firebase already initialized");
      CrashLog::info("bootstrap: Firebase already initialized");
    } else {
      const std::string stack = currentStackTrace();
      AppLogger::e("Firebase initialization error", result.error(), stack);
      CrashLog::record("Firebase.initializeApp", result.error(), stack);
    }
    s->deps.registerCallableFunctions();
    stepTelemetry(s);
  });
}

}  // namespace

void handleUncaughtZoneError(const std::exception_ptr& error,
                             const std::optional<std::string>& stack) {
  CrashLog::record("uncaught zone error", error, stack);
  const bool transient = isTransientNetworkError(error);
  try {
    CrashReportingService::instance().recordError(
        error, stack.value_or(""), !transient,
        transient ? "network error (non-fatal)" : "uncaught zone error");
  } catch (...) {
  }
}

void bootstrap(StartupDependencies deps, std::function<void()> done) {
  fillDefaults(deps);
  auto s = std::make_shared<Startup>(Startup{std::move(deps), std::move(done)});
  CrashLog::info("bootstrap: UI binding ready");
  AppLogger::init();
  AppLogger::i("App starting...");
  CrashLog::info("bootstrap: AppLogger initialized");
  stepCloud(s);
}

void startApp(StartupDependencies deps, std::function<void()> done) {
  CrashReportingService::instance();
  // Everything scheduled through the main loop from here on reports to the zone's handler.
  setUncaughtErrorHandler([](std::exception_ptr e) { handleUncaughtZoneError(e); });
  // An exception that escapes anywhere else still leaves its block in the crash log.
  std::set_terminate([] {
    if (std::exception_ptr e = std::current_exception()) {
      handleUncaughtZoneError(e, currentStackTrace());
    }
    std::abort();
  });
  try {
    if (deps.logDirectory.empty() && deps.tempDirectory.empty()) {
      CrashLog::init();
    } else {
      CrashLog::init(deps.logDirectory, deps.tempDirectory);
    }
    if (deps.handleFatalSignals) CrashLog::installFatalSignalHandlers();
    CrashLog::info("Main entered");
    if (deps.installToolkitErrorHook) deps.installToolkitErrorHook();
    bootstrap(std::move(deps), std::move(done));
  } catch (...) {
    handleUncaughtZoneError(std::current_exception(), currentStackTrace());
  }
}

void firebaseMessagingBackgroundHandler(
    const std::function<void(std::function<void(Outcome<void>)>)>& initializeCloud,
    std::function<void(Outcome<void>)> done) {
  initializeCloud([done = std::move(done)](Outcome<void> r) {
    if (!r.ok() && describeError(r.error()).find("duplicate-app") != std::string::npos) {
      r = Outcome<void>::success();
    }
    if (done) done(std::move(r));
  });
}

}  // namespace veltaro
