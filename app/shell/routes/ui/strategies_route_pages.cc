// Pages of the strategy lab and builder: StrategiesRoute, StrategyDetailRoute, StrategyLabRoute,
// StrategyListRoute, StrategyBuilderRoute, StrategyWatchlistDetailRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/strategies/builder/pages/strategy_builder_page.h"
#include "app/features/strategies/builder/pages/strategy_list_page.h"
#include "app/features/strategies/builder/pages/strategy_watchlist_detail_page.h"
#include "app/features/strategies/lab/pages/strategy_alpha_page.h"
#include "app/features/strategies/lab/pages/strategy_detail_page.h"
#include "app/features/strategies/lab/pages/strategy_lab_hub_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addStrategiesRoutePages(RoutePageTable& table) {
  table.add<StrategiesRoute>([](const StrategiesRoute&, const RouterState&) {
    return std::make_unique<StrategiesPage>();
  });
  table.add<StrategyDetailRoute>([](const StrategyDetailRoute& r, const RouterState&) {
    return std::make_unique<StrategyDetailPage>(strategyKindFromKey(r.kindKey));
  });
  table.add<StrategyLabRoute>([](const StrategyLabRoute&, const RouterState&) {
    return std::make_unique<StrategyLabHubPage>();
  });
  table.add<StrategyListRoute>([](const StrategyListRoute&, const RouterState&) {
    return std::make_unique<StrategyListPage>();
  });
  table.add<StrategyBuilderRoute>([](const StrategyBuilderRoute& r, const RouterState&) {
    return std::make_unique<StrategyBuilderPage>(r.strategyId);
  });
  table.add<StrategyWatchlistDetailRoute>(
      [](const StrategyWatchlistDetailRoute& r, const RouterState&) {
        return std::make_unique<StrategyWatchlistDetailPage>(r.strategyId);
      });
}

}  // namespace veltaro
