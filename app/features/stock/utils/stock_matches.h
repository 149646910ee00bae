#pragma once

#include <string>
#include <vector>

#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// Stocks whose symbol starts with the query (shortest first), then those whose symbol or names
// contain it, at most `limit`.
std::vector<StockModel> deskMatchStocks(const std::vector<StockModel>& stocks,
                                        const std::string& query, int limit = 8);

}  // namespace veltaro
