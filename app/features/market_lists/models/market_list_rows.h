#pragma once

// The rows of the phone market lists without a display: the four top lists (gainers, losers,
// volume and turnover of the chosen sector) and the highest dividends, each row a list of
// texts whose first cell is its place in the list as first built.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/widgets_logic/table_sort.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

enum class TopListKind { gainers, losers, volume, turnover };

// How one top list's table looks: its title, columns, sorting and colours.
struct TopListSpec {
  std::string title;
  std::vector<std::string> headers;
  std::vector<SortableColumn> sortable;
  int initialSortColumn = 0;
  TableSortOrder initialSortOrder = TableSortOrder::descending;
  // The change columns, coloured gain (gainers) or loss (losers); none for the others.
  std::vector<int> colouredColumns;
  // "No top gainers data available" and the like.
  std::string emptyText;
};
const TopListSpec& topListSpec(TopListKind kind);

// One stock's row at `position` (from 0) of a top list.
TableRow topListRow(TopListKind kind, std::size_t position, const StockModel& stock);
std::vector<TableRow> topListRows(TopListKind kind, const std::vector<StockModel>& stocks);
// The empty text, with " for " and the sector unless it is "All".
std::string topListEmptyText(TopListKind kind, const std::string& sector);
// What the sector picker shows: the chosen sector when it is offered, else "All".
std::string topListPickerValue(const std::vector<std::string>& options, const std::string& chosen);

// A traded quantity: "1.23Cr", "1.50L", "100.00K", below 1,000 the plain digits.
std::string topListQuantity(std::int64_t quantity);
// A turnover: "1.23Cr", "1.50L", "1.00K", below 1,000 the whole number.
std::string topListTurnover(double turnover);

// The stocks with a dividend above 0, highest first (a missing one counts as 0).
std::vector<StockModel> highestDividendStocks(const std::vector<StockModel>& stocks);
// "SN", "SYM", "Div %", "LTP".
std::vector<TableRow> highestDividendRows(const std::vector<StockModel>& stocks);

}  // namespace veltaro
