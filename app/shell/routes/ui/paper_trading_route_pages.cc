// Pages of the paper trading: PaperTradingRoute, PaperLeaderboardRoute, PaperHoldingsRoute,
// PaperPortfolioRoute, PaperHistoryRoute, PendingSettlementsRoute, KivoPaperTradingRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addPaperTradingRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
