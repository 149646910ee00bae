#pragma once

// The live stock behind the desktop stock inspector and quote strip, and the decisions of the
// inspector that need no display.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/state/provider.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The first stock of `stocks` whose symbol equals `symbol` ignoring letter case.
std::optional<StockModel> deskFindLiveStock(const std::vector<StockModel>& stocks,
                                            const std::string& symbol);

// The live stock of a symbol, followed through every update of the stock list; none while the
// list has no data or the symbol is not in it. Released when nothing reads it.
extern const ProviderFamily<std::optional<StockModel>, std::string> deskLiveStockProvider;

// The company name, else the security name; "" without a stock.
std::string deskStockDisplayName(const std::optional<StockModel>& stock);

// The inspector's key figures, in order: Open, High, Low, Prev close, Vol, Turnover and, when
// the stock has it, Trades.
std::vector<std::pair<std::string, std::string>> deskStockKeyValues(const StockModel& stock);

// Whether the 52-week range bar shows (both ends known, high above low).
bool deskShowsYearRange(const StockModel& stock);

// The price levels suggested when a price alert is opened from a price: 5 % above it, written
// with two decimals and read back (418 -> 438.9); none for a price of 0 or less.
std::vector<double> deskPriceAlertSuggestions(double price);

// The stand-alone stock record handed to the alert sheet: the symbol, `ltp` = price, the name
// (or the symbol when the name is empty) as security name, everything else empty or zero.
StockModel deskPriceAlertStock(const std::string& name, const std::string& symbol, double price);

}  // namespace veltaro
