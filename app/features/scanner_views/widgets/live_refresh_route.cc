/*
 * Goes from the page to its host, the router sync driving that host and the page's route; if one
 * is absent, the mixin is left as it was, and an unattached one counts as visible.
 */
#include "app/features/scanner_views/widgets/live_refresh_route.h"

#include "app/core/router/live_refresh_route_observer.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/features/scanner_views/utils/live_refresh_mixin.h"

namespace veltaro {

void attachLiveRefreshRoute(LiveRefreshMixin& mixin, const ui::Page& page) {
  if (page.host() == nullptr) return;
  RouterPageSync* sync = RouterPageSync::driving(*page.host());
  if (sync == nullptr) return;
  if (const RouteMatch* route = sync->routeOf(page)) {
    mixin.attachRoute(liveRefreshRouteObserver(), route);
  }
}

}  // namespace veltaro
