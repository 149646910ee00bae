// Pages of the candlestick patterns (a direct page, no route): the direct page
// kCandlestickPatternPage.
#include "app/core/router/app_link_navigator.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/candlestick_patterns/pages/candlestick_pattern_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addCandlestickPatternsRoutePages(RoutePageTable& table) {
  table.addDirect(kCandlestickPatternPage,
                  [](const std::any&) { return std::make_unique<CandlestickPatternPage>(); });
}

}  // namespace veltaro
