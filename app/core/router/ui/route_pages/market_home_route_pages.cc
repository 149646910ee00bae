// Pages of the home and live-market screens: HomePageRoute, LiveNepseRoute, MarketHeatmapRoute,
// LiveNepseSectorRoute, ChangeSummaryRoute, TopTradersRoute, SearchRoute, SelectStockRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/route_pages/route_page_groups.h"

namespace veltaro {

void addMarketHomeRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
