// Pages of the volume scanner: VolumeScannerRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addVolumeScannerRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
