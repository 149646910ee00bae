#include "app/features/premium_content/utils/premium_live_prices.h"

#include "app/features/premium_content/models/premium_fields.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/stock_list_figures.h"

namespace veltaro {

const Provider<PremiumLivePrices> premiumLivePricesProvider(
    "premiumLivePricesProvider",
    [](Ref& ref) -> PremiumLivePrices {
      const auto& state = ref.watch(stockProvider);
      const auto* list = state.data();
      if (list == nullptr || !*list) return std::make_shared<std::map<std::string, StockModel>>();
      if (const StockListFigures* figures = figuresOf(*list); figures && figures->bySymbol)
        return figures->bySymbol;
      auto bySymbol = std::make_shared<std::map<std::string, StockModel>>();
      for (const auto& stock : **list) (*bySymbol)[stock.symbol] = stock;  // the later one stays
      return bySymbol;
    },
    {.autoDispose = true});

double premiumLivePrice(const PremiumLivePrices& prices, const std::string& symbol) {
  if (!prices) return 0;
  auto it = prices->find(symbol);
  return it == prices->end() ? 0 : it->second.ltp;
}

std::optional<StockModel> premiumLiveStock(const PremiumLivePrices& prices,
                                           const std::string& symbol) {
  if (!prices) return std::nullopt;
  auto it = prices->find(symbol);
  if (it == prices->end()) return std::nullopt;
  return it->second;
}

std::string premiumDistanceText(const std::optional<double>& percent) {
  if (!percent) return "-";
  return premium_fields::signedFixed(*percent, 2) + "%";
}

std::string premiumStrengthText(int confirmed) {
  return "Breakout Strength (" + std::to_string(confirmed) + "/5)";
}

}  // namespace veltaro
