// Pages of the operator editors of the market data: AdminBrokersRoute,
// AdminAccumulationDistributionRoute, AdminPromoterUnlockRoute, AdminIpoPipelineRoute,
// AdminHoldingInfoRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addAdminMarketDataRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
