// Pages of the broker intelligence, dominance and bulk deals: BrokerDominanceRoute,
// AggressiveAccumulatorsRoute, DistributionLeadersRoute, AggressiveHoldingRoute,
// MatchingBuySellRoute, BulkTransactionsRoute, PromoterUnlockRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/broker_dominance/pages/broker_dominance_page.h"
#include "app/features/broker_intelligence/pages/aggressive_holding_page.h"
#include "app/features/broker_intelligence/pages/broker_share_pages.h"
#include "app/features/broker_intelligence/pages/matching_buy_sell_page.h"
#include "app/features/broker_tools/pages/promoter_unlock_page.h"
#include "app/features/desk_discovery/pages/bulk_transactions_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addBrokerIntelligenceRoutePages(RoutePageTable& table) {
  table.add<AggressiveAccumulatorsRoute>(
      [](const AggressiveAccumulatorsRoute&, const RouterState&) {
        return std::make_unique<AggressiveAccumulatorsPage>();
      });
  table.add<DistributionLeadersRoute>([](const DistributionLeadersRoute&, const RouterState&) {
    return std::make_unique<DistributionLeadersPage>();
  });
  table.add<AggressiveHoldingRoute>([](const AggressiveHoldingRoute&, const RouterState&) {
    return std::make_unique<AggressiveHoldingPage>();
  });
  table.add<MatchingBuySellRoute>([](const MatchingBuySellRoute&, const RouterState&) {
    return std::make_unique<MatchingBuySellPage>();
  });
  table.add<BrokerDominanceRoute>([](const BrokerDominanceRoute&, const RouterState&) {
    return std::make_unique<BrokerDominancePage>();
  });
  table.add<BulkTransactionsRoute>([](const BulkTransactionsRoute&, const RouterState&) {
    return std::make_unique<BulkTransactionsPage>();
  });
  table.add<PromoterUnlockRoute>([](const PromoterUnlockRoute&, const RouterState&) {
    return std::make_unique<PromoterUnlockPage>();
  });
}

}  // namespace veltaro
