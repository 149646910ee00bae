/*
 * Reads one stock and keeps its record apart from whether that record is current: the record is
 * this notifier's state, its currency a separate health notifier under the same symbol. build and
 * refresh both end in fetchStockDetail, whose reply replaces the record, marks a shown one as
 * failed, or becomes the error state.
 */
#include "app/features/stock/notifiers/stock_detail_notifier.h"

#include "app/core/state/connection_state.h"
#include "app/features/stock/repositories/stock_repository.h"

namespace veltaro {

const NotifierProviderFamily<StockDetailNotifier, std::string> stockDetailProvider(
    "stockDetailProvider");
const NotifierProviderFamily<StockDetailHealthNotifier, std::string> stockDetailHealthProvider(
    "stockDetailHealthProvider");

AppState<std::optional<StockModel>> StockDetailNotifier::build() {
  readAgainWhenBack(ref(), [this] {
    if (ref().read(stockDetailHealthProvider(symbol_)).stale()) refresh(symbol_);
  });
  fetchStockDetail(symbol_);
  return AppState<std::optional<StockModel>>::loading();
}

void StockDetailNotifier::refresh(const std::string& symbol) {
  // A record shown stays while it is read again; only a page without one shows loading.
  if (state().isSuccess()) {
    ref().notifier(stockDetailHealthProvider(symbol_)).retrying();
  } else {
    setState(AppState<std::optional<StockModel>>::loading());
  }
  fetchStockDetail(symbol);
}

void StockDetailNotifier::fetchStockDetail(const std::string& symbol) {
  ref()
      .read(stockRepositoryProvider)
      ->getStockBySymbol(symbol, lifetime(), [this](Outcome<std::optional<StockModel>> result) {
        // A stock that is not listed is a good answer too: the state is then a success holding
        // none, and a later failed read keeps it.
        if (result.ok()) {
          setState(AppState<std::optional<StockModel>>::success(std::move(result).value()));
          ref().notifier(stockDetailHealthProvider(symbol_)).landed();
          return;
        }
        // Tested when the reply comes: a refresh over a success left it in place, while one over
        // an error has set loading and so goes on to the error below.
        if (state().isSuccess()) {
          ref().notifier(stockDetailHealthProvider(symbol_)).failed();
          return;
        }
        const std::string text = describeError(result.error());
        setState(AppState<std::optional<StockModel>>::error(
            ApiError{text, text, std::nullopt, std::nullopt}));
      });
}

}  // namespace veltaro
