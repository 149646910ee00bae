// Pages of the trend structure scanners: TrendContinuationRoute, StrongTrendRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/trend_scanners/pages/strong_trend_page.h"
#include "app/features/trend_scanners/pages/trend_continuation_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addTrendScannersRoutePages(RoutePageTable& table) {
  table.add<TrendContinuationRoute>([](const TrendContinuationRoute&, const RouterState&) {
    return std::make_unique<TrendContinuationPage>();
  });
  table.add<StrongTrendRoute>([](const StrongTrendRoute&, const RouterState&) {
    return std::make_unique<StrongTrendPage>();
  });
}

}  // namespace veltaro
