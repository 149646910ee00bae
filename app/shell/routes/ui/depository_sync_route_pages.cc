// Pages of the IPO apply history: ApplyHistoryRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/portfolio_import/pages/apply_history_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addDepositorySyncRoutePages(RoutePageTable& table) {
  table.add<ApplyHistoryRoute>([](const ApplyHistoryRoute&, const RouterState&) {
    return std::make_unique<ApplyHistoryPage>();
  });
}

}  // namespace veltaro
