// Pages of the candlestick patterns (a direct page, no route): the direct page
// kCandlestickPatternPage.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addCandlestickPatternsRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
