// The app's start: the guarded zone, the crash and start-up logs, and the core services brought
// up in a fixed order, each step written to the start-up log as a "bootstrap: " line, ending
// with the root view under the one provider scope.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/notifiers/theme_notifier.h"
#include "app/core/platform/box_store.h"
#include "app/core/platform/secure_storage.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

// What start-up needs from the layers around it. Every member has a default that fits a plain
// start; tests replace them.
struct StartupDependencies {
  // Initialises the default cloud app; answers a failure whose text contains "duplicate-app"
  // when it already exists. Default: nothing to initialise yet (answers success).
  std::function<void(std::function<void(Outcome<void>)>)> initializeCloud;
  // Routes callable cloud functions through the app's own HTTPS client. Default: nothing.
  std::function<void()> registerCallableFunctions;
  // Installs the UI toolkit's error hook (the entry gives the gtkmm one).
  std::function<void()> installToolkitErrorHook;
  // Fatal signals write their block to the crash log (the entry turns it on; tests leave the
  // process's handlers alone).
  bool handleFatalSignals = false;
  // Asks the desktop for its look preferences before the theme is applied.
  std::function<void(std::function<void()>)> loadPlatformSettings;
  std::shared_ptr<SecureStorage> secureStorage;
  BoxStore* boxStore = nullptr;  // default: the app's store
  // Log folders; empty: the app-support folder and the system temporary folder.
  std::string logDirectory;
  std::string tempDirectory;
  // Starts the root view inside `scope` (the one provider container of the app).
  std::function<void(std::unique_ptr<ProviderContainer> scope)> runApp;
};

// The entry's body: takes the crash-reporting instance, then runs the start-up inside the guarded
// zone. Returns at once; the steps go on on the main loop. `done` runs after the root started.
void startApp(StartupDependencies deps, std::function<void()> done = {});

// The ordered start-up steps (also run by startApp).
void bootstrap(StartupDependencies deps, std::function<void()> done = {});

// The guarded zone's handler: a crash-log block "uncaught zone error" and a crash report, fatal
// unless the error is a transient network error.
void handleUncaughtZoneError(const std::exception_ptr& error,
                             const std::optional<std::string>& stack = std::nullopt);

// The entry the push service runs for a message received in the background: initialises the
// cloud app ("duplicate-app" is ignored; other failures are passed on) and does nothing else.
void firebaseMessagingBackgroundHandler(
    const std::function<void(std::function<void(Outcome<void>)>)>& initializeCloud,
    std::function<void(Outcome<void>)> done);

}  // namespace veltaro
