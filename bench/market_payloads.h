/*
 * Builds made-up stock data for the benchmarks, either as a JSON text or as a vector of
 * StockModel. Both builders draw no random numbers and derive each value from the stock's index,
 * so repeated runs measure the same work. The two use separate formulas, so SYM5 has different
 * prices and sectors in each.
 */
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/features/stock/models/stock_model.h"

namespace veltaro::bench {

// A "live-stocks" style payload with `count` stocks of the fields the backend sends.
inline std::string stockListJson(int count) {
  // Starting from an explicit array keeps "stocks" a JSON list, [] rather than null, when `count`
  // is 0.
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

// A market of `count` stocks over twelve sectors (sub-indices 51 to 62), prices moved by `tick`;
// three in four carry a dividend.
inline std::vector<StockModel> sampleMarket(int count, int tick) {
  // The order matters: a name's place plus 51 is its sub-index. Hydro Power, at place 1, gets 52,
  // the number market_lists_bench picks its sector page by.
  static const char* kSectors[] = {
      "Commercial Banks",   "Hydro Power", "Microfinance",       "Life Insurance",
      "Development Banks",  "Finance",     "Non Life Insurance", "Manufacturing And Processing",
      "Hotels And Tourism", "Investment",  "Tradings",           "Others"};
  std::vector<StockModel> stocks;
  stocks.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    StockModel s;
    s.symbol = "SYM" + std::to_string(i);
    s.companyName = "Company " + std::to_string(i) + " Limited";
    s.sectorName = kSectors[i % 12];
    s.subIndexId = 51 + i % 12;
    // Stays within 100 to 999, so the division for changePercent never meets a zero.
    s.previousClose = 100 + (i * 37) % 900;
    // Moves the price by -10 % to +9.9 %. For stock 0 at tick 1, 13 - 100 = -87 gives 100 * 0.913
    // = 91.3; tick 2 gives 92.6, so successive lists differ.
    s.ltp = s.previousClose * (1 + (((i + tick) * 13) % 200 - 100) / 1000.0);
    s.change = s.ltp - s.previousClose;
    s.changePercent = s.change / s.previousClose * 100;
    s.highPrice = s.ltp * 1.01;
    s.lowPrice = s.ltp * 0.99;
    s.totalTradeQuantity = 100 + (i * 7919 + tick) % 50000;
    s.totalTradeValue = static_cast<double>(s.totalTradeQuantity) * s.ltp;
    s.totalTrades = 10 + (i * 31) % 900;
    // Every fourth stock, from 0 on, keeps the model's default; stock 3 gets 51 % 40 + 0.5 = 11.5.
    if (i % 4 != 0) s.dividendPercent = (i * 17) % 40 + 0.5;
    stocks.push_back(std::move(s));
  }
  return stocks;
}

}  // namespace veltaro::bench
