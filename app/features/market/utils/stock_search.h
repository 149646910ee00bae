#pragma once

// The one filter rule of the stock search page, the search sheet and the stock picker, and the
// texts of their result rows.

#include <string>
#include <vector>

#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// With an empty query the list unchanged; otherwise, in list order, the stocks whose symbol,
// company name or security name contains the query, any letter case. The callers trim the query.
std::vector<StockModel> filterStocks(const std::vector<StockModel>& stocks,
                                     const std::string& query);
// "SYMBOL - Security name" (the company name when the security name is empty), or the symbol.
std::string stockTitle(const StockModel& stock);
// "1 stock found", "12 stocks found".
std::string stockCountLine(std::size_t count);
// The page's field hint.
std::string searchHint(bool fromHome);

// The value chips of a result row: the price with thousands separators and two decimals
// (1,234.50), the change and the change per cent with "+" when zero or more.
std::string searchPriceText(double ltp);
std::string searchChangeText(double change);
std::string searchChangePercentText(double changePercent);
// The colour a change chip takes.
enum class ChangeTone { gain, loss, neutral };
ChangeTone changeTone(double value);

// The tools offered under the search page: `count` entries of the catalogue shuffled once.
inline constexpr std::size_t kSearchRandomServices = 4;
// At most this many tools that match a typed query.
inline constexpr std::size_t kSearchMatchingServices = 5;
// After the last keystroke, the search is reported to analytics this much later.
inline constexpr int kSearchDebounceMs = 500;

}  // namespace veltaro
