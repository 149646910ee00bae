#pragma once

// What the desktop stock picker decides without a display: the name it shows for a stock, the
// stocks a query finds, and the highlight and scroll the arrow keys move.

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
// The highlight after a move of `delta` among `count` rows, kept in range (0 with no rows).
int deskPickerMove(int highlight, int delta, int count);
// The scroll offset that brings row `index` (rows `rowHeight` high) into a view `viewport` high
// scrolled to `offset`, clamped to 0..`maxOffset`; the offset itself when the row is in view.
double deskRevealOffset(int index, double rowHeight, double offset, double viewport,
                        double maxOffset);

}  // namespace veltaro
