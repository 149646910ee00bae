#pragma once

#include <optional>
#include <string>

#include "app/core/state/provider.h"
#include "app/features/stock/models/price_history_model.h"

namespace veltaro {

// A paged price-history list: one symbol, or the whole market when the symbol is none.
class PriceHistoryNotifier : public Notifier<PriceHistoryState> {
 public:
  explicit PriceHistoryNotifier(std::optional<std::string> symbol) : symbol_(std::move(symbol)) {}
  PriceHistoryState build() override;
  // Loads the next page unless one is loading, the first page is loading or none is left.
  void loadMore();
  // Back to the first page.
  void refresh();

 private:
  void loadInitial();
  std::optional<std::string> symbol_;
};

class AllPriceHistoryNotifier : public PriceHistoryNotifier {
 public:
  AllPriceHistoryNotifier() : PriceHistoryNotifier(std::nullopt) {}
};

extern const NotifierProviderFamily<PriceHistoryNotifier, std::string> priceHistoryProvider;
extern const NotifierProvider<AllPriceHistoryNotifier> allPriceHistoryProvider;

}  // namespace veltaro
