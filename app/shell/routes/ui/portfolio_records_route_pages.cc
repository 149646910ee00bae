// Pages of the transactions of a symbol: TransactionHistoryRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/portfolio/pages/transaction_history_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addPortfolioRecordsRoutePages(RoutePageTable& table) {
  table.add<TransactionHistoryRoute>([](const TransactionHistoryRoute& route, const RouterState&) {
    return std::make_unique<TransactionHistoryPage>(route.symbol);
  });
}

}  // namespace veltaro
