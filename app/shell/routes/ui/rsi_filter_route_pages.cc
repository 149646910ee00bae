// Pages of the RSI filter: RsiFilterRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/rsi_filter/pages/rsi_filter_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addRsiFilterRoutePages(RoutePageTable& table) {
  table.add<RsiFilterRoute>(
      [](const RsiFilterRoute&, const RouterState&) { return std::make_unique<RsiFilterPage>(); });
}

}  // namespace veltaro
