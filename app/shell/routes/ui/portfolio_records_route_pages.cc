// Pages of the transactions of a symbol: TransactionHistoryRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addPortfolioRecordsRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
