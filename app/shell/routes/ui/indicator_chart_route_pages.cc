// Pages of the indicator chart: IndicatorChartRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addIndicatorChartRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
