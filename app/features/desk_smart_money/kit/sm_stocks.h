#pragma once

// The live stock list by upper-cased symbol, which every smart-money view reads for its stock
// names, prices, changes and "vs avg" cells.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/core/state/provider.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

using SmStocksBySymbol = std::unordered_map<std::string, StockModel>;

// Each stock under its upper-cased symbol; a later stock of one symbol replaces an earlier.
SmStocksBySymbol smStocksBySymbol(const std::vector<StockModel>& stocks);
// The stock of `symbol` (any case), or null.
const StockModel* smStockOf(const SmStocksBySymbol& stocks, const std::string& symbol);

// The company name of the live stock of `symbol`, none when it is not listed.
std::optional<std::string> smCompanyName(const SmStocksBySymbol& stocks, const std::string& symbol);

// Follows the stock list; empty while it has none. Released when nothing reads it.
extern const Provider<SmStocksBySymbol> smStocksBySymbolProvider;

}  // namespace veltaro
