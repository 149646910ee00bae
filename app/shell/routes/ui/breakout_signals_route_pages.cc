// Pages of the breakout signals: DowSignalsRoute, TrendlineBreakoutRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/route_pages/route_page_groups.h"

namespace veltaro {

void addBreakoutSignalsRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
