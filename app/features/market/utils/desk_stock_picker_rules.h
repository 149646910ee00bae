#pragma once

// What the desktop stock picker decides without a display: the name it shows for a stock, the
// stocks a query finds, and the highlight and scroll the arrow keys move.

#include <cstddef>
#include <string>
#include <vector>

#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The security name, trimmed, when it is not empty; else the company name, trimmed, when that is
// not empty; else the symbol.
std::string deskStockDisplayName(const StockModel& stock);
// The stocks a query finds: symbols starting with it first (shorter first, then by symbol), then
// those whose symbol, company name or security name holds it, in list order; every stock by
// symbol for an empty query. No limit.
std::vector<StockModel> deskStockPickerFilter(const std::vector<StockModel>& stocks,
                                              const std::string& query);
// The picker's search over one stock list, made once per list: each stock's symbol and names
// lowered, and the list's order by symbol. `find` answers as `deskStockPickerFilter`, with the
// stocks' places in the list.
class DeskStockSearchIndex {
 public:
  DeskStockSearchIndex() = default;
  explicit DeskStockSearchIndex(const std::vector<StockModel>& stocks);
  std::vector<std::size_t> find(const std::string& query) const;

 private:
  struct Entry {
    std::string symbol;  // as listed, for the order of symbol matches
    std::string lowSymbol, lowCompany, lowSecurity;
  };
  std::vector<Entry> entries_;
  std::vector<std::size_t> bySymbol_;
};
// How many of `count` found rows a long list builds: rows come in steps of `kDeskPickerRowStep`,
// always at least half a step beyond the highlight and the last row in view, and never fewer
// than `built` (rows once built stay while the query does). A step is the rows a picker shows
// at most (nine and a part of a tenth in its tallest view): a keystroke shows its stocks in one
// step of rows and builds, sizes and fills no row that cannot be seen.
inline constexpr int kDeskPickerRowStep = 10;
int deskPickerRowsToBuild(int built, int highlight, int lastRowInView, int count);
// The highlight after a move of `delta` among `count` rows, kept in range (0 with no rows).
int deskPickerMove(int highlight, int delta, int count);
// The scroll offset that brings row `index` (rows `rowHeight` high) into a view `viewport` high
// scrolled to `offset`, clamped to 0..`maxOffset`; the offset itself when the row is in view.
double deskRevealOffset(int index, double rowHeight, double offset, double viewport,
                        double maxOffset);

}  // namespace veltaro
