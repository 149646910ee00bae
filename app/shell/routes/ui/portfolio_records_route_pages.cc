// Pages of the transactions of a symbol: TransactionHistoryRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/route_pages/route_page_groups.h"

namespace veltaro {

void addPortfolioRecordsRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
