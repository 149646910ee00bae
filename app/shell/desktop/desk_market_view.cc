/*
 * Combines the index state and the market summary into one snapshot, leaving the index list null
 * when there is no data.
 */
#include "app/shell/desktop/desk_market_view.h"

namespace veltaro {

DeskMarketView deskMarketView(const AppState<IndexListPtr>& indices,
                              const std::optional<MarketSummary>& summary) {
  DeskMarketView view;
  if (const auto* data = indices.data(); data != nullptr && *data) view.indexList = *data;
  view.nepse = nepseIndexIn(view.indices());
  view.summary = summary;
  // No summary counts as closed.
  view.open = summary && summary->isOpen();
  view.asOf = marketAsOf(view.nepse, summary);
  return view;
}

}  // namespace veltaro
