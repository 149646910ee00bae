// Pages of the AI watchlist: AiWatchlistRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/desk_discovery/pages/ai_watchlist_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addAiWatchlistRoutePages(RoutePageTable& table) {
  table.add<AiWatchlistRoute>([](const AiWatchlistRoute&, const RouterState&) {
    return std::make_unique<AiWatchlistPage>();
  });
}

}  // namespace veltaro
