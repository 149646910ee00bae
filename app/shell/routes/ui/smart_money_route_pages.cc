// Pages of the smart-money concepts hub: SmcHubRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/smc/pages/smc_hub_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addSmartMoneyRoutePages(RoutePageTable& table) {
  // The route carries nothing: the page always opens on the first concept.
  table.add<SmcHubRoute>(
      [](const SmcHubRoute&, const RouterState&) { return std::make_unique<SmcHubPage>(); });
}

}  // namespace veltaro
