// Pages of the price-volume scanner: PriceVolumeRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/route_pages/route_page_groups.h"

namespace veltaro {

void addPriceVolumeRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
