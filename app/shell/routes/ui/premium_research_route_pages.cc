// Pages of the premium research: PremiumInsightsRoute, WeeklySummaryDetailRoute,
// NepseNewsDetailRoute, BreakoutAlertDetailRoute, StocksNearSupportRoute, BreakableResistanceRoute,
// StrongConsolidationRoute, BreakoutStockRoute, WeeklyTradeSetupRoute, SipStocksRoute,
// InvestmentStocksRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addPremiumResearchRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
