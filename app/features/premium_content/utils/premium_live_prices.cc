/*
 * Rebuilds a symbol index whenever the watched stock list changes; the lookups below read the
 * index they are handed, and the text helpers only format numbers.
 */
#include "app/features/premium_content/utils/premium_live_prices.h"

#include "app/features/research/models/premium_fields.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/stock_list_figures.h"

namespace veltaro {

namespace {

// The shown stock list by symbol; of a symbol listed twice, the later stock stays.
PremiumLivePrices premiumPricesOf(Ref& ref) {
  const StockListPtr* list = ref.watch(stockProvider).data();
  // Without a list the empty index makes lookups miss, so callers need no separate loading case.
  return list != nullptr ? StockIndex(*list, true) : StockIndex();
}

}  // namespace

const Provider<PremiumLivePrices> premiumLivePricesProvider("premiumLivePricesProvider",
                                                            premiumPricesOf, {.autoDispose = true});

double premiumLivePrice(const PremiumLivePrices& prices, const std::string& symbol) {
  const StockModel* stock = prices.find(symbol);
  // A listed stock whose ltp is 0 gives the same answer as a missing one; premiumLiveStock tells
  // them apart.
  return stock == nullptr ? 0 : stock->ltp;
}

std::optional<StockModel> premiumLiveStock(const PremiumLivePrices& prices,
                                           const std::string& symbol) {
  const StockModel* stock = prices.find(symbol);
  if (stock == nullptr) return std::nullopt;
  // Returns a copy, so the result stays valid after the index is replaced.
  return *stock;
}

std::string premiumDistanceText(const std::optional<double>& percent) {
  // Tests presence, not value: a distance of 0 still prints as a number.
  if (!percent) return "-";
  return premium_fields::signedFixed(*percent, 2) + "%";
}

std::string premiumStrengthText(int confirmed) {
  return "Breakout Strength (" + std::to_string(confirmed) + "/5)";
}

}  // namespace veltaro
