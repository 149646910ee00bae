// Pages of the premium research: PremiumInsightsRoute, WeeklySummaryDetailRoute,
// NepseNewsDetailRoute, BreakoutAlertDetailRoute, StocksNearSupportRoute, BreakableResistanceRoute,
// StrongConsolidationRoute, BreakoutStockRoute, WeeklyTradeSetupRoute, SipStocksRoute,
// InvestmentStocksRoute. The six trade-lab lists show their desktop views in the desktop layout.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/premium_content/pages/premium_detail_pages.h"
#include "app/features/premium_content/pages/premium_insights_page.h"
#include "app/features/premium_content/pages/premium_pick_pages.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {
namespace {

template <typename Route, typename Page>
void addList(RoutePageTable& table) {
  table.add<Route>([](const Route&, const RouterState&) { return std::make_unique<Page>(); });
}

}  // namespace

void addPremiumResearchRoutePages(RoutePageTable& table) {
  addList<PremiumInsightsRoute, PremiumInsightsPage>(table);
  table.add<WeeklySummaryDetailRoute>([](const WeeklySummaryDetailRoute& r, const RouterState&) {
    return std::make_unique<WeeklySummaryDetailPage>(r.id);
  });
  table.add<NepseNewsDetailRoute>([](const NepseNewsDetailRoute& r, const RouterState&) {
    return std::make_unique<NepseNewsDetailPage>(r.id);
  });
  table.add<BreakoutAlertDetailRoute>([](const BreakoutAlertDetailRoute& r, const RouterState&) {
    return std::make_unique<BreakoutAlertDetailPage>(r.id);
  });
  addList<StocksNearSupportRoute, StocksNearSupportPage>(table);
  addList<BreakableResistanceRoute, BreakableResistancePage>(table);
  addList<StrongConsolidationRoute, StrongConsolidationPage>(table);
  addList<BreakoutStockRoute, BreakoutStockPage>(table);
  addList<WeeklyTradeSetupRoute, WeeklyTradeSetupPage>(table);
  addList<InvestmentStocksRoute, InvestmentStocksPage>(table);
  addList<SipStocksRoute, SipStocksPage>(table);
}

}  // namespace veltaro
