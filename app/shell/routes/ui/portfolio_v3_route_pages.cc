// Pages of the new-style portfolio: PortfolioV3Route.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addPortfolioV3RoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
