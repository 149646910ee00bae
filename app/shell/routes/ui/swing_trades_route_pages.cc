// Pages of the swing trades: SwingTradesRoute, SwingDetailRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addSwingTradesRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
