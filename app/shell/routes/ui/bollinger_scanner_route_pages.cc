// Pages of the Bollinger scanner: BollingerScannerRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addBollingerScannerRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
