// Pages of the level scanners: PivotPointsRoute, StockCapitalizationRoute, FibonacciLevelsRoute,
// SupportResistanceLevelsRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/market_scanners/pages/market_scanner_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addMarketScannersRoutePages(RoutePageTable& table) {
  table.add<PivotPointsRoute>([](const PivotPointsRoute&, const RouterState&) {
    return std::make_unique<MarketScannerPage>(MarketScannerKind::pivot);
  });
  table.add<StockCapitalizationRoute>([](const StockCapitalizationRoute&, const RouterState&) {
    return std::make_unique<MarketScannerPage>(MarketScannerKind::capitalization);
  });
  table.add<FibonacciLevelsRoute>([](const FibonacciLevelsRoute&, const RouterState&) {
    return std::make_unique<MarketScannerPage>(MarketScannerKind::fibonacci);
  });
  table.add<SupportResistanceLevelsRoute>(
      [](const SupportResistanceLevelsRoute&, const RouterState&) {
        return std::make_unique<MarketScannerPage>(MarketScannerKind::supportResistance);
      });
}

}  // namespace veltaro
