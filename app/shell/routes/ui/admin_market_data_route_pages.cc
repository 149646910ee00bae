// Pages of the operator editors of the market data: AdminBrokersRoute,
// AdminAccumulationDistributionRoute, AdminPromoterUnlockRoute, AdminIpoPipelineRoute,
// AdminHoldingInfoRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/admin/pages/admin_accumulation_distribution_page.h"
#include "app/features/admin/pages/admin_brokers_page.h"
#include "app/features/admin/pages/admin_holding_info_page.h"
#include "app/features/admin/pages/admin_ipo_pipeline_page.h"
#include "app/features/admin/pages/admin_promoter_unlock_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addAdminMarketDataRoutePages(RoutePageTable& table) {
  table.add<AdminAccumulationDistributionRoute>(
      [](const AdminAccumulationDistributionRoute&, const RouterState&) {
        return std::make_unique<AdminAccumulationDistributionPage>();
      });
  table.add<AdminBrokersRoute>([](const AdminBrokersRoute&, const RouterState&) {
    return std::make_unique<AdminBrokersPage>();
  });
  table.add<AdminHoldingInfoRoute>([](const AdminHoldingInfoRoute&, const RouterState&) {
    return std::make_unique<AdminHoldingInfoPage>();
  });
  table.add<AdminIpoPipelineRoute>([](const AdminIpoPipelineRoute&, const RouterState&) {
    return std::make_unique<AdminIpoPipelinePage>();
  });
  table.add<AdminPromoterUnlockRoute>([](const AdminPromoterUnlockRoute&, const RouterState&) {
    return std::make_unique<AdminPromoterUnlockPage>();
  });
  // The titles the gate shows before a page is built.
  table.title(AdminAccumulationDistributionRoute::kPath, "Acc/Dist Data Management");
  table.title(AdminBrokersRoute::kPath, "Manage Brokers");
  table.title(AdminHoldingInfoRoute::kPath, "Stock Holdings");
  table.title(AdminIpoPipelineRoute::kPath, "IPO Pipeline");
  table.title(AdminPromoterUnlockRoute::kPath, "Promoter Unlock");
}

}  // namespace veltaro
