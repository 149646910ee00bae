#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The texts of the terminal's trade tab and of the leaderboard, worked out from their records
// (no toolkit here).

// The picked stock as the live list has it now: the list's first record of that symbol, else the
// record as picked; none without a pick.
const StockModel* liveStockFor(const std::optional<StockModel>& picked,
                               const std::vector<StockModel>* list);

// What the trade tab shows of the live stock: the price line, the day range and the day figures.
struct TradeStockFigures {
  std::string symbol;
  std::string ltp;                                       // 1 decimal
  std::string trend;                                     // "2.15% (12.5)"
  bool rising = true;                                    // `change` of 0 counts as rising
  std::string range;                                     // "Low - High : Rs.480.0 - Rs.520.0"
  std::vector<std::pair<std::string, std::string>> day;  // label and value, in order

  bool operator==(const TradeStockFigures&) const = default;
};
// Without a stock: the range line alone ("Low - High : Rs. - Rs."), no figures.
TradeStockFigures tradeStockFigures(const StockModel* live);

// The refusal of a sell of `quantity` when part of the holding is reserved by pending sells and
// what is left falls short: what is held, what is reserved and what can be sold. None when the
// sell fits, or when nothing is reserved (the store's own refusal then says it).
std::optional<std::string> reservedUnitsRefusal(const std::string& symbol, double held,
                                                double sellable, double quantity);

// ----- leaderboard -----

// "+Rs. 12,34,567", "-Rs. 2,501", "+Rs. 0": whole rupees (halves away from zero), Indian groups.
std::string leaderboardAmount(double amount);
// "+12.5%" or "-3.2%", the sign following the profit, not the percentage.
std::string leaderboardReturn(double profit, double percentage);
// The first character of the name in capitals, "?" for an empty name.
std::string avatarInitial(const std::string& name);
// The name on the podium: its first 10 characters and "..." when it is longer.
std::string podiumName(const std::string& name);
// The podium's places left to right for `entries` loaded: 2, 1, 3, leaving out those missing.
std::vector<int> podiumPlaces(std::size_t entries);

}  // namespace veltaro
