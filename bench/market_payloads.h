#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace veltaro::bench {

// A "live-stocks" style payload with `count` stocks of the fields the backend sends.
inline std::string stockListJson(int count) {
  nlohmann::json stocks = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    double ltp = 200.0 + (i * 37 % 1900) + 0.1 * (i % 10);
    stocks.push_back({{"symbol", "SYM" + std::to_string(i)},
                      {"companyName", "Sample Company " + std::to_string(i) + " Limited"},
                      {"securityName", "Sample Company " + std::to_string(i) + " Ltd."},
                      {"sectorName", i % 3 ? "Commercial Banks" : "Hydro Power"},
                      {"instrumentType", "Equity"},
                      {"status", "A"},
                      {"ltp", ltp},
                      {"change", (i % 7) - 3.5},
                      {"changePercent", ((i % 7) - 3.5) / ltp * 100},
                      {"openPrice", ltp - 2},
                      {"highPrice", ltp + 5},
                      {"lowPrice", ltp - 6},
                      {"previousClose", ltp + 1},
                      {"closePrice", ltp},
                      {"totalTradeQuantity", 1000 + i * 13},
                      {"totalTradeValue", (1000 + i * 13) * ltp},
                      {"totalTrades", 50 + i},
                      {"fiftyTwoWeekHigh", ltp * 1.4},
                      {"fiftyTwoWeekLow", ltp * 0.7},
                      {"businessDate", "2026-12-17"},
                      {"updatedAt", "2026-12-17T09:15:00.000Z"}});
  }
  return nlohmann::json{{"stocks", stocks}, {"asOf", "2026-12-17T09:15:00.000Z"}}.dump();
}

}  // namespace veltaro::bench
