/*
 * Builds the desktop header's market clock from two watched providers, the market summary and the
 * index list, so that a change in either computes it anew.
 */
#include "app/features/market_views/kit/desk_market_clock.h"

#include "app/features/market/models/market_summary.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/stock/notifiers/market_index_providers.h"

namespace veltaro {

const Provider<DeskMarketClock> deskMarketClockProvider(
    "deskMarketClockProvider",
    [](Ref& ref) {
      const std::optional<MarketSummary>& summary = ref.watch(marketSummaryStreamProvider);
      const AppState<IndexListPtr>& indices = ref.watch(marketIndicesProvider);
      const IndexListPtr* list = indices.data();
      std::optional<MarketIndexModel> nepse;
      // The list may not have arrived, or may hold a null pointer, so both are checked before it
      // is read.
      if (list != nullptr && *list) nepse = nepseIndexIn(**list);
      DeskMarketClock clock;
      if (summary) clock.isOpen = summary->marketStatus == "open";
      clock.asOf = marketAsOf(nepse, summary);
      return clock;
    },
    ProviderOptions{.autoDispose = true});

}  // namespace veltaro
