// Pages of the stock screens: StockDetailRoute, AdvanceChartRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/desk_stock/pages/stock_detail_page.h"
#include "app/features/stock_detail/pages/advance_chart_screen.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addStockDetailRoutePages(RoutePageTable& table) {
  table.add<StockDetailRoute>([](const StockDetailRoute& route, const RouterState&) {
    return std::make_unique<StockDetailPage>(route.symbol);
  });
  table.add<AdvanceChartRoute>([](const AdvanceChartRoute& route, const RouterState&) {
    return std::make_unique<AdvanceChartScreen>(route.symbol);
  });
}

}  // namespace veltaro
