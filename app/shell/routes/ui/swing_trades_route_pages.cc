// Pages of the swing trades: SwingTradesRoute, SwingDetailRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/swing/pages/swing_detail_page.h"
#include "app/features/swing/pages/swing_trades_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addSwingTradesRoutePages(RoutePageTable& table) {
  table.add<SwingTradesRoute>([](const SwingTradesRoute&, const RouterState&) {
    return std::make_unique<SwingTradesPage>();
  });
  table.add<SwingDetailRoute>([](const SwingDetailRoute& route, const RouterState&) {
    return std::make_unique<SwingDetailPage>(route.symbol, route.companyName, route.from);
  });
}

}  // namespace veltaro
