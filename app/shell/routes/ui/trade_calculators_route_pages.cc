// Pages of the calculators and education: CalculatorRoute, CompareStocksRoute, RiskRewardRoute,
// EducationRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addTradeCalculatorsRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
