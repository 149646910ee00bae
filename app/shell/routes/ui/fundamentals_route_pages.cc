// Pages of the fundamentals scanner: FundamentalScannerRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addFundamentalsRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
