// Pages of the moving-average and MACD scanners: MacdSignalRoute, EmaSmaScannerRoute,
// EmaScannerRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/route_pages/route_page_groups.h"

namespace veltaro {

void addMovingAverageScannersRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
