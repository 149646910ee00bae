// Pages of the RSI filter: RsiFilterRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addRsiFilterRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
