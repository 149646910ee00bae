// Pages of the breakout signals: DowSignalsRoute, TrendlineBreakoutRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addBreakoutSignalsRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
