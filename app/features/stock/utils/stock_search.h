#pragma once

// Finding a stock by what the user types and the name a stock goes by: shared by the stock
// pickers and inputs of the desktop screens.

#include <string>
#include <vector>

#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// Stocks whose symbol starts with the query (shortest first), then those whose symbol or names
// contain it, at most `limit`.
std::vector<StockModel> deskMatchStocks(const std::vector<StockModel>& stocks,
                                        const std::string& query, int limit = 8);

// The name shown for a stock: the security name, else the company name, else the symbol.
std::string deskStockName(const StockModel& stock);

}  // namespace veltaro
