// Pages of the tools catalogue: ServicesRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/services/pages/services_screen.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addToolsCatalogueRoutePages(RoutePageTable& table) {
  table.add<ServicesRoute>(
      [](const ServicesRoute&, const RouterState&) { return std::make_unique<ServicesScreen>(); });
}

}  // namespace veltaro
