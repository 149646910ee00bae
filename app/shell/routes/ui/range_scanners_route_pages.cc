// Pages of the range and channel scanners: ParallelChannelRoute, ConsolidationRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/range_scanners/pages/consolidation_page.h"
#include "app/features/range_scanners/pages/parallel_channel_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addRangeScannersRoutePages(RoutePageTable& table) {
  table.add<ParallelChannelRoute>([](const ParallelChannelRoute&, const RouterState&) {
    return std::make_unique<parallel_channel::ParallelChannelPage>();
  });
  table.add<ConsolidationRoute>([](const ConsolidationRoute&, const RouterState&) {
    return std::make_unique<consolidation::ConsolidationPage>();
  });
}

}  // namespace veltaro
