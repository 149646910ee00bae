/*
 * Builds the text rows for the phone's top lists and dividend list, and the fixed table
 * description each top list is drawn with. A row's cells and its list's headers are matched by
 * position alone, so a column added or moved in one has to change in the other, together with the
 * column numbers for sorting and colouring. The top list rows keep the order of the stocks passed
 * in, while the dividend list filters and sorts its stocks first.
 */
#include "app/features/market_lists/models/market_list_rows.h"

#include <algorithm>

#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

std::string two(double v) {
  return toFixed(v, 2);
}

// The value in the largest of Cr, L and K it reaches, two decimals, the unit right after it.
std::optional<std::string> scaled(double v) {
  // The largest unit is tested first, and the unit is picked before rounding: 12,345,678 becomes
  // "1.23Cr", while 99,999 stays in K and reads "100.00K". Below 1,000 nothing is returned, so
  // each caller picks its own plain form.
  if (v >= 1e7) return toFixed(v / 1e7, 2) + "Cr";
  if (v >= 1e5) return toFixed(v / 1e5, 2) + "L";
  if (v >= 1e3) return toFixed(v / 1e3, 2) + "K";
  return std::nullopt;
}

}  // namespace

const TopListSpec& topListSpec(TopListKind kind) {
  using S = SortType;
  // Each description is built once, on first use, and lives until the program ends, so callers may
  // keep the returned reference. Column numbers count from 0, which is "SN"; that column is not
  // listed as sortable.
  static const TopListSpec gainers{
      "Top Gainers",
      {"SN", "SYM", "CH", "CH%", "LTP"},
      {{1, S::string}, {2, S::numeric}, {3, S::percentage}, {4, S::numeric}},
      3,
      TableSortOrder::descending,
      {2, 3},
      "No top gainers data available"};
  // Ascending order on CH% puts the deepest fall first: -8% comes before -2%.
  static const TopListSpec losers{
      "Top Losers",
      {"SN", "SYM", "CH", "CH%", "LTP"},
      {{1, S::string}, {2, S::numeric}, {3, S::percentage}, {4, S::numeric}},
      3,
      TableSortOrder::ascending,
      {2, 3},
      "No top losers data available"};
  static const TopListSpec volume{
      "Volume Leaders",
      {"SN", "SYM", "QTY", "LTP", "CH%"},
      {{1, S::string}, {2, S::numeric}, {3, S::numeric}, {4, S::percentage}},
      2,
      TableSortOrder::descending,
      {},
      "No volume data available"};
  static const TopListSpec turnover{
      "Turnover Leaders",
      {"SN", "SYM", "TURNOVER", "LTP", "CH%"},
      {{1, S::string}, {2, S::numeric}, {3, S::numeric}, {4, S::percentage}},
      2,
      TableSortOrder::descending,
      {},
      "No turnover data available"};
  switch (kind) {
    case TopListKind::losers:
      return losers;
    case TopListKind::volume:
      return volume;
    case TopListKind::turnover:
      return turnover;
    case TopListKind::gainers:
      break;
  }
  // Gainers leave the switch and return here, so a value outside the enum also gets a description.
  return gainers;
}

TableRow topListRow(TopListKind kind, std::size_t position, const StockModel& s) {
  // The place is written in as text, so it stays with its stock if the rows are later reordered.
  TableRow row = {std::to_string(position + 1), s.symbol};
  switch (kind) {
    case TopListKind::gainers:
    case TopListKind::losers:
      row.insert(row.end(), {two(s.change), two(s.changePercent) + "%", two(s.ltp)});
      break;
    case TopListKind::volume:
      // Here CH% is the last cell, whereas gainers and losers have it before LTP, as their headers
      // do.
      row.insert(row.end(),
                 {topListQuantity(s.totalTradeQuantity), two(s.ltp), two(s.changePercent) + "%"});
      break;
    case TopListKind::turnover:
      row.insert(row.end(),
                 {topListTurnover(s.totalTradeValue), two(s.ltp), two(s.changePercent) + "%"});
      break;
  }
  return row;
}

std::vector<TableRow> topListRows(TopListKind kind, const std::vector<StockModel>& stocks) {
  std::vector<TableRow> rows;
  rows.reserve(stocks.size());
  for (std::size_t i = 0; i < stocks.size(); ++i) rows.push_back(topListRow(kind, i, stocks[i]));
  return rows;
}

std::string topListEmptyText(TopListKind kind, const std::string& sector) {
  const std::string& base = topListSpec(kind).emptyText;
  return sector == "All" ? base : base + " for " + sector;
}

std::string topListPickerValue(const std::vector<std::string>& options, const std::string& chosen) {
  return std::find(options.begin(), options.end(), chosen) != options.end() ? chosen : "All";
}

std::string topListQuantity(std::int64_t q) {
  // The fallback prints the original integer rather than the double, so small counts appear
  // without decimals: 999 gives "999".
  return scaled(static_cast<double>(q)).value_or(std::to_string(q));
}

std::string topListTurnover(double t) {
  // Rounding comes after the unit check, so 999.6 reads "1000" and not "1.00K".
  return scaled(t).value_or(toFixed(t, 0));
}

namespace {

// The stocks with a dividend above 0, highest first, as places in `stocks`: the stocks themselves
// are not moved while sorting.
std::vector<const StockModel*> dividendOrder(const std::vector<StockModel>& stocks) {
  std::vector<const StockModel*> out;
  for (const auto& s : stocks) {
    // A stock without a dividend is dropped here, which is what lets the comparison below
    // dereference `dividendPercent` without a check.
    if (s.dividendPercent.value_or(0) > 0) out.push_back(&s);
  }
  // The sort is stable, so stocks with equal dividends keep their order from the input.
  std::stable_sort(out.begin(), out.end(), [](const StockModel* a, const StockModel* b) {
    return *a->dividendPercent > *b->dividendPercent;
  });
  return out;
}

}  // namespace

std::vector<StockModel> highestDividendStocks(const std::vector<StockModel>& stocks) {
  std::vector<StockModel> out;
  // Copies each stock, so the result does not depend on the input list afterwards.
  for (const StockModel* s : dividendOrder(stocks)) out.push_back(*s);
  return out;
}

std::vector<TableRow> highestDividendRows(const std::vector<StockModel>& stocks) {
  std::vector<TableRow> rows;
  // Uses the same order as `highestDividendStocks`, so row i describes stock i of that result.
  // Places are counted after filtering: dividends of 5, none and 12 give row 1 with 12 and row 2
  // with 5.
  const auto listed = dividendOrder(stocks);
  rows.reserve(listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    rows.push_back({std::to_string(i + 1), listed[i]->symbol,
                    two(*listed[i]->dividendPercent) + "%", two(listed[i]->ltp)});
  }
  return rows;
}

}  // namespace veltaro
