// Pages of the Bollinger scanner: BollingerScannerRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/bollinger_scanner/pages/bollinger_scanner_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addBollingerScannerRoutePages(RoutePageTable& table) {
  table.add<BollingerScannerRoute>([](const BollingerScannerRoute&, const RouterState&) {
    return std::make_unique<BollingerScannerPage>();
  });
}

}  // namespace veltaro
