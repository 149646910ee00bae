// Pages of the moving-average and MACD scanners: MacdSignalRoute, EmaSmaScannerRoute,
// EmaScannerRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addMovingAverageScannersRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
