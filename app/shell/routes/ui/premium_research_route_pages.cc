// Pages of the premium research: PremiumInsightsRoute, WeeklySummaryDetailRoute,
// NepseNewsDetailRoute, BreakoutAlertDetailRoute, StocksNearSupportRoute, BreakableResistanceRoute,
// StrongConsolidationRoute, BreakoutStockRoute, WeeklyTradeSetupRoute, SipStocksRoute,
// InvestmentStocksRoute. The six pick lists show their trade-lab views in the desktop layout.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/desk_market/pages/desk_hand_over_page.h"
#include "app/features/desk_scanners/pages/desk_trade_lab_views.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {
namespace {

template <typename Route, typename View>
void addPickList(RoutePageTable& table, const char* title) {
  table.add<Route>([title](const Route&, const RouterState&) {
    return std::make_unique<DeskHandOverPage<View>>(title, [] { return std::make_unique<View>(); });
  });
}

}  // namespace

void addPremiumResearchRoutePages(RoutePageTable& table) {
  addPickList<StocksNearSupportRoute, DeskSupportSetupsView>(table, "Support Setups");
  addPickList<BreakableResistanceRoute, DeskNextBreakoutsView>(table, "Next Breakouts");
  addPickList<StrongConsolidationRoute, DeskConsolidatingPicksView>(table, "Consolidating Picks");
  addPickList<BreakoutStockRoute, DeskBreakoutTradableView>(table, "Breakout Tradable");
  addPickList<InvestmentStocksRoute, DeskInvestmentPicksView>(table, "Investment Picks");
  addPickList<SipStocksRoute, DeskSipPicksView>(table, "SIP In Stocks");
}

}  // namespace veltaro
