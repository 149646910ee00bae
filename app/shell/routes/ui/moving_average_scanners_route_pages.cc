// Pages of the moving-average and MACD scanners: MacdSignalRoute, EmaSmaScannerRoute,
// EmaScannerRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/ema_scanner/pages/ema_scanner_page.h"
#include "app/features/ema_sma_scanner/pages/ema_sma_scanner_page.h"
#include "app/features/macd_signal/pages/macd_signal_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addMovingAverageScannersRoutePages(RoutePageTable& table) {
  table.add<EmaScannerRoute>([](const EmaScannerRoute&, const RouterState&) {
    return std::make_unique<EmaScannerPage>();
  });
  table.add<EmaSmaScannerRoute>([](const EmaSmaScannerRoute&, const RouterState&) {
    return std::make_unique<EmaSmaScannerPage>();
  });
  table.add<MacdSignalRoute>([](const MacdSignalRoute&, const RouterState&) {
    return std::make_unique<MacdSignalPage>();
  });
}

}  // namespace veltaro
