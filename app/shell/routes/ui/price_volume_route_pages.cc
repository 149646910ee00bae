// Pages of the price-volume scanner: PriceVolumeRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addPriceVolumeRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
