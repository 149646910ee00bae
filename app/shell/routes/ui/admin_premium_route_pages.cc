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

template <typename Route>
void addEditor(RoutePageTable& table, std::unique_ptr<ui::Page> (*make)(), const char* title) {
  table.add<Route>([make](const Route&, const RouterState&) { return make(); });
  table.title(Route::kPath, title);
}

}  // namespace

void addAdminPremiumRoutePages(RoutePageTable& table) {
  addEditor<AdminStocksNearSupportRoute>(table, makeAdminStocksNearSupportPage,
                                         "Stocks Near Support");
  addEditor<AdminBreakableResistanceRoute>(table, makeAdminBreakableResistancePage,
                                           "Breakable Resistance");
  addEditor<AdminStrongConsolidationRoute>(table, makeAdminStrongConsolidationPage,
                                           "Strong Consolidation");
  addEditor<AdminWeeklyTradeSetupRoute>(table, makeAdminWeeklyTradeSetupPage,
                                        "Weekly Trade Setups");
  addEditor<AdminBreakoutStockRoute>(table, makeAdminBreakoutStockPage, "Breakout Stocks");
  addEditor<AdminSipStocksRoute>(table, makeAdminSipStocksPage, "SIP Stocks");
  addEditor<AdminInvestmentStocksRoute>(table, makeAdminInvestmentStocksPage, "Investment Stocks");
  addEditor<AdminWeeklySummaryRoute>(table, makeAdminWeeklySummaryPage, "Weekly Summaries");
  addEditor<AdminWeeklyWatchlistRoute>(table, makeAdminWeeklyWatchlistPage, "Weekly Watchlists");
  addEditor<AdminNepseNewsRoute>(table, makeAdminNepseNewsPage, "NEPSE News");
  addEditor<AdminBreakoutAlertsRoute>(table, makeAdminBreakoutAlertsPage, "Breakout Alerts");
}

}  // namespace veltaro
