// Pages of the volume scanner: VolumeScannerRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/volume_scanner/pages/volume_scanner_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addVolumeScannerRoutePages(RoutePageTable& table) {
  // The route carries nothing: the scanner's filters live in its notifier.
  table.add<VolumeScannerRoute>([](const VolumeScannerRoute&, const RouterState&) {
    return std::make_unique<VolumeScannerPage>();
  });
}

}  // namespace veltaro
