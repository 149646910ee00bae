// Pages of the paper trading: PaperTradingRoute, PaperLeaderboardRoute, PaperHoldingsRoute,
// PaperPortfolioRoute, PaperHistoryRoute, PendingSettlementsRoute, KivoPaperTradingRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/paper_trading/pages/kivo_paper_trading_page.h"
#include "app/features/paper_trading/pages/paper_portfolio_pages.h"
#include "app/features/paper_trading/pages/paper_trading_hub_page.h"
#include "app/features/paper_trading/pages/paper_trading_pages.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addPaperTradingRoutePages(RoutePageTable& table) {
  table.add<KivoPaperTradingRoute>([](const KivoPaperTradingRoute&, const RouterState&) {
    return std::make_unique<KivoPaperTradingPage>();
  });
  table.add<PendingSettlementsRoute>([](const PendingSettlementsRoute&, const RouterState&) {
    return std::make_unique<PendingSettlementsPage>();
  });
  table.add<PaperLeaderboardRoute>([](const PaperLeaderboardRoute&, const RouterState&) {
    return std::make_unique<PaperLeaderboardPage>();
  });
  table.add<PaperTradingRoute>([](const PaperTradingRoute&, const RouterState&) {
    return std::make_unique<PaperTradingPage>();
  });
  table.add<PaperPortfolioRoute>([](const PaperPortfolioRoute&, const RouterState&) {
    return std::make_unique<PaperPortfolioPage>();
  });
  table.add<PaperHoldingsRoute>([](const PaperHoldingsRoute&, const RouterState&) {
    return std::make_unique<PaperHoldingsPage>();
  });
  table.add<PaperHistoryRoute>([](const PaperHistoryRoute&, const RouterState&) {
    return std::make_unique<PaperHistoryPage>();
  });
}

}  // namespace veltaro
