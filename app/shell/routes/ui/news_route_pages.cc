// Pages of the market news: NewsRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addNewsRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
