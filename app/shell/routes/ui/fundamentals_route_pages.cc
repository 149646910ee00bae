// Pages of the fundamentals tools: FundamentalScannerRoute and the comparable-stock page the
// tools catalogue pushes directly.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/comparable_stocks/pages/comparable_stock_page.h"
#include "app/features/fundamental_scanner/pages/fundamental_scanner_page.h"
#include "app/features/tool_catalogue/models/service_item.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addFundamentalsRoutePages(RoutePageTable& table) {
  table.add<FundamentalScannerRoute>([](const FundamentalScannerRoute&, const RouterState&) {
    return std::make_unique<FundamentalScannerPage>();
  });
  table.addDirect(kComparableStockPage,
                  [](const std::any&) { return std::make_unique<ComparableStockPage>(); });
}

}  // namespace veltaro
