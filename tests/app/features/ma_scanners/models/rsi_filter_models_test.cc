// The RSI filter's records: lenient readers, the derived labels, the query's badge count and the
// parameters a scan sends.
#include "app/features/ma_scanners/models/rsi_filter_models.h"

#include <gtest/gtest.h>

namespace veltaro::rsi_filter {
namespace {

using nlohmann::json;

// Only objects with a non-blank symbol become rows, so six entries give two. A bare "XYZ" is not
// taken as a symbol.
TEST(RsiRecords, ScanRowsReadLeniently) {
  const auto r = RsiScanResponse::fromJson(json::parse(R"({
    "asOfDate": "2026-12-17", "live": "true", "total": "12.5",
    "results": [
      {"symbol": " abc ", "rsi": "41.5", "divergence": "NULL", "stale": 1,
       "volume": "2,500", "ltp": "12.5", "changePct": "%"},
      {"symbol": "   "}, {"rsi": 20}, "XYZ", 7,
      {"symbol": "DEF", "divergence": "none", "stale": true, "rsiChange": null}
    ]})"));
  ASSERT_TRUE(r.date.has_value());
  EXPECT_FALSE(r.live);               // only the JSON boolean true counts
  EXPECT_FALSE(r.total.has_value());  // "12.5" is no integer
  ASSERT_EQ(r.results.size(), 2u);
  const auto& abc = r.results[0];
  EXPECT_EQ(abc.symbol, "ABC");
  EXPECT_DOUBLE_EQ(abc.rsi, 41.5);
  EXPECT_FALSE(abc.divergence.has_value());
  // The number 1 does not count as true for this flag either.
  EXPECT_FALSE(abc.stale);
  EXPECT_FALSE(abc.volume.has_value());  // "2,500" does not parse
  // The same text "12.5" that is refused for the integer total is a good price, because each field
  // is parsed by its own type.
  EXPECT_DOUBLE_EQ(*abc.ltp, 12.5);
  EXPECT_FALSE(abc.changePct.has_value());
  const auto& def = r.results[1];
  // A missing RSI reads as 0 and not as unset, unlike the optional numbers around it, so a 0 here
  // can mean that no value was sent.
  EXPECT_DOUBLE_EQ(def.rsi, 0);
  EXPECT_EQ(def.divergence, "none");
  EXPECT_TRUE(def.stale);
  EXPECT_FALSE(def.rsiChange.has_value());
}

// The two tests differ in strictness. "Bullish_divergence" counts as a divergence but not as a
// bullish one, while "bullish_Divergence" fails both, so the casing of the second word decides
// whether there is a divergence at all.
TEST(RsiRecords, DivergenceTestsAreLetterCaseExact) {
  struct Case {
    json divergence;
    bool has, bullish;
  };
  const Case cases[] = {{"null", false, false},
                        {"", false, false},
                        {"none", false, false},
                        {"Bullish_divergence", true, false},
                        {"bullish_Divergence", false, false},
                        {"bullish_divergence", true, true},
                        {"bearish_divergence", true, false}};
  for (const auto& c : cases) {
    const auto row = RsiStockResult::fromJson({{"symbol", "A"}, {"divergence", c.divergence}});
    EXPECT_EQ(row.hasDivergence(), c.has) << c.divergence;
    EXPECT_EQ(row.isBullishDivergence(), c.bullish) << c.divergence;
  }
}

TEST(RsiRecords, EvidenceAndVolumeLabels) {
  auto row = RsiStockResult::fromJson({{"symbol", "A"},
                                       {"divergence", "bullish_divergence"},
                                       {"pricePct", -4.23},
                                       {"rsiDelta", 3.1}});
  // Both figures are shown with one decimal and a sign, so -4.23 becomes -4.2% and 3.1 becomes
  // +3.1.
  EXPECT_EQ(row.divergenceEvidence(), "Price -4.2%, RSI only +3.1");
  row.rsiDelta.reset();
  // The sentence quotes the RSI change, so without it there is no sentence, not one with a gap.
  EXPECT_FALSE(row.divergenceEvidence().has_value());
  row.rsiDelta = 0;
  row.divergence = "none";
  // A delta of 0 is a value, so what removes the sentence here is the divergence being "none".
  EXPECT_FALSE(row.divergenceEvidence().has_value());

  // The unit is picked from the raw volume before rounding: 99999 is below 100000, so it stays in
  // K, and 99.999 then rounds to "100.0K". One L is 100,000 and one Cr is 10,000,000, which makes
  // 25,000,000 "2.5Cr". Below 1000 the plain number is shown.
  const std::pair<double, const char*> volumes[] = {
      {100000, "1.0L"}, {99999, "100.0K"}, {25000000, "2.5Cr"}, {1500, "1.5K"}, {999, "999"}};
  for (auto [volume, label] : volumes) {
    row.volume = volume;
    EXPECT_EQ(row.volumeLabel(), label) << volume;
  }
  // Zero and negative volumes get no label, the same as an unset volume.
  for (double none : {0.0, -5.0}) {
    row.volume = none;
    EXPECT_FALSE(row.volumeLabel().has_value());
  }
}

TEST(RsiRecords, DiscoveryChoicesAndTheirDefaults) {
  const auto d = RsiDiscovery::fromJson(json::parse(R"({
    "periods": [14, "9", 21.7, "x", null],
    "timeframes": ["daily", "  ", " weekly", 5],
    "zones": [{"key": "oversold"}, {"key": "extreme", "min": "80"}, {"key": ""},
              {"key": "bullish_zone", "label": "Up", "min": 55}],
    "divergence": [{"key": "bullish", "label": "Bullish", "signal": "Price low, RSI higher",
                    "description": "x"}],
    "sectors": [{"slug": "banks"}, {"slug": "hydro", "displayName": "Hydro Power"}, {"x": 1}],
    "crossings": [{"key": "into_oversold", "label": "In"}, {"key": "odd", "label": ""}]
  })"));
  // Text digits are parsed and fractions cut, so "9" gives 9 and 21.7 gives 21; "x" and null are
  // dropped.
  EXPECT_EQ(d.periods, (std::vector<std::int64_t>{14, 9, 21}));
  // Trimming is used only to spot blank entries. " weekly" keeps its leading space, so it would
  // not equal "weekly" in a lookup.
  EXPECT_EQ(d.timeframes, (std::vector<std::string>{"daily", " weekly", "5"}));
  ASSERT_EQ(d.zones.size(), 3u);
  EXPECT_DOUBLE_EQ(d.zones[0].min, 0.0);
  // A known key supplies the bounds the server leaves out. The top is 29.999 so that a reading of
  // exactly 30 falls outside this zone, and the label rounds it to 30.
  EXPECT_DOUBLE_EQ(d.zones[0].max, 29.999);
  EXPECT_EQ(d.zones[0].rangeLabel(), "0 - 30");
  EXPECT_EQ(d.zones[0].friendlyName(), "Oversold");
  EXPECT_DOUBLE_EQ(d.zones[1].min, 80);
  // For an unknown key the missing upper bound falls back to 100, and the key itself serves as the
  // name.
  EXPECT_DOUBLE_EQ(d.zones[1].max, 100);
  EXPECT_EQ(d.zones[1].friendlyName(), "extreme");
  // A bound that was sent wins over the built-in one for the same key, while the unsent upper
  // bound still comes from the built-in zone.
  EXPECT_DOUBLE_EQ(d.zones[2].min, 55);
  EXPECT_DOUBLE_EQ(d.zones[2].max, 70);
  EXPECT_EQ(RsiZone::fromJson({{"key", "overbought"}}).rangeLabel(), "70 - 100");
  EXPECT_EQ(RsiZone::fromJson({{"key", "bearish_zone"}}).rangeLabel(), "30 - 50");
  // The sector without a slug is dropped, since the slug is what a scan sends. A missing display
  // name falls back to the slug.
  ASSERT_EQ(d.sectors.size(), 2u);
  EXPECT_EQ(d.sectors[0].displayName, "banks");
  EXPECT_EQ(d.divergences.at(0).signal, "Price low, RSI higher");
  // A known crossing uses its own short wording even though the server sent "In"; an unknown one
  // with an empty label shows its key.
  EXPECT_EQ(d.crossings[0].shortLabel(), "Dropped into oversold");
  EXPECT_EQ(d.crossings[1].shortLabel(), "odd");
  // The lookup returns a pointer into the discovery's own list, not a copy, so it is valid only
  // while that discovery lives unchanged.
  EXPECT_EQ(d.zoneByKey(std::string("extreme")), &d.zones[1]);
  EXPECT_EQ(d.zoneByKey(std::nullopt), nullptr);
  // Slugs are matched with exact letter case.
  EXPECT_EQ(d.sectorBySlug(std::string("Banks")), nullptr);
}

TEST(RsiRecords, LiveSummaryCounts) {
  auto s = RsiLiveSummary::fromJson(json::parse(R"({
    "zones": {"oversold": "7", "overbought": 3.9, "bearish_zone": "x"},
    "crossings": [1, 2], "divergence": {"bullish": 4, "bearish": "2"}})"));
  // A count that cannot be parsed becomes 0 but keeps its key, and 3.9 is cut to 3.
  EXPECT_EQ(s.zones, (std::map<std::string, std::int64_t>{
                         {"bearish_zone", 0}, {"overbought", 3}, {"oversold", 7}}));
  EXPECT_TRUE(s.crossings.empty());
  EXPECT_EQ(s.bullish, 4);
  EXPECT_EQ(s.bearish, 2);
  s = RsiLiveSummary::fromJson(json::parse(R"({"divergence": [1, 2]})"));
  EXPECT_EQ(s.bullish, 0);
  EXPECT_EQ(s.bearish, 0);
}

// The first half sets values that must not raise the count, including an empty crossing and a
// minimum volume of 0, which both mean unset. The second half then adds seven that do: range,
// divergence, crossing, volume, stale rows, and a period and timeframe other than the defaults 14
// and daily.
TEST(RsiQuery, AdvancedCountLeavesOutZoneSectorAndSort) {
  RsiScanQuery q;
  EXPECT_EQ(q.advancedCount(), 0);
  q.zoneKey = "overbought";
  q.sectorSlug = "banks";
  q.sort = RsiSort::turnover;
  q.crossingKey = "";
  q.minVolume = 0;
  EXPECT_EQ(q.advancedCount(), 0);
  q.useCustomRange = true;
  q.divergenceKey = "bullish";
  q.crossingKey = "into_oversold";
  q.minVolume = 10;
  q.includeStale = true;
  q.period = 9;
  q.timeframe = "weekly";
  EXPECT_EQ(q.advancedCount(), 7);
}

using Params = std::vector<std::pair<std::string, std::string>>;

TEST(RsiQuery, ParametersOfLiveAndHistoricalScans) {
  RsiScanQuery live;
  live.sort = RsiSort::rsiDesc;
  live.minVolume = 750.4;
  live.includeStale = true;
  // The volume is sent as a whole number, so 750.4 becomes 750, and the descending sort is written
  // with a leading minus.
  EXPECT_EQ(live.toQueryParameters(), (Params{{"period", "14"},
                                              {"timeframe", "daily"},
                                              {"zone", "oversold"},
                                              {"sort", "-rsi"},
                                              {"minVolume", "750"},
                                              {"includeStale", "1"}}));
  RsiScanQuery settled = live;
  settled.isLive = false;
  settled.crossingKey = "into_oversold";
  // A settled scan drops sort, minimum volume, stale rows and crossing even when they are set, so
  // a query can switch from live without being cleared first.
  EXPECT_EQ(settled.toQueryParameters(),
            (Params{{"period", "14"}, {"timeframe", "daily"}, {"zone", "oversold"}}));

  settled.crossingKey.reset();
  settled.zoneKey.reset();
  // With neither zone nor custom range a settled scan asks for the full 0 to 100 range explicitly.
  EXPECT_EQ(settled.toQueryParameters(),
            (Params{{"period", "14"}, {"timeframe", "daily"}, {"min", "0.00"}, {"max", "100.00"}}));

  RsiScanQuery custom;
  custom.useCustomRange = true;
  custom.min = 30;
  custom.max = 45.5;
  custom.divergenceKey = "bearish";
  custom.sectorSlug = "banks";
  custom.crossingKey = "into_oversold";
  // The default zone is still set in this query, but the custom range takes its place, so no zone
  // is sent. Bounds always carry two decimals.
  EXPECT_EQ(custom.toQueryParameters(), (Params{{"period", "14"},
                                                {"timeframe", "daily"},
                                                {"min", "30.00"},
                                                {"max", "45.50"},
                                                {"divergence", "bearish"},
                                                {"sector", "banks"},
                                                {"crossing", "into_oversold"},
                                                {"sort", "rsi"}}));

  // A live query whose only condition is a crossing sends no range or zone.
  RsiScanQuery crossing;
  crossing.zoneKey.reset();
  crossing.crossingKey = "out_of_oversold";
  EXPECT_EQ(crossing.toQueryParameters(), (Params{{"period", "14"},
                                                  {"timeframe", "daily"},
                                                  {"crossing", "out_of_oversold"},
                                                  {"sort", "rsi"}}));
}

}  // namespace
}  // namespace veltaro::rsi_filter
