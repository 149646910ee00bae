// Pages of the seasonality: SeasonalityRoute (symbol: seasonalitySymbol(state)).
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addSeasonalityRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
