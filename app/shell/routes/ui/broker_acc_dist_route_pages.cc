// Pages of the broker accumulation and distribution tools: AccumulationDistributionRoute,
// SlowAccumulationRoute, TopBrokersRoute, BrokerHeatmapRoute, SectorwiseBrokerDataRoute,
// MyBrokersRoute, BrokerHoldingsRoute, BrokerAnalysisRoute, BrokerFavouriteStocksRoute (broker:
// favouriteStocksBroker(state)).
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/broker_tools/pages/acc_dist_screen.h"
#include "app/features/broker_tools/pages/broker_analysis_page.h"
#include "app/features/broker_tools/pages/broker_favourite_stocks_page.h"
#include "app/features/broker_tools/pages/broker_heatmap_page.h"
#include "app/features/broker_tools/pages/broker_holdings_page.h"
#include "app/features/broker_tools/pages/my_brokers_page.h"
#include "app/features/broker_tools/pages/sectorwise_broker_data_page.h"
#include "app/features/broker_tools/pages/slow_accumulation_page.h"
#include "app/features/broker_tools/pages/top_brokers_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addBrokerAccDistRoutePages(RoutePageTable& table) {
  table.add<AccumulationDistributionRoute>(
      [](const AccumulationDistributionRoute&, const RouterState&) {
        return std::make_unique<AccumulationDistributionScreen>();
      });
  table.add<SlowAccumulationRoute>([](const SlowAccumulationRoute&, const RouterState&) {
    return std::make_unique<SlowAccumulationPage>();
  });
  table.add<BrokerHeatmapRoute>([](const BrokerHeatmapRoute&, const RouterState&) {
    return std::make_unique<BrokerHeatmapPage>();
  });
  table.add<SectorwiseBrokerDataRoute>([](const SectorwiseBrokerDataRoute&, const RouterState&) {
    return std::make_unique<SectorwiseBrokerDataPage>();
  });
  table.add<BrokerAnalysisRoute>([](const BrokerAnalysisRoute&, const RouterState&) {
    return std::make_unique<BrokerAnalysisPage>();
  });
  table.add<BrokerFavouriteStocksRoute>(
      [](const BrokerFavouriteStocksRoute&, const RouterState& state) {
        return std::make_unique<BrokerFavouriteStocksPage>(favouriteStocksBroker(state));
      });
  table.add<MyBrokersRoute>(
      [](const MyBrokersRoute&, const RouterState&) { return std::make_unique<MyBrokersPage>(); });
  table.add<TopBrokersRoute>([](const TopBrokersRoute&, const RouterState&) {
    return std::make_unique<TopBrokersPage>();
  });
  table.add<BrokerHoldingsRoute>([](const BrokerHoldingsRoute&, const RouterState&) {
    return std::make_unique<BrokerHoldingsPage>();
  });
}

}  // namespace veltaro
