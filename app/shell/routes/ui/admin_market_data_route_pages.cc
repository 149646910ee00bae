// Pages of the operator editors of the market data: AdminBrokersRoute,
// AdminAccumulationDistributionRoute, AdminPromoterUnlockRoute, AdminIpoPipelineRoute,
// AdminHoldingInfoRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/admin/pages/admin_accumulation_distribution_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addAdminMarketDataRoutePages(RoutePageTable& table) {
  table.add<AdminAccumulationDistributionRoute>(
      [](const AdminAccumulationDistributionRoute&, const RouterState&) {
        return std::make_unique<AdminAccumulationDistributionPage>();
      });
}

}  // namespace veltaro
