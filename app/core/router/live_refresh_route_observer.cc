/*
 * Turns the router's push and pop reports into callbacks for the listeners whose page, compared by
 * pointer, lies directly below the page that moved. Both handlers first copy the matching
 * callbacks and only then run them, so a callback may subscribe or unsubscribe without disturbing
 * the walk over the entries.
 */
#include "app/core/router/live_refresh_route_observer.h"

#include <vector>

namespace veltaro {

LiveRefreshRouteObserver::Id LiveRefreshRouteObserver::subscribe(const RouteMatch* route,
                                                                 Listener listener) {
  const Id id = next_++;
  entries_.emplace(id, Entry{route, std::move(listener)});
  return id;
}

void LiveRefreshRouteObserver::unsubscribe(Id id) {
  entries_.erase(id);
}

void LiveRefreshRouteObserver::didPush(const RouteMatch& /*route*/, const RouteMatch* previous) {
  if (previous == nullptr) return;
  std::vector<std::pair<Id, std::function<void()>>> calls;
  for (const auto& [id, entry] : entries_) {
    if (entry.route == previous && entry.listener.didPushNext) {
      calls.emplace_back(id, entry.listener.didPushNext);
    }
  }
  for (auto& [id, call] : calls) {
    // An earlier callback may have unsubscribed this id, so it is looked up again before the call.
    // Ids only count up, so a hit is still the same subscription.
    if (entries_.count(id) != 0) call();
  }
}

void LiveRefreshRouteObserver::didPop(const RouteMatch& /*route*/, const RouteMatch* previous) {
  if (previous == nullptr) return;
  std::vector<std::pair<Id, std::function<void()>>> calls;
  for (const auto& [id, entry] : entries_) {
    if (entry.route == previous && entry.listener.didPopNext) {
      calls.emplace_back(id, entry.listener.didPopNext);
    }
  }
  for (auto& [id, call] : calls) {
    if (entries_.count(id) != 0) call();
  }
}

LiveRefreshRouteObserver& liveRefreshRouteObserver() {
  static LiveRefreshRouteObserver observer;
  return observer;
}

}  // namespace veltaro
