#pragma once

// The rows of the ranking tables shared by the top-traders screen and the live sector page:
// tab 0 gainers, 1 losers, 2 turnover, 3 volume, 4 trades. Cells are ready-formatted texts.

#include <array>
#include <string>
#include <vector>

#include "app/core/widgets_logic/table_sort.h"
#include "app/features/stock/models/ranking_entry.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

struct RankingTableLayout {
  std::vector<std::string> headers;  // "SN", "SYM", metric, "CH%", "LTP"
  int initialSortColumn = 3;
  TableSortOrder initialSortOrder = TableSortOrder::descending;
  SortType metricSortType = SortType::numeric;
};

// A tab outside 0..4 is taken as the nearest tab.
RankingTableLayout rankingTableLayout(int tab);

// One row: position from 1, symbol, the tab's metric, change percent ("+" before 0 and above
// only on tabs 2 to 4), last price.
TableRow rankingTableRow(int tab, std::size_t position, const RankingEntry& entry);
TableRow rankingTableRow(int tab, std::size_t position, const StockModel& stock);

}  // namespace veltaro
