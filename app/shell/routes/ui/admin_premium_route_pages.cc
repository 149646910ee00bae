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
void addEditor(RoutePageTable& table, std::unique_ptr<ui::Page> (*make)()) {
  table.add<Route>([make](const Route&, const RouterState&) { return make(); });
}

}  // namespace

void addAdminPremiumRoutePages(RoutePageTable& table) {
  addEditor<AdminStocksNearSupportRoute>(table, makeAdminStocksNearSupportPage);
  addEditor<AdminBreakableResistanceRoute>(table, makeAdminBreakableResistancePage);
  addEditor<AdminStrongConsolidationRoute>(table, makeAdminStrongConsolidationPage);
  addEditor<AdminWeeklyTradeSetupRoute>(table, makeAdminWeeklyTradeSetupPage);
  addEditor<AdminBreakoutStockRoute>(table, makeAdminBreakoutStockPage);
  addEditor<AdminSipStocksRoute>(table, makeAdminSipStocksPage);
  addEditor<AdminInvestmentStocksRoute>(table, makeAdminInvestmentStocksPage);
  addEditor<AdminWeeklySummaryRoute>(table, makeAdminWeeklySummaryPage);
  addEditor<AdminWeeklyWatchlistRoute>(table, makeAdminWeeklyWatchlistPage);
  addEditor<AdminNepseNewsRoute>(table, makeAdminNepseNewsPage);
  addEditor<AdminBreakoutAlertsRoute>(table, makeAdminBreakoutAlertsPage);
}

}  // namespace veltaro
