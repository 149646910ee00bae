// Pages of the indicator chart: IndicatorChartRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/route_pages/route_page_groups.h"

namespace veltaro {

void addIndicatorChartRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
