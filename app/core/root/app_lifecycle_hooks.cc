/*
 * Keeps one list of named listeners for all phases and runs those of one phase on request. A
 * listener may add, replace or remove entries while notify runs, so notify works from copied names
 * and looks each one up again.
 */
#include "app/core/root/app_lifecycle_hooks.h"

#include <algorithm>

namespace veltaro {

AppLifecycleHooks& AppLifecycleHooks::instance() {
  static AppLifecycleHooks hooks;
  return hooks;
}

void AppLifecycleHooks::add(AppLifecyclePhase phase, std::string name,
                            AppLifecycleListener listener) {
  // Held by shared pointer so that notify can keep a listener alive while it runs, even if that
  // listener removes or replaces itself.
  auto entry = std::make_shared<AppLifecycleListener>(std::move(listener));
  for (auto& e : entries_) {
    if (e.phase == phase && e.name == name) {
      // Replaced in place, so the entry keeps its position in the calling order.
      e.listener = std::move(entry);
      return;
    }
  }
  entries_.push_back({phase, std::move(name), std::move(entry)});
}

void AppLifecycleHooks::remove(AppLifecyclePhase phase, const std::string& name) {
  std::erase_if(entries_, [&](const Entry& e) { return e.phase == phase && e.name == name; });
}

bool AppLifecycleHooks::contains(AppLifecyclePhase phase, const std::string& name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.phase == phase && e.name == name; });
}

void AppLifecycleHooks::notify(
    AppLifecyclePhase phase, ProviderContainer& container,
    const std::function<void(const std::string& name, std::exception_ptr)>& onError) {
  // Names are copied first because a listener that changes `entries_` would invalidate an iterator
  // over it.
  std::vector<std::string> names;
  for (const auto& e : entries_) {
    if (e.phase == phase) names.push_back(e.name);
  }
  for (const auto& name : names) {
    // The listener now under that name: an earlier one may have removed or replaced it.
    std::shared_ptr<AppLifecycleListener> listener;
    for (const auto& e : entries_) {
      if (e.phase == phase && e.name == name) listener = e.listener;
    }
    if (!listener) continue;
    try {
      (*listener)(container);
    } catch (...) {
      if (onError) onError(name, std::current_exception());
    }
  }
}

}  // namespace veltaro
