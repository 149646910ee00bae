// Pages of the level scanners: PivotPointsRoute, StockCapitalizationRoute, FibonacciLevelsRoute,
// SupportResistanceLevelsRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addMarketScannersRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
