// Where the smart-money chart puts its parts: the plot and price scale, how far overlay items
// widen it, the reveal of candles, zig-zag and markers, and dates that match no candle.
#include "app/features/smc/models/smc_chart_layout.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

Day day(int i) {
  return std::chrono::sys_days(std::chrono::year{2024} / 1 / 1) + std::chrono::days{i};
}

std::vector<OhlcPoint> flat(int n, double price = 100) {
  std::vector<OhlcPoint> out;
  for (int i = 0; i < n; ++i) {
    out.push_back({.date = day(i), .open = price, .high = price, .low = price, .close = price});
  }
  return out;
}

TEST(SmcChartLayout, NothingWithoutBarsOrRoom) {
  EXPECT_TRUE(smcChartLayout({}, {}, 1, 400, 220).empty);
  EXPECT_TRUE(smcChartLayout(flat(5), {}, 1, 46, 220).empty);
  EXPECT_TRUE(smcChartLayout(flat(5), {}, 1, 400, 24).empty);
  EXPECT_FALSE(smcChartLayout(flat(5), {}, 1, 47, 25).empty);
  OhlcSeries s{.points = flat(3)};
  s.points[1].close.reset();
  EXPECT_EQ(smcCompleteBars(s).size(), 2u);
}

TEST(SmcChartLayout, ScaleAndWidening) {
  // A flat series spans 100 to 101 before the 8 % margin.
  const auto l = smcChartLayout(flat(10), {}, 1, 446, 224);
  EXPECT_DOUBLE_EQ(l.minPrice, 100 - 0.08);
  EXPECT_DOUBLE_EQ(l.maxPrice, 101 + 0.08);
  ASSERT_EQ(l.grid.size(), 4u);
  EXPECT_DOUBLE_EQ(l.grid[0].y, 10 + 200);  // bottom edge
  EXPECT_DOUBLE_EQ(l.grid[3].y, 10);        // top edge
  EXPECT_EQ(l.grid[0].label, "99.9");

  // A band far above widens the scale by 35 % of the candle range at most, and is clipped.
  std::vector<OhlcPoint> bars = flat(10);
  bars[0].low = 90;
  bars[1].high = 110;
  SmcChartOverlay o;
  o.zones.push_back({.low = 105, .high = 600});
  o.markers.push_back({.date = day(0), .price = 5000});
  const auto w = smcChartLayout(bars, o, 1, 446, 224);
  const double max = 110 + 20 * 0.35, min = 90;
  EXPECT_DOUBLE_EQ(w.maxPrice, max + (max - min) * 0.08);
  EXPECT_DOUBLE_EQ(w.minPrice, min - (max - min) * 0.08);
  ASSERT_EQ(w.bands.size(), 1u);
  EXPECT_DOUBLE_EQ(w.bands[0].top, 10);
  EXPECT_GT(w.bands[0].bottom, 10);
  ASSERT_EQ(w.marks.size(), 1u);
  EXPECT_DOUBLE_EQ(w.marks[0].centre.y, 10);  // markers neither widen nor leave the plot
}

TEST(SmcChartLayout, RevealFromNothingToWhole) {
  std::vector<OhlcPoint> bars;
  for (int i = 0; i < 90; ++i) {
    const double p = 100 + i % 7;
    bars.push_back({.date = day(i), .open = p, .high = p + 2, .low = p - 2, .close = p + 1});
  }
  SmcChartOverlay o;
  o.lines.push_back({.price = 104, .label = "BOS  104", .emphasis = true});
  o.zones.push_back({.low = 101, .high = 102, .label = "RBR"});
  o.zigZag = SmcChartZigZag{.points = {{day(3), 98}, {day(40), 108}, {day(80), 99}}};
  o.markers.push_back({.date = day(60), .price = 104, .bearish = true});
  o.markers.push_back({.date = day(200), .price = 104});  // no such candle

  const auto zero = smcChartLayout(bars, o, 0, 500, 220);
  EXPECT_EQ(zero.grid.size(), 4u);
  EXPECT_TRUE(zero.candles.empty());
  EXPECT_TRUE(zero.zigZagPath.empty());
  EXPECT_EQ(zero.dotOpacity, 0);
  EXPECT_TRUE(zero.marks.empty());
  EXPECT_EQ(zero.bands[0].fillOpacity, 0);
  EXPECT_EQ(zero.levels[0].opacity, 0);

  const auto mid = smcChartLayout(bars, o, 0.55, 500, 220);
  EXPECT_TRUE(mid.marks.empty());
  EXPECT_GT(mid.candles.size(), 0u);
  EXPECT_LT(mid.candles.size(), 90u);
  EXPECT_LT(smcCandleReveal(60, 90, 0.55), 1.0);

  const auto full = smcChartLayout(bars, o, 1, 500, 220);
  ASSERT_EQ(full.candles.size(), 90u);
  const double slot = (500 - 46) / 90.0;
  EXPECT_DOUBLE_EQ(full.candles[0].x, slot / 2);
  EXPECT_DOUBLE_EQ(full.candles[0].bodyWidth, 0.62 * slot);
  const auto y = [&](double p) {
    return (1 - (p - full.minPrice) / (full.maxPrice - full.minPrice)) * 196 + 10;
  };
  EXPECT_NEAR(full.candles[0].wickTop, y(102), 1e-9);
  EXPECT_NEAR(full.candles[0].wickBottom, y(98), 1e-9);
  EXPECT_NEAR(full.candles[0].bodyTop, y(101), 1e-9);
  EXPECT_NEAR(full.candles[0].bodyBottom, y(100), 1e-9);
  ASSERT_EQ(full.zigZagPath.size(), 3u);  // the whole length
  ASSERT_EQ(full.marks.size(), 1u);       // the marker on no candle is left out
  EXPECT_DOUBLE_EQ(full.marks[0].apex.y, full.marks[0].centre.y - 4);  // bearish points down
  EXPECT_DOUBLE_EQ(full.marks[0].baseLeft.y, full.marks[0].centre.y - 16);
  EXPECT_DOUBLE_EQ(full.levels[0].width, 1.6);
  ASSERT_TRUE(full.levels[0].tag);
  EXPECT_DOUBLE_EQ(full.levels[0].tag->at.y, full.levels[0].y - 14);

  // Half way the zig-zag is drawn to half its length, ending between two points.
  const auto half = smcChartLayout(bars, o, 0.5, 500, 220);
  EXPECT_GE(half.zigZagPath.size(), 2u);
  EXPECT_LT(half.zigZagPath.back().x, full.zigZagPath.back().x);
}

TEST(SmcChartLayout, DatesPlaceOnTheFirstMatchingCandle) {
  std::vector<OhlcPoint> bars = flat(4);
  bars[2].date = bars[1].date;
  SmcChartOverlay o;
  o.markers.push_back({.date = day(1), .price = 100});
  const auto l = smcChartLayout(bars, o, 1, 446, 224);
  ASSERT_EQ(l.marks.size(), 1u);
  EXPECT_DOUBLE_EQ(l.marks[0].centre.x, 100 * 1.5);
  // Only one swing date among the candles: no path.
  o.zigZag = SmcChartZigZag{.points = {{day(0), 100}, {day(50), 101}}};
  EXPECT_TRUE(smcChartLayout(bars, o, 1, 446, 224).zigZagPath.empty());
}

}  // namespace
}  // namespace veltaro
