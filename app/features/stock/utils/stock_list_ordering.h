#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// Columns of the Live NEPSE table, in this order.
enum class SortColumn { none, symbol, ltp, high, low, ch, chPercent, pClose };
enum class SortOrder { ascending, descending };

struct LiveNepseSortState {
  SortColumn column = SortColumn::chPercent;
  SortOrder order = SortOrder::descending;
  bool operator==(const LiveNepseSortState&) const = default;
};

// Tapping a column header: the same column flips its order; another column starts ascending for
// `symbol` and descending for every other column.
LiveNepseSortState tapSortColumn(const LiveNepseSortState& current, SortColumn column);

// Total order of reals: -0.0 before 0.0, NaN after every number (and equal to NaN).
int compareReal(double a, double b);

// Live NEPSE order of two stocks: negative when `a` comes first. Ties (and `none`) fall back to
// ascending symbol order whatever the order.
int compareLiveNepse(const StockModel& a, const StockModel& b, const LiveNepseSortState& sort);

// The derived lists of the stock list. `all` ("All") means no sector filter.
inline constexpr const char* kAllSectors = "All";

std::vector<StockModel> filterBySector(const std::vector<StockModel>& stocks,
                                       const std::string& sector);
std::vector<StockModel> sortForLiveNepse(std::vector<StockModel> stocks,
                                         const LiveNepseSortState& sort);
// changePercent > 0, largest first; changePercent < 0, most negative first. Zero and NaN are in
// neither list.
std::vector<StockModel> topGainers(const std::vector<StockModel>& stocks);
std::vector<StockModel> topLosers(const std::vector<StockModel>& stocks);
std::set<std::string> listedSymbols(const std::vector<StockModel>& stocks);
std::map<std::string, std::string> symbolSectors(const std::vector<StockModel>& stocks);
// "All" first, then the distinct non-empty sector names in code-unit order.
std::vector<std::string> availableSectors(const std::vector<StockModel>& stocks);

// Every stock, largest value first; NaN values go last.
std::vector<StockModel> sortByTurnoverDesc(const std::vector<StockModel>& stocks);
std::vector<StockModel> sortByVolumeDesc(const std::vector<StockModel>& stocks);
// A missing trades count counts as 0.
std::vector<StockModel> sortByTradesDesc(const std::vector<StockModel>& stocks);

}  // namespace veltaro
