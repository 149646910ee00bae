// Pages of the market lists: WHighLowRoute, MarketIndicesRoute, SectorStocksRoute,
// SectorHeatmapRoute, TopGainersRoute, HighestDividendRoute, DividendLeaderboardRoute,
// TopLosersRoute, TopTransactionsRoute, TopTurnoverRoute, HotTrendingStocksRoute,
// TrendingStocksRoute, TradeableStocksRoute, FloorSheetRoute, PriceHistoryRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addMarketListsRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
