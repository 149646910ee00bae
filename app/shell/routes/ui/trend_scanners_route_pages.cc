// Pages of the trend structure scanners: TrendContinuationRoute, StrongTrendRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addTrendScannersRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
