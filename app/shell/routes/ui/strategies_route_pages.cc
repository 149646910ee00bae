// Pages of the strategy lab and builder: StrategiesRoute, StrategyDetailRoute, StrategyLabRoute,
// StrategyListRoute, StrategyBuilderRoute, StrategyWatchlistDetailRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addStrategiesRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
