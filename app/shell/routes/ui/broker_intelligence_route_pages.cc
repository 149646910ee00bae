// Pages of the broker intelligence, dominance and bulk deals: BrokerDominanceRoute,
// AggressiveAccumulatorsRoute, DistributionLeadersRoute, AggressiveHoldingRoute,
// MatchingBuySellRoute, BulkTransactionsRoute, PromoterUnlockRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/broker_intelligence/pages/promoter_unlock_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addBrokerIntelligenceRoutePages(RoutePageTable& table) {
  table.add<PromoterUnlockRoute>([](const PromoterUnlockRoute&, const RouterState&) {
    return std::make_unique<PromoterUnlockPage>();
  });
}

}  // namespace veltaro
