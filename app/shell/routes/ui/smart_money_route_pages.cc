// Pages of the smart-money concepts hub: SmcHubRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addSmartMoneyRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
