// The sample backend's breakout scanner: each kind's discovery and scan answer with every
// signal type of the kind, rows of the shape the app reads, and the codes the app knows for bad
// parameters; the scans a rule strategy sends find stocks.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

struct DowReply {
  int status = 0;
  json body;
};

DowReply dowGet(const test::SampleBackend& backend, const std::string& path) {
  httplib::Client client(backend.host(), backend.port());
  client.set_read_timeout(60, 0);
  auto res = client.Get(path.c_str());
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

TEST(SampleBackendDow, EveryKindAnswersWithItsSignalTypesAndRuleScansFindStocks) {
  test::SampleBackend backend({"--market", "closed"});
  const DowReply list = dowGet(backend, "/api/dow/range/list");
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(list.body["defaults"]["sort"], "width");
  EXPECT_FALSE(list.body["sectors"].empty());

  const std::pair<std::string, std::vector<std::string>> kinds[] = {
      {"/api/dow", {"breakout", "breakdown", "nearResistance", "nearSupport"}},
      {"/api/dow/swing", {"brokeSwingHigh", "brokeSwingLow", "nearSwingHigh", "nearSwingLow"}},
      {"/api/dow/trendline",
       {"breaksResistance", "breaksSupport", "nearResistance", "nearSupport"}},
      {"/api/dow/range",
       {"breakoutZone", "breakdownZone", "breakoutLongZone", "breakdownLongZone"}}};
  std::size_t rows = 0;
  for (const auto& [path, types] : kinds) {
    const DowReply scan = dowGet(backend, path + "/scan?breakoutWithinDays=5");
    ASSERT_EQ(scan.status, 200) << path;
    for (const std::string& type : types) {
      ASSERT_TRUE(scan.body["counts"].contains(type)) << path << " " << type;
      for (const json& row : scan.body["lists"][type]) {
        EXPECT_EQ(row["kind"], type);
        EXPECT_TRUE(row["symbol"].is_string());
        ++rows;
      }
    }
  }
  EXPECT_GT(rows, 0u);
  EXPECT_EQ(dowGet(backend, "/api/dow/scan?sort=nonsense").body["message"], "invalid_sort");
  EXPECT_EQ(dowGet(backend, "/api/dow/scan?sector=nowhere").body["message"], "invalid_sector");

  for (const char* rule : {"/api/macd/scan?timeframe=daily&signal=bullish",
                           "/api/macd/scan?timeframe=daily&signal=bearish",
                           "/api/fundamental/scan?peMax=20.0&limit=400"}) {
    const DowReply r = dowGet(backend, rule);
    ASSERT_EQ(r.status, 200) << rule;
    EXPECT_FALSE(r.body["results"].empty()) << rule;
  }
}

TEST(SampleBackendDow, TrendlineSortsBySlopeAndPriceAndScansAsOfADay) {
  test::SampleBackend backend({"--market", "closed"});
  for (const char* sort : {"slope", "ltp"}) {
    const DowReply r =
        dowGet(backend, std::string("/api/dow/trendline/scan?breakoutWithinDays=10&sort=") + sort +
                            "&direction=asc");
    ASSERT_EQ(r.status, 200) << sort;
    const char* key = std::string(sort) == "slope" ? "slopePerBar" : "ltp";
    for (const auto& [type, rows] : r.body["lists"].items()) {
      for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_LE(rows[i - 1][key].get<double>(), rows[i][key].get<double>()) << sort << type;
      }
    }
  }
  EXPECT_EQ(dowGet(backend, "/api/dow/swing/scan?sort=slope").body["message"], "invalid_sort");

  // Twenty days back: the scan answers for the last session on or before that day.
  const DowReply latest = dowGet(backend, "/api/dow/trendline/scan");
  ASSERT_EQ(latest.status, 200);
  const std::string today = latest.body["date"];
  int y = 0;
  unsigned m = 0, d = 0;
  ASSERT_EQ(std::sscanf(today.c_str(), "%d-%u-%u", &y, &m, &d), 3);
  const std::chrono::year_month_day back{std::chrono::sys_days{std::chrono::year{y} / m / d} -
                                         std::chrono::days{20}};
  char asked[16];
  std::snprintf(asked, sizeof asked, "%04d-%02u-%02u", static_cast<int>(back.year()),
                static_cast<unsigned>(back.month()), static_cast<unsigned>(back.day()));
  const DowReply early = dowGet(backend, std::string("/api/dow/trendline/scan?date=") + asked);
  ASSERT_EQ(early.status, 200);
  EXPECT_EQ(early.body["requestedDate"], asked);
  EXPECT_LE(early.body["date"].get<std::string>(), std::string(asked));
  EXPECT_GT(early.body["date"].get<std::string>(), std::string(asked).substr(0, 4));
  EXPECT_EQ(dowGet(backend, "/api/dow/trendline/scan?date=soon").body["message"], "invalid_date");
}

// While the market is open, each row's price and change are the market's own: a stock that has
// not traded yet today stands at its previous close, unchanged, not at yesterday's move.
TEST(SampleBackendDow, RowsCarryTheMarketsPriceAndChange) {
  test::SampleBackend backend({"--market", "open", "--replay-speed", "1"});
  auto quotes = [&] {
    std::map<std::string, std::pair<double, double>> out;
    const DowReply stocks = dowGet(backend, "/api/stocks");
    for (const json& s : stocks.body["stocks"]) {
      out[s["symbol"]] = {s["lastTradedPrice"], s["percentageChange"]};
    }
    return out;
  };
  std::size_t rows = 0, unchanged = 0;
  for (const char* path : {"/api/dow", "/api/dow/swing", "/api/dow/trendline", "/api/dow/range"}) {
    const auto before = quotes();
    const DowReply scan = dowGet(backend, std::string(path) + "/scan?breakoutWithinDays=5");
    const auto after = quotes();
    ASSERT_EQ(scan.status, 200) << path;
    for (const auto& [type, list] : scan.body["lists"].items()) {
      for (const json& row : list) {
        const std::string symbol = row["symbol"];
        const std::pair<double, double> shown{row["ltp"], row["changePct"]};
        // A trade between the two looks may move the stock: either look will do.
        EXPECT_TRUE(shown == before.at(symbol) || shown == after.at(symbol))
            << path << " " << symbol << " " << shown.first << " " << shown.second;
        ++rows;
        if (shown.second == 0) ++unchanged;
      }
    }
  }
  EXPECT_GT(rows, 0u);
  EXPECT_GT(unchanged, 0u);  // the session has just begun: most stocks have not traded
}

}  // namespace
}  // namespace veltaro
