// Pages of the AI watchlist: AiWatchlistRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addAiWatchlistRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
