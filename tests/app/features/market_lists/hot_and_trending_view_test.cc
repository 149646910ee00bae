// The hot-and-trending rows (volume units, change sign and colour, rank badges) and the trending
// page's rules (the nearest period, the customised test, the results title).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/features/market_lists/models/hot_trending_view.h"
#include "app/features/market_lists/models/trending_stocks_view.h"

namespace veltaro {
namespace {

TEST(HotTrendingView, VolumeUnitsAtTheirBounds) {
  // The unit is picked from the raw volume and the figure is rounded afterwards, so a value just
  // under a bound keeps the smaller unit: 9,999,999 / 100,000 = 99.99999 prints as "100.00 L", not
  // "1.00 Cr". Below 1,000 there is neither a unit nor decimals.
  const std::pair<std::int64_t, const char*> cases[] = {{12'345'678, "1.23 Cr"},
                                                        {10'000'000, "1.00 Cr"},
                                                        {9'999'999, "100.00 L"},
                                                        {250'000, "2.50 L"},
                                                        {99'999, "100.00 K"},
                                                        {1'000, "1.00 K"},
                                                        {999, "999"},
                                                        {0, "0"}};
  for (const auto& [volume, text] : cases) EXPECT_EQ(hotTrendingVolumeText(volume), text) << volume;
}

TEST(HotTrendingView, RowsCarryRankBadgeSignAndColour) {
  // Twelve entries are enough to reach all three badge bands: places 0 to 2, 3 to 9, and 10 and
  // 11.
  std::vector<RankingEntry> entries(12);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i].symbol = "S" + std::to_string(i);
    entries[i].transactions = 1000 - static_cast<std::int64_t>(i);
  }
  entries[0].percentChange = 0;
  entries[1].percentChange = -1.5;
  entries[2].percentChange = std::numeric_limits<double>::quiet_NaN();
  // 0.125 is exact in binary, so this is a true tie; rounding halves to even would give 0.12.
  entries[3].percentChange = 0.125;   // a half rounds away from zero
  // The sign and the loss come from the raw value, not from the rounded text, so -0.001 reads
  // "-0.00%" while an exact 0 reads "+0.00%" and counts as a gain.
  entries[4].percentChange = -0.001;  // keeps its sign at zero
  const auto rows = hotTrendingRows(entries);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0].rank, "1");
  EXPECT_EQ(rows[0].change, "+0.00%");
  EXPECT_TRUE(rows[0].gain);
  EXPECT_EQ(rows[1].change, "-1.50%");
  EXPECT_FALSE(rows[1].gain);
  EXPECT_FALSE(rows[2].gain);  // not a number counts as a loss
  EXPECT_EQ(rows[3].change, "+0.13%");
  EXPECT_EQ(rows[4].change, "-0.00%");
  EXPECT_FALSE(rows[4].gain);
  EXPECT_EQ(rows[5].trades, "995");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const HotRankBadge want = i < 3    ? HotRankBadge::top
                              : i < 10 ? HotRankBadge::listed
                                       : HotRankBadge::beyond;
    EXPECT_EQ(rows[i].badge, want) << i;
  }
}

TEST(TrendingStocksView, NearestPeriodPrefersTheShorterOnATie) {
  // 3 and 4, 15 and 16, 40 and 41 stand on either side of a switch to the next index. Day counts
  // of 0 and 500 still give an index in range, the first and the last.
  const std::pair<std::int64_t, int> cases[] = {{0, 0},  {1, 0},  {3, 0},  {4, 1},  {5, 1},
                                                {10, 2}, {15, 2}, {16, 3}, {40, 3}, {41, 4},
                                                {60, 4}, {61, 4}, {500, 4}};
  for (const auto& [days, index] : cases) EXPECT_EQ(trendingNearestPeriodIndex(days), index) << days;
}

TEST(TrendingStocksView, CustomisedByGateLimitOrFiltersButNotTheWindow) {
  // One state is carried through all the steps, so a value put back to its default matters as much
  // as a changed one: it leaves a single cause for the next expectation.
  TrendingState s;  // no discovery: the built-in defaults 10, 1000000, 50, 30
  EXPECT_FALSE(trendingIsCustomised(s));
  s.query.windowDays = 60;
  EXPECT_FALSE(trendingIsCustomised(s));
  // A preset's filters in another key order still match it.
  s.query.filters = {{"peMax", 25}, {"epsMin", 0.01}};
  EXPECT_FALSE(trendingIsCustomised(s));
  // One filter more than the preset has is enough to break the match.
  s.query.filters.push_back({"pbMax", 3});
  EXPECT_TRUE(trendingIsCustomised(s));
  s.query.filters = {{"epsMin", 0.01}};
  s.query.limit = 50;
  EXPECT_TRUE(trendingIsCustomised(s));
  s.query.limit = 30;
  // NaN equals nothing, itself included, so it can't pass for the default turnover.
  s.query.minTurnover = std::nan("");
  EXPECT_TRUE(trendingIsCustomised(s));
  s.query.minTurnover = 1000000;
  // With turnover back at its default, minTxns alone differs here. The same 10 stops counting as
  // customised below, once the discovery names 10 as its own default.
  s.query.minTxns = 10;
  EXPECT_TRUE(trendingIsCustomised(s));
  // The discovery's defaults are the measure once they came.
  s.discovery = TrendingDiscovery{.filterKeys = {}, .defaults = {.minTxns = 10}};
  EXPECT_FALSE(trendingIsCustomised(s));

  EXPECT_EQ(trendingResultsTitle(0), "NO MATCHES");
  EXPECT_EQ(trendingResultsTitle(30), "TOP 30");
}

}  // namespace
}  // namespace veltaro
