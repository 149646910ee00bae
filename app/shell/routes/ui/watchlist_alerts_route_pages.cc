// Pages of the watchlists, alerts and notifications: WatchlistRoute, StockAlertsRoute, AlertRoute,
// JourneyRoute, NotificationRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/desk_alerts/pages/stock_alerts_page.h"
#include "app/features/desk_watchlist/pages/watchlist_page.h"
#include "app/features/journey/pages/journey_page.h"
#include "app/features/notifications/pages/notification_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addWatchlistAlertsRoutePages(RoutePageTable& table) {
  table.add<WatchlistRoute>(
      [](const WatchlistRoute&, const RouterState&) { return std::make_unique<WatchlistPage>(); });
  table.add<StockAlertsRoute>([](const StockAlertsRoute&, const RouterState&) {
    return std::make_unique<StockAlertsPage>();
  });
  table.add<AlertRoute>(
      [](const AlertRoute&, const RouterState&) { return std::make_unique<AlertPage>(); });
  table.add<JourneyRoute>(
      [](const JourneyRoute&, const RouterState&) { return std::make_unique<JourneyPage>(); });
  table.add<NotificationRoute>([](const NotificationRoute&, const RouterState&) {
    return std::make_unique<notification_inbox::NotificationPage>();
  });
}

}  // namespace veltaro
