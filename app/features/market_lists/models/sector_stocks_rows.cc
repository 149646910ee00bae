#include "app/features/market_lists/models/sector_stocks_rows.h"

#include "app/features/stock/utils/number_text.h"

namespace veltaro {

const std::vector<std::string>& sectorStocksHeaders() {
  static const std::vector<std::string> headers{"SN",  "SYM",  "LTP",  "CH",
                                                "CH%", "PREV", "HIGH", "LOW"};
  return headers;
}

const std::vector<SortableColumn>& sectorStocksSortable() {
  using S = SortType;
  static const std::vector<SortableColumn> columns{
      {1, S::string},  {2, S::numeric}, {3, S::numeric}, {4, S::percentage},
      {5, S::numeric}, {6, S::numeric}, {7, S::numeric}};
  return columns;
}

std::vector<StockModel> sectorStocksOf(const std::vector<StockModel>& stocks,
                                       std::int64_t subIndexId) {
  std::vector<StockModel> out;
  for (const auto& s : stocks) {
    if (s.subIndexId == subIndexId) out.push_back(s);
  }
  return out;
}

std::vector<TableRow> sectorStocksRows(const std::vector<StockModel>& stocks) {
  std::vector<TableRow> rows;
  rows.reserve(stocks.size());
  for (std::size_t i = 0; i < stocks.size(); ++i) {
    const StockModel& s = stocks[i];
    const std::string sign = s.change >= 0 ? "+" : "";
    rows.push_back({std::to_string(i + 1), s.symbol, toFixed(s.ltp, 2), sign + toFixed(s.change, 2),
                    sign + toFixed(s.changePercent, 2) + "%", toFixed(s.previousClose, 2),
                    toFixed(s.highPrice, 2), toFixed(s.lowPrice, 2)});
  }
  return rows;
}

SectorStocksTone sectorStocksTone(const std::string& cell) {
  if (cell.starts_with('+')) return SectorStocksTone::gain;
  if (cell.starts_with('-')) return SectorStocksTone::loss;
  return SectorStocksTone::muted;
}

}  // namespace veltaro
