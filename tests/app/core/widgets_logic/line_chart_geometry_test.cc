#include "app/core/widgets_logic/line_chart_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace veltaro {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<ChartPoint> series(std::initializer_list<double> ys) {
  std::vector<ChartPoint> out;
  double x = 0;
  for (double y : ys) out.push_back({x++, y});
  return out;
}

TEST(LineChartBounds, AutomaticAndGivenBounds) {
  struct Case {
    std::vector<ChartPoint> points;
    std::optional<double> minY, maxY;
    double low, high, interval;
  };
  const Case cases[] = {
      {series({100, 150, 200}), {}, {}, 95, 205, 27.5},
      {series({2, 10}), {}, {}, 1.6, 10.4, 2.2},
      {series({50, 50}), {}, {}, 50, 50.5, 0.125},
      {series({0, 0}), {}, {}, 0, 0, 5},  // flat at zero: the fallback interval
      {series({100, 150, 200}), 10, 20, 10, 20, 2.5},
      {{}, {}, {}, 0, 100, 25},
      {series({-5, -3}), {}, {}, 0, -2.9, 5},             // all negative: low stays 0, clipped
      {series({10, kNaN, 20}), {}, {}, 9.5, 20.5, 2.75},  // a gap does not count
  };
  for (const auto& c : cases) {
    auto b = computeLineChartBounds(c.points, c.minY, c.maxY, 5);
    EXPECT_NEAR(b.low, c.low, 1e-9);
    EXPECT_NEAR(b.high, c.high, 1e-9);
    EXPECT_NEAR(b.interval, c.interval, 1e-9);
  }
  auto b = computeLineChartBounds({{3, 1}, {-2, 4}, {7, 2}}, {}, {}, 5);
  EXPECT_EQ(b.minX, -2);
  EXPECT_EQ(b.maxX, 7);
}

TEST(LineChartBounds, TicksLabelsAndTooltip) {
  EXPECT_EQ(chartTicks(95, 205, 27.5), (std::vector<double>{95, 122.5, 150, 177.5, 205}));
  EXPECT_EQ(chartTicks(0, 10, 4), (std::vector<double>{0, 4, 8, 10}));  // both ends shown
  EXPECT_EQ(chartTicks(0, 0, 5), (std::vector<double>{0}));
  EXPECT_EQ(defaultValueLabel(122.5), "122");
  EXPECT_EQ(defaultValueLabel(-3.9), "-3");
  EXPECT_EQ(defaultValueLabel(-0.4), "0");
  EXPECT_EQ(defaultTooltipText(1234.5), "1234.50");

  // A grid finer than 1 keeps the decimals that tell its lines apart, still cut toward zero.
  struct Case {
    double value, step;
    const char* label;
  };
  for (const Case& c :
       {Case{2793.6, 0.775, "2793.6"}, Case{2792.19, 0.1, "2792.1"}, Case{-3.99, 0.05, "-3.99"},
        Case{-0.004, 0.5, "0.0"}, Case{122.5, 25, "122"}, Case{122.5, 0, "122"}}) {
    EXPECT_EQ(defaultValueLabel(c.value, c.step), c.label) << c.value << " step " << c.step;
  }
  // The home chart of a quiet day: a 3-point range on five lines, every label different.
  const auto day = computeLineChartBounds({{0, 2792.2}, {1, 2795.0}, {2, 2793.1}}, {}, {}, 5);
  std::set<std::string> labels;
  const auto ticks = chartTicks(day.low, day.high, day.interval);
  for (double v : ticks) labels.insert(defaultValueLabel(v, day.interval));
  EXPECT_EQ(labels.size(), ticks.size());

  // Time labels under the axis: the one before the newest gives way when they would touch; the
  // ends stay inside the chart.
  using Spans = std::vector<std::pair<double, double>>;
  using Placed = std::vector<std::optional<double>>;
  EXPECT_EQ(placeBottomLabels(Spans{{10, 50}, {400, 50}, {760, 50}, {800, 50}}, 36, 810, 6),
            (Placed{36.0, 375.0, std::nullopt, 760.0}));
  EXPECT_EQ(placeBottomLabels(Spans{{100, 50}, {200, 0}, {300, 50}}, 0, 400, 6),
            (Placed{75.0, std::nullopt, 275.0}));  // an empty label takes no room

  // A time read twice in a row is written once, at its latest place, even with an empty label
  // between; a text that comes back after another one stays.
  std::vector<std::string> texts{"10:49", "10:53", "", "10:53", "10:49", "10:49"};
  blankRepeatedLabels(texts);
  EXPECT_EQ(texts, (std::vector<std::string>{"10:49", "", "", "10:53", "", "10:49"}));

  auto two = splitTooltip("05 Mar 2025\nRs 1,234");
  EXPECT_EQ(two.main, "Rs 1,234");
  EXPECT_EQ(two.caption, "05 Mar 2025");
  auto one = splitTooltip("Rs 1,234");
  EXPECT_EQ(one.main, "Rs 1,234");
  EXPECT_EQ(one.caption, "");
}

TEST(LineChartBounds, SameSeriesNeverMatchesAGap) {
  auto a = series({1, 2, 3});
  EXPECT_TRUE(sameSeries(a, series({1, 2, 3})));
  EXPECT_FALSE(sameSeries(a, series({1, 2})));
  EXPECT_FALSE(sameSeries(a, series({1, 2, 4})));
  EXPECT_FALSE(sameSeries(series({1, kNaN}), series({1, kNaN})));
}

TEST(LineChartBounds, TouchedPointWithinTenPixels) {
  auto pts = series({1, 2, kNaN, 4, 5});  // x 0..4
  auto b = computeLineChartBounds(pts, {}, {}, 5);
  ChartRect plot = plotRect(440, 230);  // plot 400 wide: 100 px per x step
  EXPECT_EQ(plot.left, 40);
  EXPECT_EQ(plot.height, 200);
  EXPECT_EQ(touchedPoint(pts, b, plot, 40 + 105), 1u);
  EXPECT_FALSE(touchedPoint(pts, b, plot, 40 + 150));  // too far from any point
  EXPECT_FALSE(touchedPoint(pts, b, plot, 40 + 200));  // the gap is not a point
  EXPECT_EQ(touchedPoint(pts, b, plot, 40 + 391), 4u);
}

TEST(LineChartBounds, KiteAnchor) {
  auto one = series({5});
  EXPECT_FALSE(kiteAnchor(one, computeLineChartBounds(one, {}, {}, 5)));

  std::vector<ChartPoint> sameX = {{1, 5}, {1, 6}};
  EXPECT_FALSE(kiteAnchor(sameX, computeLineChartBounds(sameX, {}, {}, 5)));

  std::vector<ChartPoint> two = {{2, 10}, {0, 20}};
  auto b = computeLineChartBounds(two, 0, 20, 5);
  auto k = kiteAnchor(two, b);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->anchor, (NormalisedPoint{1, 0.5}));  // the larger x, not the last in the list
  EXPECT_EQ(k->points.size(), 2u);

  std::vector<ChartPoint> gapAtTip = {{0, 1}, {1, kNaN}};
  EXPECT_FALSE(kiteAnchor(gapAtTip, computeLineChartBounds(gapAtTip, 0, 2, 5)));
  std::vector<ChartPoint> gapInside = {{0, 1}, {1, kNaN}, {2, 2}};
  auto g = kiteAnchor(gapInside, computeLineChartBounds(gapInside, 0, 2, 5));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->points.size(), 2u);
}

// A price label 14 px high is left out where a tag (its height and 3 px more each way) would
// touch it: up to 17 px from a tag's middle, whichever tag, none for a tag not drawn.
TEST(LineChartBounds, APriceLabelStandsClearOfThePriceTags) {
  struct Case {
    double y, tag, otherTag;
    bool clear;
  };
  const Case cases[] = {
      {100, 100, kNaN, false},  {100, 116.9, kNaN, false}, {100, 117, kNaN, true},
      {100, 83.5, kNaN, false}, {100, kNaN, kNaN, true},   {100, 200, 95, false},
      {100, kNaN, 150, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(clearOfPriceTags(c.y, 14, {c.tag, c.otherTag}), c.clear) << c.y << " " << c.tag;
}

}  // namespace
}  // namespace veltaro
