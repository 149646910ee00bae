/*
 * Keeps the open popup routes in order and publishes the barrier of the topmost one. The route
 * callbacks edit that list, then recompute derives the published value from its last entry, so
 * closing the upper of two popups brings back the lower one's barrier.
 */
#include "app/shell/desktop/desk_modal_observer.h"

#include <algorithm>

namespace veltaro {

void DeskModalObserver::didPush(const DeskObservedRoute& route) {
  if (!route.popup) return;
  popups_.push_back(route);
  recompute();
}

void DeskModalObserver::didPop(const DeskObservedRoute& route) {
  // An unknown id leaves the published value alone.
  if (route.popup && forget(route)) recompute();
}

void DeskModalObserver::didRemove(const DeskObservedRoute& route) {
  if (route.popup && forget(route)) recompute();
}

void DeskModalObserver::didReplace(const std::optional<DeskObservedRoute>& newRoute,
                                   const std::optional<DeskObservedRoute>& oldRoute) {
  bool changed = false;
  if (oldRoute && oldRoute->popup) changed = forget(*oldRoute) || changed;
  if (newRoute && newRoute->popup) {
    // The new popup goes on top, even if the old one lay lower.
    popups_.push_back(*newRoute);
    changed = true;
  }
  if (changed) recompute();
}

void DeskModalObserver::clear() {
  popups_.clear();
  recompute();
}

bool DeskModalObserver::forget(const DeskObservedRoute& route) {
  auto it = std::find_if(popups_.begin(), popups_.end(),
                         [&](const DeskObservedRoute& r) { return r.id == route.id; });
  if (it == popups_.end()) return false;
  popups_.erase(it);
  return true;
}

void DeskModalObserver::recompute() {
  // Handled first, since back() on an empty vector is undefined.
  if (popups_.empty()) {
    modal_.set(std::nullopt);
    return;
  }
  const auto& last = popups_.back();
  modal_.set(DeskModalInfo{last.barrierColor.value_or(0), last.barrierDismissible});
}

DeskModalObserver& deskModalObserver() {
  static DeskModalObserver observer;
  return observer;
}

}  // namespace veltaro
