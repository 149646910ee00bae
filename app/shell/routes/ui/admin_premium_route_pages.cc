// Pages of the operator editors of the research content: AdminWeeklySummaryRoute,
// AdminNepseNewsRoute, AdminWeeklyWatchlistRoute, AdminBreakoutAlertsRoute,
// AdminStocksNearSupportRoute, AdminBreakableResistanceRoute, AdminStrongConsolidationRoute,
// AdminBreakoutStockRoute, AdminWeeklyTradeSetupRoute, AdminSipStocksRoute,
// AdminInvestmentStocksRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/admin/pages/admin_pick_editor_pages.h"
#include "app/features/admin/pages/admin_research_editor_pages.h"
#include "app/features/admin/pages/admin_weekly_watchlist_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {
namespace {

template <typename Route, typename Editor>
void addEditor(RoutePageTable& table, const char* title) {
  table.add<Route>([](const Route&, const RouterState&) { return std::make_unique<Editor>(); });
  table.title(Route::kPath, title);
}

}  // namespace

void addAdminPremiumRoutePages(RoutePageTable& table) {
  addEditor<AdminStocksNearSupportRoute, AdminStocksNearSupportPage>(table, "Stocks Near Support");
  addEditor<AdminBreakableResistanceRoute, AdminBreakableResistancePage>(table,
                                                                         "Breakable Resistance");
  addEditor<AdminStrongConsolidationRoute, AdminStrongConsolidationPage>(table,
                                                                         "Strong Consolidation");
  addEditor<AdminWeeklyTradeSetupRoute, AdminWeeklyTradeSetupPage>(table, "Weekly Trade Setups");
  addEditor<AdminBreakoutStockRoute, AdminBreakoutStockPage>(table, "Breakout Stocks");
  addEditor<AdminSipStocksRoute, AdminSipStocksPage>(table, "SIP Stocks");
  addEditor<AdminInvestmentStocksRoute, AdminInvestmentStocksPage>(table, "Investment Stocks");
  addEditor<AdminWeeklySummaryRoute, AdminWeeklySummaryPage>(table, "Weekly Summaries");
  addEditor<AdminWeeklyWatchlistRoute, AdminWeeklyWatchlistPage>(table, "Weekly Watchlists");
  addEditor<AdminNepseNewsRoute, AdminNepseNewsPage>(table, "NEPSE News");
  addEditor<AdminBreakoutAlertsRoute, AdminBreakoutAlertsPage>(table, "Breakout Alerts");
}

}  // namespace veltaro
