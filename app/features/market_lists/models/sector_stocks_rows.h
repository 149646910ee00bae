#pragma once

// The rows of the phone sector stocks table without a display: the stocks of one sub-index, each
// row eight texts whose first cell is the stock's place in that list.

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/widgets_logic/table_sort.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// "SN", "SYM", "LTP", "CH", "CH%", "PREV", "HIGH", "LOW".
const std::vector<std::string>& sectorStocksHeaders();
// SYM as text, LTP and CH as numbers, CH% as a percentage, PREV, HIGH and LOW as numbers.
const std::vector<SortableColumn>& sectorStocksSortable();

// The stocks whose sub-index id is `subIndexId`, in the list's order.
std::vector<StockModel> sectorStocksOf(const std::vector<StockModel>& stocks,
                                       std::int64_t subIndexId);
// One row per stock: its place plus one, the symbol, the price, the change and its percent (both
// with "+" when the change is 0 or more), the previous close, the high and the low.
std::vector<TableRow> sectorStocksRows(const std::vector<StockModel>& stocks);

// How a change cell is coloured: by its first character.
enum class SectorStocksTone { gain, loss, muted };
SectorStocksTone sectorStocksTone(const std::string& cell);

}  // namespace veltaro
