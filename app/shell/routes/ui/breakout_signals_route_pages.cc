// Pages of the breakout signals: DowSignalsRoute, TrendlineBreakoutRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/breakout_signals/pages/dow_theory_page.h"
#include "app/features/breakout_signals/pages/trendline_breakout_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addBreakoutSignalsRoutePages(RoutePageTable& table) {
  table.add<DowSignalsRoute>(
      [](const DowSignalsRoute&, const RouterState&) { return std::make_unique<DowTheoryPage>(); });
  table.add<TrendlineBreakoutRoute>([](const TrendlineBreakoutRoute&, const RouterState&) {
    return std::make_unique<TrendlineBreakoutPage>();
  });
}

}  // namespace veltaro
