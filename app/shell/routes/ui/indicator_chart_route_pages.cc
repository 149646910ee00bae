// Pages of the indicator chart: IndicatorChartRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/charts/pages/indicator_chart_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addIndicatorChartRoutePages(RoutePageTable& table) {
  table.add<IndicatorChartRoute>([](const IndicatorChartRoute& route, const RouterState&) {
    return std::make_unique<IndicatorChartPage>(route.symbol, route.chartConfig);
  });
}

}  // namespace veltaro
