/*
 * Reads a symbol's order book again whenever that symbol's row in the stock list changes. The list
 * listener compares rows and marks a read as owed; it and the depth listener both end in settle(),
 * which keeps at most one task posted to the main loop. That task checks the flags once more
 * before it starts the read.
 */
#include "app/features/paper_trading/notifiers/paper_live_depth.h"

#include "app/core/state/async.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock_detail/repositories/market_data_services.h"

namespace veltaro {

namespace {

// The symbol's row in the live list, none while the list has none.
std::optional<StockModel> liveDepthRow(const AppState<StockListPtr>& stocks,
                                       const std::string& symbol) {
  const StockListPtr* list = stocks.data();
  if (list == nullptr || !*list) return std::nullopt;
  for (const StockModel& s : **list) {
    if (s.symbol == symbol) return s;
  }
  return std::nullopt;
}

}  // namespace

PaperLiveDepth::PaperLiveDepth(ProviderContainer& container, std::string symbol)
    : container_(container), symbol_(std::move(symbol)) {
  row_ = liveDepthRow(container_.read(stockProvider), symbol_);
  depth_ = container_.listen(marketDepthProvider(symbol_), [this](const auto&) { settle(); });
  stocks_ = container_.listen(stockProvider, [this](const auto&) { onStocks(); });
}

void PaperLiveDepth::onStocks() {
  std::optional<StockModel> row = liveDepthRow(container_.read(stockProvider), symbol_);
  // A symbol missing from the list leaves row_ as it was, so its return with an equal row costs no
  // read.
  if (!row || row == row_) return;
  row_ = std::move(row);
  owed_ = true;
  settle();
}

bool PaperLiveDepth::reading() const {
  return container_.read(marketDepthProvider(symbol_)).isLoading();
}

void PaperLiveDepth::settle() {
  if (!owed_ || queued_ || reading()) return;
  queued_ = true;
  postToMainLoop(lifetime_.token(), [this] {
    queued_ = false;
    // Still reading: the read's landing settles again.
    if (!owed_ || reading()) return;
    // Cleared before the refresh, so a push that arrives during the read can owe the next one.
    owed_ = false;
    ++reloads_;
    container_.notifier(marketDepthProvider(symbol_)).refreshData();
  });
}

}  // namespace veltaro
