// Pages of the operator editors of the research content: AdminWeeklySummaryRoute,
// AdminNepseNewsRoute, AdminWeeklyWatchlistRoute, AdminBreakoutAlertsRoute,
// AdminStocksNearSupportRoute, AdminBreakableResistanceRoute, AdminStrongConsolidationRoute,
// AdminBreakoutStockRoute, AdminWeeklyTradeSetupRoute, AdminSipStocksRoute,
// AdminInvestmentStocksRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addAdminPremiumRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
