/*
 * Builds the headers, starting sort and text cells of the ranking tables for a given tab. Two row
 * builders take different models but pass their figures through the same cell helpers, so both
 * sources read alike. The public functions bring the tab into range first, and the helpers rely on
 * that. Cells follow the order of the layout's headers, so a column moved in one must move in the
 * other.
 */
#include "app/features/market/utils/ranking_table_rows.h"

#include <algorithm>

#include "app/features/market/notifiers/live_nepse_sector.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock/utils/turnover_volume_utils.h"

namespace veltaro {

namespace {

std::string percentCell(int tab, double percent) {
  // On tabs 0 and 1 a rise of 1.5 is "1.50%"; on tabs 2 to 4 it is "+1.50%". A minus comes from
  // toFixed on every tab.
  const std::string sign = tab >= 2 && percent >= 0 ? "+" : "";
  return sign + toFixed(percent, 2) + "%";
}

std::string metricCell(int tab, double change, double turnover, std::int64_t volume,
                       std::int64_t trades) {
  switch (tab) {
    case 0:
    case 1:
      return toFixed(change, 2);
    case 2:
      return TurnoverVolumeUtils::formatTurnover(turnover);
    case 3:
      return TurnoverVolumeUtils::formatVolume(volume);
    default:
      return TurnoverVolumeUtils::formatVolume(trades);
  }
}

}  // namespace

RankingTableLayout rankingTableLayout(int tab) {
  switch (clampTopTradersTab(tab)) {
    case 0:
      // The number is the zero-based sort column: 3 is "CH%", 2 is the tab's own metric.
      return {{"SN", "SYM", "CH", "CH%", "LTP"}, 3, TableSortOrder::descending};
    case 1:
      // Ascending puts the most negative change, the largest fall, on top.
      return {{"SN", "SYM", "CH", "CH%", "LTP"}, 3, TableSortOrder::ascending};
    case 2:
      return {{"SN", "SYM", "TURNOVER", "CH%", "LTP"}, 2, TableSortOrder::descending};
    case 3:
      return {{"SN", "SYM", "VOLUME", "CH%", "LTP"}, 2, TableSortOrder::descending};
    default:
      return {{"SN", "SYM", "TRADES", "CH%", "LTP"}, 2, TableSortOrder::descending};
  }
}

TableRow rankingTableRow(int tab, std::size_t position, const RankingEntry& e) {
  tab = clampTopTradersTab(tab);
  return {std::to_string(position), e.symbol,
          metricCell(tab, e.change, e.turnover, e.volume, e.transactions),
          percentCell(tab, e.percentChange), toFixed(e.ltp, 2)};
}

TableRow rankingTableRow(int tab, std::size_t position, const StockModel& s) {
  tab = clampTopTradersTab(tab);
  // A stock without a trade count gets 0 in the trades cell.
  return {
      std::to_string(position), s.symbol,
      metricCell(tab, s.change, s.totalTradeValue, s.totalTradeQuantity, s.totalTrades.value_or(0)),
      percentCell(tab, s.changePercent), toFixed(s.ltp, 2)};
}

}  // namespace veltaro
