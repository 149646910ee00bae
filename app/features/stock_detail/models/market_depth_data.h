#pragma once

// A stock's order book as the callable function `get_market_depth` gives it.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/features/market/models/supply_demand.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The order book with the backend's totals (never summed from the rows).
struct MarketDepthResponse {
  MarketDepth marketDepth;
  std::int64_t totalBuyQty = 0;
  std::int64_t totalSellQty = 0;
  bool operator==(const MarketDepthResponse&) const = default;
};

struct MarketDepthState {
  MarketDepth marketDepth;
  std::int64_t totalBuyQty = 0;
  std::int64_t totalSellQty = 0;
  std::string symbol;
  // A buy or a sell level is listed (the totals play no part).
  bool hasData() const {
    return !marketDepth.buyMarketDepthList().empty() || !marketDepth.sellMarketDepthList().empty();
  }
  bool operator==(const MarketDepthState&) const = default;
};

// Reads a `get_market_depth` result. `success` false throws std::runtime_error with the reply's
// error (or "Failed to fetch market depth"); a value of the wrong kind anywhere (data not an
// object, a list that is not a list, a level that is not an object, a total that is not a
// number) throws as well. Totals are cut toward zero; absent lists are empty, absent totals 0.
MarketDepthResponse parseMarketDepthResult(const nlohmann::json& value);

// The buy side's share of the two totals, 0 when they sum to less than 1.
double depthBuyShare(std::int64_t totalBuy, std::int64_t totalSell);

// Reads a `get_company_news` result: the announcements in reply order. A value that is not an
// object throws "Unexpected response format: <type>"; `success` false throws the reply's error
// (or "Failed to fetch company news"); data not an object, news not a list or an item that is not
// an object throw as well.
std::vector<CompanyNewsItem> parseCompanyNewsResult(const nlohmann::json& value);

}  // namespace veltaro
