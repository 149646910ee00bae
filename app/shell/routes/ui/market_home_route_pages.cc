// Pages of the home and live-market screens: HomePageRoute, LiveNepseRoute, MarketHeatmapRoute,
// LiveNepseSectorRoute, ChangeSummaryRoute, TopTradersRoute, SearchRoute, SelectStockRoute,
// WorkspaceRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/desk_workspace/pages/desk_workspace_page.h"
#include "app/features/desk_market/pages/change_summary_screen.h"
#include "app/features/desk_market/pages/dashboard_screen.h"
#include "app/features/desk_market/pages/live_nepse_page.h"
#include "app/features/desk_market/pages/live_nepse_sector_page.h"
#include "app/features/desk_market/pages/market_heatmap_page.h"
#include "app/features/market/pages/search_screen.h"
#include "app/features/desk_market/pages/top_traders_screen.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addMarketHomeRoutePages(RoutePageTable& table) {
  table.add<HomePageRoute>(
      [](const HomePageRoute&, const RouterState&) { return std::make_unique<DashboardScreen>(); });
  table.add<LiveNepseRoute>(
      [](const LiveNepseRoute&, const RouterState&) { return std::make_unique<LiveNepsePage>(); });
  table.add<LiveNepseSectorRoute>([](const LiveNepseSectorRoute&, const RouterState&) {
    return std::make_unique<LiveNepseSectorPage>();
  });
  table.add<MarketHeatmapRoute>([](const MarketHeatmapRoute&, const RouterState&) {
    return std::make_unique<MarketHeatmapPage>();
  });
  table.add<ChangeSummaryRoute>([](const ChangeSummaryRoute& route, const RouterState& state) {
    return std::make_unique<ChangeSummaryScreen>(route.startingTab(state));
  });
  table.add<TopTradersRoute>([](const TopTradersRoute& route, const RouterState& state) {
    return std::make_unique<TopTradersScreen>(route.startingTab(state));
  });
  table.add<SearchRoute>([](const SearchRoute& route, const RouterState&) {
    return std::make_unique<SearchScreen>(route.fromHome);
  });
  table.add<SelectStockRoute>([](const SelectStockRoute&, const RouterState&) {
    return std::make_unique<SelectStockPage>();
  });
  table.add<WorkspaceRoute>([](const WorkspaceRoute&, const RouterState&) {
    return std::make_unique<DeskWorkspacePage>();
  });
}

}  // namespace veltaro
