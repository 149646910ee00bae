#include "app/features/market_views/widgets/market_status_view.h"

#include "app/features/market/models/market_summary.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/stock/notifiers/market_index_providers.h"

namespace veltaro {

MarketStatusView watchMarketStatus(ui::BuildContext& ctx) {
  const std::optional<MarketSummary>& summary = ctx.watch(marketSummaryStreamProvider);
  const auto& indices = ctx.watch(marketIndicesProvider);
  std::optional<MarketIndexModel> nepse;
  if (const IndexListPtr* list = indices.data(); list && *list) nepse = nepseIndexIn(**list);
  return {isMarketOpen(summary), marketAsOf(nepse, summary)};
}

}  // namespace veltaro
