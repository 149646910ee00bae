// Pages of the broker intelligence, dominance and bulk deals: BrokerDominanceRoute,
// AggressiveAccumulatorsRoute, DistributionLeadersRoute, AggressiveHoldingRoute,
// MatchingBuySellRoute, BulkTransactionsRoute, PromoterUnlockRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addBrokerIntelligenceRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
