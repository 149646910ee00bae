// Pages of the broker accumulation and distribution tools: AccumulationDistributionRoute,
// SlowAccumulationRoute, TopBrokersRoute, BrokerHeatmapRoute, SectorwiseBrokerDataRoute,
// MyBrokersRoute, BrokerHoldingsRoute, BrokerAnalysisRoute, BrokerFavouriteStocksRoute (broker:
// favouriteStocksBroker(state)).
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addBrokerAccDistRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
