// The Bollinger scanner's records: lenient readers, echoed parameters, band limits, the query's
// equality and parameters, and the per-signal order of the rows.
#include "app/features/bollinger_scanner/models/bollinger_scanner_models.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veltaro::bollinger {
namespace {

using nlohmann::json;

// Of the four entries two survive: the one with an empty symbol and the bare number are dropped.
TEST(BollingerRecords, RowsReadLeniently) {
  const auto r = BollingerScanResponse::fromJson(json::parse(R"({
    "params": {"period": "14", "sector": "NULL"}, "period": 30, "multiplier": "2.5",
    "results": [
      {"symbol": "abc", "close": null, "ltp": "412.5", "crossedIntoBreakout": "true",
       "activeSignals": ["breakout", "", null, "  squeeze "], "previousPercentB": 0.82,
       "percentB": 1.05, "heldBars": "3", "since": "2026-12-10"},
      {"symbol": ""}, 4, {"activeSignals": "breakout", "symbol": "B"}
    ]})"));
  // "params" wins over the top level, so the period is 14 and not 30. The multiplier is missing
  // there and comes from the top level, and the proximity is in neither place and takes its
  // default. The text "NULL" counts as no sector.
  EXPECT_EQ(r.period, 14);
  EXPECT_DOUBLE_EQ(r.multiplier, 2.5);
  EXPECT_DOUBLE_EQ(r.proximity, 1.0);
  EXPECT_FALSE(r.sector.has_value());
  ASSERT_EQ(r.results.size(), 2u);
  const auto& abc = r.results[0];
  EXPECT_EQ(abc.symbol, "ABC");
  // A null close falls back to "ltp", here given as text.
  EXPECT_DOUBLE_EQ(abc.close, 412.5);
  // Flags are stricter than numbers: only a JSON true counts, not the text "true".
  EXPECT_FALSE(abc.crossedIntoBreakout);
  // Empty and null entries are skipped and the rest are trimmed.
  EXPECT_EQ(abc.activeSignals, (std::vector<std::string>{"breakout", "squeeze"}));
  EXPECT_EQ(abc.heldBars, 3);
  EXPECT_TRUE(abc.since.has_value());
  EXPECT_EQ(abc.percentBJourney(), "0.82 → 1.05");
  // A single string in place of a list gives no signals. This row has no price either, so its
  // close is 0, and without percentages there is no journey text.
  EXPECT_TRUE(r.results[1].activeSignals.empty());
  EXPECT_DOUBLE_EQ(r.results[1].close, 0);
  EXPECT_FALSE(r.results[1].percentBJourney().has_value());

  // Without "params" the top-level period is used, and without either it is 20. Results that are
  // not a list read as empty.
  EXPECT_EQ(BollingerScanResponse::fromJson({{"period", 30}}).period, 30);
  EXPECT_EQ(BollingerScanResponse::fromJson(json::object()).period, 20);
  EXPECT_TRUE(BollingerScanResponse::fromJson({{"results", json::object()}}).results.empty());
  // A history reads its parameters from "params" alone.
  EXPECT_EQ(BollingerSeriesResponse::fromJson({{"period", 14}}).period, 20);
}

// Counts accept numeric text and drop fractions, so 7.9 becomes 7, and unreadable text counts as
// 0.
TEST(BollingerRecords, CountsSignalsProximityAndSectors) {
  const auto summary = BollingerLiveSummary::fromJson(
      json::parse(R"({"signalCounts": {"breakout": "7", "squeeze": 7.9, "cross": "x"}})"));
  EXPECT_EQ(summary.signalCount("breakout"), 7);
  EXPECT_EQ(summary.signalCount("squeeze"), 7);
  EXPECT_EQ(summary.signalCount("cross"), 0);
  EXPECT_EQ(summary.signalCounts.front().first, "breakout");  // reply order

  const auto snapshot = BollingerSymbolSnapshot::fromJson(
      json::parse(R"({"signals": {"breakout": true, "squeeze": "true", "cross": false}})"));
  // A signal whose value is not a real boolean is left out altogether rather than stored as false.
  EXPECT_EQ(snapshot.signals,
            (std::vector<std::pair<std::string, bool>>{{"breakout", true}, {"cross", false}}));

  // Unreadable entries are dropped one by one, while an empty list brings back the four default
  // choices.
  EXPECT_EQ(BollingerProximityConfig::fromJson(json::parse(R"({"allowed": ["0.5", "x"]})")).allowed,
            (std::vector<double>{0.5}));
  EXPECT_EQ(BollingerProximityConfig::fromJson(json::parse(R"({"allowed": []})")).allowed,
            (std::vector<double>{0.5, 1.0, 2.0, 3.0}));

  const auto d = BollingerDiscovery::fromJson(json::parse(R"({
    "sectors": ["Finance", {"slug": "hydro", "metadataSector": "Hydro Power"}, {"slug": "x"}, ""],
    "bandSettings": {"standard": {"period": "14", "multiplier": 2.5}, "custom": {"period": 3}}})"));
  // The empty name is dropped, leaving three. A plain string fills all three fields of its sector.
  // An object keeps its slug and uses "metadataSector" for the other two, or the slug again where
  // that is missing.
  ASSERT_EQ(d.sectors.size(), 3u);
  EXPECT_EQ(d.sectors[0], (BollingerSector{"Finance", "Finance", "Finance"}));
  EXPECT_EQ(d.sectors[1], (BollingerSector{"hydro", "Hydro Power", "Hydro Power"}));
  EXPECT_EQ(d.sectors[2], (BollingerSector{"x", "x", "x"}));
  // Either the sector's value or its slug finds it. The pointer leads into `d.sectors`, so it is
  // good only while that list is unchanged.
  EXPECT_EQ(d.sectorByValue("Hydro Power"), &d.sectors[1]);
  EXPECT_EQ(d.sectorByValue("hydro"), &d.sectors[1]);
  EXPECT_EQ(d.bandSettings.standardPeriod, 14);
  EXPECT_EQ(d.bandSettings.maxPeriod, 200);
  EXPECT_EQ(d.bandSettings.standardLabel(), "14 · 2.5σ");
  // The multiplier is compared with a small tolerance: a difference of 0.00004 is still standard,
  // 0.1 is not.
  EXPECT_TRUE(d.bandSettings.isStandard(14, 2.50004));
  EXPECT_FALSE(d.bandSettings.isStandard(14, 2.6));
}

// Two queries that differ only in `minHoldDays` are equal under ==, so code that must notice a
// changed hold length has to use `sameScan`. A different sort breaks equality.
TEST(BollingerQuery, EqualityLeavesOutTheHoldLength) {
  BollingerScanQuery a, b;
  b.minHoldDays = 3;
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a.sameScan(b));
  b.sort = "newest";
  EXPECT_NE(a, b);
}

using Params = std::vector<std::pair<std::string, std::string>>;

// A live scan sends the crossing but not its sort. A historical one sends sort and hold length
// instead and leaves the crossing out. The lists are compared as vectors, so the order of the
// parameters matters as well.
TEST(BollingerQuery, ParametersOfLiveAndHistoricalScans) {
  BollingerScanQuery live;
  live.crossingKey = "into_breakout";
  live.sort = "newest";
  live.sector = "Finance";
  EXPECT_EQ(live.toQueryParameters(), (Params{{"signal", "breakout"},
                                              {"timeframe", "1D"},
                                              {"period", "20"},
                                              {"multiplier", "2.0"},
                                              {"proximity", "1.0"},
                                              {"sector", "Finance"},
                                              {"crossing", "into_breakout"}}));
  BollingerScanQuery settled;
  settled.isLive = false;
  settled.sort = "newest";
  settled.minHoldDays = 3;
  settled.crossingKey = "into_breakout";
  settled.proximity = 0.5;
  const Params base{{"signal", "breakout"},
                    {"timeframe", "1D"},
                    {"period", "20"},
                    {"multiplier", "2.0"},
                    {"proximity", "0.5"}};
  Params expected = base;
  expected.insert(expected.end(), {{"sort", "newest"}, {"minHoldDays", "3"}});
  EXPECT_EQ(settled.toQueryParameters(), expected);
  settled.signalKey = "bullish";
  expected = base;
  expected[0].second = "bullish";
  expected.emplace_back("sort", "newest");
  // The hold length is still 3, but it is not sent for "bullish".
  EXPECT_EQ(settled.toQueryParameters(), expected);
  settled.signalKey = "oversold";
  settled.minHoldDays = 1;
  settled.sort = "-percentB";  // a live order
  expected = base;
  expected[0].second = "oversold";
  // A hold of 1 and a live sort order add nothing, so only the base parameters remain.
  EXPECT_EQ(settled.toQueryParameters(), expected);
}

std::vector<std::string> symbolsOf(const std::vector<BollingerStockResult>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.symbol);
  return out;
}

// Squeeze sorts by rising width: 0.02, 0.05, 0.10. Breakout and bullish sort by falling percentB,
// bearish and oversold by rising percentB, and cross by symbol. Row A has no usable numbers and
// comes last in both directions. NaN compares false with everything, so it needs separate handling
// to keep the ordering valid for a sort.
TEST(BollingerQuery, RowsAreOrderedForTheirSignal) {
  const std::vector<BollingerStockResult> rows = {
      {.symbol = "C", .percentB = 0.4, .width = 0.10},
      {.symbol = "A", .percentB = std::nan(""), .width = std::nan("")},
      {.symbol = "B", .percentB = 1.2, .width = 0.02},
      {.symbol = "D", .percentB = -0.3, .width = 0.05},
  };
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"squeeze", {"B", "D", "C", "A"}},  {"breakout", {"B", "C", "D", "A"}},
      {"bullish", {"B", "C", "D", "A"}},  {"bearish", {"D", "C", "B", "A"}},
      {"oversold", {"D", "C", "B", "A"}}, {"cross", {"A", "B", "C", "D"}},
  };
  for (const auto& [signal, order] : cases) {
    // Each signal starts from the unsorted rows, so no case profits from the order left by the one
    // before.
    auto sorted = rows;
    sortForSignal(sorted, signal);
    EXPECT_EQ(symbolsOf(sorted), order) << signal;
  }
}

// Only a zero fraction is removed; the zero in 20 belongs to the whole number and stays.
TEST(BollingerQuery, TrimmedDecimals) {
  EXPECT_EQ(trimDecimal(2.0), "2");
  EXPECT_EQ(trimDecimal(20.0), "20");
  EXPECT_EQ(trimDecimal(2.5), "2.5");
  EXPECT_EQ(trimDecimal(0.5), "0.5");
}

}  // namespace
}  // namespace veltaro::bollinger
