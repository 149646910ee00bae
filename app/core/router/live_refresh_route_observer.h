#pragma once

// The app-wide route observer that tells a subscribed page when a page is pushed above it
// (covered) and when the page just above it is popped (uncovered).

#include <cstdint>
#include <functional>
#include <map>

#include "app/core/router/router.h"

namespace veltaro {

class LiveRefreshRouteObserver : public RouteObserver {
 public:
  struct Listener {
    std::function<void()> didPushNext;  // a page was pushed above the route
    std::function<void()> didPopNext;   // the page above the route was popped
  };
  using Id = std::uint64_t;

  // Subscribes `listener` under the page `route` (a page of the router's stack); returns the id
  // to unsubscribe with.
  Id subscribe(const RouteMatch* route, Listener listener);
  void unsubscribe(Id id);

  void didPush(const RouteMatch& route, const RouteMatch* previous) override;
  void didPop(const RouteMatch& route, const RouteMatch* previous) override;

 private:
  struct Entry {
    const RouteMatch* route;
    Listener listener;
  };
  std::map<Id, Entry> entries_;
  Id next_ = 1;
};

// The one observer of the app's router (created on first use).
LiveRefreshRouteObserver& liveRefreshRouteObserver();

}  // namespace veltaro
