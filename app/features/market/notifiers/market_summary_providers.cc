#include "app/features/market/notifiers/market_summary_providers.h"

#include <memory>

#include "app/core/state/async.h"
#include "app/features/market/repositories/market_repository_v2.h"

namespace veltaro {

const NotifierProvider<MarketSummaryStreamNotifier> marketSummaryStreamProvider(
    "marketSummaryStreamProvider", {.autoDispose = true});

std::optional<MarketSummary> MarketSummaryStreamNotifier::build() {
  const auto& repository = ref().read(marketRepositoryV2Provider);
  auto token = lifetime();
  // The hub hands a new listener its last summary at once, during build: the state takes it
  // once build has returned. A new one is taken at once, in the frame that applies it.
  struct Listening {
    bool building = true;
    bool newer = false;  // a summary came after the one handed over during build
  };
  auto listening = std::make_shared<Listening>();
  subscription_ =
      repository->getMarketSummaryStream().listen([this, token, listening](const MarketSummary& s) {
        if (listening->building) {
          postToMainLoop(token, [this, s, listening] {
            if (!listening->newer) setState(s);
          });
          return;
        }
        listening->newer = true;
        setState(s);
      });
  listening->building = false;
  return std::nullopt;
}

// Declared with the stock list, which the market lies above: fed from the market-summary hub;
// tests that drive the list by hand override it with a plain `StockMarketSummaryFeed`.
const NotifierProvider<StockMarketSummaryFeed> stockMarketSummaryProvider(
    "stockMarketSummaryProvider", {}, [] { return std::make_unique<MarketSummaryStockFeed>(); });

std::optional<StockMarketSummary> MarketSummaryStockFeed::build() {
  ref().listen(marketSummaryStreamProvider, [this](const std::optional<MarketSummary>& summary) {
    if (summary) set({summary->marketStatus, summary->asOf});
  });
  const auto& current = ref().read(marketSummaryStreamProvider);
  if (!current) return std::nullopt;
  return StockMarketSummary{current->marketStatus, current->asOf};
}

}  // namespace veltaro
