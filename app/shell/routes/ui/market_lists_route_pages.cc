// Pages of the market lists: WHighLowRoute, MarketIndicesRoute, SectorStocksRoute,
// SectorHeatmapRoute, TopGainersRoute, HighestDividendRoute, DividendLeaderboardRoute,
// TopLosersRoute, TopTransactionsRoute, TopTurnoverRoute, HotTrendingStocksRoute,
// TrendingStocksRoute, TradeableStocksRoute, FloorSheetRoute, PriceHistoryRoute.
// The 52-week list, the indices, the sector heatmap and stocks, the floor sheet, the top lists, the
// dividend leaderboard, the highest dividends, the tradable stocks and the price history have
// their phone pages (the 52-week list, the indices, the sector pages, the floor sheet and the top
// lists hand the desktop layout to the desk page; the tradable stocks and the price history have
// one layout at every width); the hot and trending lists show their phone pages at every width
// until their desk pages come.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/market_lists/pages/dividend_leaderboard_page.h"
#include "app/features/desk_market/pages/floor_sheet_page.h"
#include "app/features/market_lists/pages/hot_trending_stocks_page.h"
#include "app/features/desk_market/pages/market_indices_page.h"
#include "app/features/desk_market/pages/market_list_pages.h"
#include "app/features/market_lists/pages/price_history_page.h"
#include "app/features/desk_market/pages/sector_heatmap_page.h"
#include "app/features/desk_market/pages/sector_stocks_page.h"
#include "app/features/market_lists/pages/tradeable_stocks_page.h"
#include "app/features/market_lists/pages/trending_stocks_page.h"
#include "app/features/desk_market/pages/w_high_low_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

namespace {

template <typename Route, typename Page>
void addTopList(RoutePageTable& table) {
  table.add<Route>([](const Route&, const RouterState&) { return std::make_unique<Page>(); });
}

}  // namespace

void addMarketListsRoutePages(RoutePageTable& table) {
  table.add<SectorStocksRoute>([](const SectorStocksRoute& route, const RouterState&) {
    return std::make_unique<SectorStocksPage>(route.indexName, route.subIndexId);
  });
  table.add<MarketIndicesRoute>([](const MarketIndicesRoute&, const RouterState&) {
    return std::make_unique<MarketIndicesPage>();
  });
  table.add<SectorHeatmapRoute>([](const SectorHeatmapRoute&, const RouterState&) {
    return std::make_unique<SectorHeatmapPage>();
  });
  table.add<FloorSheetRoute>([](const FloorSheetRoute&, const RouterState&) {
    return std::make_unique<FloorSheetPage>();
  });
  table.add<WHighLowRoute>(
      [](const WHighLowRoute&, const RouterState&) { return std::make_unique<WHighLowPage>(); });
  addTopList<TopGainersRoute, TopGainersPage>(table);
  addTopList<TopLosersRoute, TopLosersPage>(table);
  addTopList<TopTurnoverRoute, TopTurnoverPage>(table);
  addTopList<TopTransactionsRoute, TopTransactionsPage>(table);
  table.add<DividendLeaderboardRoute>([](const DividendLeaderboardRoute&, const RouterState&) {
    return std::make_unique<DividendLeaderboardPage>();
  });
  table.add<HighestDividendRoute>([](const HighestDividendRoute&, const RouterState&) {
    return std::make_unique<HighestDividendPage>();
  });
  table.add<TradeableStocksRoute>([](const TradeableStocksRoute&, const RouterState&) {
    return std::make_unique<TradeableStocksPage>();
  });
  table.add<PriceHistoryRoute>([](const PriceHistoryRoute&, const RouterState&) {
    return std::make_unique<PriceHistoryPage>();
  });
  table.add<HotTrendingStocksRoute>([](const HotTrendingStocksRoute&, const RouterState&) {
    return std::make_unique<HotTrendingStocksPage>();
  });
  table.add<TrendingStocksRoute>([](const TrendingStocksRoute&, const RouterState&) {
    return std::make_unique<TrendingStocksPage>();
  });
}

}  // namespace veltaro
