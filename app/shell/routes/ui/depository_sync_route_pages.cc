// Pages of the IPO apply history: ApplyHistoryRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addDepositorySyncRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
