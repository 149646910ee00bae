// Pages of the range and channel scanners: ParallelChannelRoute, ConsolidationRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addRangeScannersRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
