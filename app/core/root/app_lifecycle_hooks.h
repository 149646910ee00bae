#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace veltaro {

class ProviderContainer;

// When the app comes back from the background, or goes there; `started`: once, when the root
// view has been built.
enum class AppLifecyclePhase { resumed, paused, started };

// A reaction to a lifecycle change; it gets the root view's provider scope.
using AppLifecycleListener = std::function<void(ProviderContainer&)>;

// What features do when the app returns from the background or leaves for it, beside what the
// root view does itself (pausing and reconnecting the market event hub). Listeners are kept by
// name: adding a name again replaces its listener, so a page or feature that registers more than
// once still runs once. The root view calls them on the main loop, in the order they were first
// added, after its own reaction. Main loop only.
class AppLifecycleHooks {
 public:
  static AppLifecycleHooks& instance();

  void add(AppLifecyclePhase phase, std::string name, AppLifecycleListener listener);
  void onResume(std::string name, AppLifecycleListener listener) {
    add(AppLifecyclePhase::resumed, std::move(name), std::move(listener));
  }
  void onPause(std::string name, AppLifecycleListener listener) {
    add(AppLifecyclePhase::paused, std::move(name), std::move(listener));
  }
  void onStart(std::string name, AppLifecycleListener listener) {
    add(AppLifecyclePhase::started, std::move(name), std::move(listener));
  }
  // Removes the listener named `name` for `phase`; nothing when there is none.
  void remove(AppLifecyclePhase phase, const std::string& name);
  bool contains(AppLifecyclePhase phase, const std::string& name) const;

  // Runs the listeners of `phase`. A listener removed by an earlier one in the same run is not
  // called, a replaced one runs in its new form; a name added during the run waits for the next
  // change. A listener that throws is handed
  // to `onError` with its name, and the others still run.
  void notify(AppLifecyclePhase phase, ProviderContainer& container,
              const std::function<void(const std::string& name, std::exception_ptr)>& onError);

 private:
  struct Entry {
    AppLifecyclePhase phase;
    std::string name;
    std::shared_ptr<AppLifecycleListener> listener;
  };
  std::vector<Entry> entries_;
};

}  // namespace veltaro
