// Pages of the tools catalogue: ServicesRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addToolsCatalogueRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
