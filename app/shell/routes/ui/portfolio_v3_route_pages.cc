// Pages of the new-style portfolio: PortfolioV3Route.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/desk_portfolio/pages/portfolio_v3_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addPortfolioV3RoutePages(RoutePageTable& table) {
  table.add<PortfolioV3Route>([](const PortfolioV3Route&, const RouterState&) {
    return std::make_unique<PortfolioV3Page>();
  });
}

}  // namespace veltaro
