#pragma once

// What the level-pick pages take from the live stock list: every stock by symbol, made once per
// list (the list's own index when it came with one) and shared by every card of the page; and
// the card texts measured from a reference price.

#include <optional>
#include <string>

#include "app/core/state/provider.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/stock/utils/stock_list_figures.h"

namespace veltaro {

using PremiumLivePrices = StockIndex;

// Every stock of the live list by its symbol (exact case), read in the list; empty while there is
// no list. A new list gives a new index; watchers compare what they pick from it.
extern const Provider<PremiumLivePrices> premiumLivePricesProvider;

// The live price of `symbol`, 0 when the list has no such stock.
double premiumLivePrice(const PremiumLivePrices& prices, const std::string& symbol);
// The stock of `symbol`, none when the list has no such stock.
std::optional<StockModel> premiumLiveStock(const PremiumLivePrices& prices,
                                           const std::string& symbol);

// A distance in percent as a card shows it: "+4.00%", "-4.00%"; "-" for none.
std::string premiumDistanceText(const std::optional<double>& percent);
// "Breakout Strength (3/5)".
std::string premiumStrengthText(int confirmed);

}  // namespace veltaro
