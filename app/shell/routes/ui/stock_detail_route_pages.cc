// Pages of the stock screens: StockDetailRoute, AdvanceChartRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addStockDetailRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
