#pragma once

#include <optional>

#include "app/core/network/broadcast_stream.h"
#include "app/core/state/provider.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

// Follows the market-summary hub: none until the first summary, then the last one. The hub
// reports no errors, so neither does this. The market counts as open only when the summary's
// `marketStatus` is "open"; no summary yet counts as not open.
class MarketSummaryStreamNotifier : public Notifier<std::optional<MarketSummary>> {
 public:
  std::optional<MarketSummary> build() override;

 private:
  Subscription subscription_;
};

extern const NotifierProvider<MarketSummaryStreamNotifier> marketSummaryStreamProvider;

// True when the summary says the market is open.
inline bool isMarketOpen(const std::optional<MarketSummary>& summary) {
  return summary && summary->marketStatus == "open";
}

// The stock list's view of the market summary (its status and "as of" stamp), fed from the hub.
class MarketSummaryStockFeed : public StockMarketSummaryFeed {
 public:
  std::optional<StockMarketSummary> build() override;
};

}  // namespace veltaro
