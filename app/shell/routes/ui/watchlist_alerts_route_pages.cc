// Pages of the watchlists, alerts and notifications: WatchlistRoute, StockAlertsRoute, AlertRoute,
// JourneyRoute, NotificationRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addWatchlistAlertsRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
