// Pages of the price-volume scanner: PriceVolumeRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/price_volume/pages/price_volume_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addPriceVolumeRoutePages(RoutePageTable& table) {
  table.add<PriceVolumeRoute>([](const PriceVolumeRoute&, const RouterState&) {
    return std::make_unique<PriceVolumePage>();
  });
}

}  // namespace veltaro
