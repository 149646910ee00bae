// Pages of the classic and smart portfolio: PortfolioRoute, PortfolioV2Route, SmartPortfolioRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addClassicPortfolioRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
