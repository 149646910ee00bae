// Pages of the classic and smart portfolio: PortfolioRoute, PortfolioV2Route, SmartPortfolioRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/portfolio/pages/portfolio_page.h"
#include "app/features/portfolio_v2/pages/portfolio_v2_page.h"
#include "app/features/smart_portfolio/pages/smart_portfolio_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addClassicPortfolioRoutePages(RoutePageTable& table) {
  table.add<PortfolioRoute>(
      [](const PortfolioRoute&, const RouterState&) { return std::make_unique<PortfolioPage>(); });
  table.add<PortfolioV2Route>([](const PortfolioV2Route&, const RouterState&) {
    return std::make_unique<PortfolioV2Page>();
  });
  table.add<SmartPortfolioRoute>([](const SmartPortfolioRoute&, const RouterState&) {
    return std::make_unique<SmartPortfolioPage>();
  });
}

}  // namespace veltaro
