// Pages of the seasonality: SeasonalityRoute (symbol: seasonalitySymbol(state)).
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/seasonality/pages/seasonality_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addSeasonalityRoutePages(RoutePageTable& table) {
  table.add<SeasonalityRoute>([](const SeasonalityRoute&, const RouterState& state) {
    return std::make_unique<SeasonalityPage>(seasonalitySymbol(state));
  });
}

}  // namespace veltaro
