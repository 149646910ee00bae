// The strong-trend charts' geometry: the run preview's scale, time axis and progress, and the
// candle chart's bars, animation steps, swing mapping, path rule, tag placement and scale
// labels.
#include "app/features/trend_scanners/models/swing_run_geometry.h"

#include <gtest/gtest.h>

#include "app/core/layout/screen_layout.h"

namespace veltaro::strong_trend {
namespace {

using nlohmann::json;

StrongPivot pivot(const std::string& date, double price) {
  return StrongPivot{json{{"date", date}, {"price", price}}};
}

OhlcPoint bar(const std::string& date, double o, double h, double l, double c) {
  return OhlcPoint{.date = *parseIsoDay(date), .open = o, .high = h, .low = l, .close = c};
}

TEST(SwingRunGeometryTest, PreviewScaleAxisAndProgress) {
  const std::vector<StrongPivot> highs{pivot("2025-01-06", 100), pivot("2025-02-03", 110)};
  const std::vector<StrongPivot> lows{pivot("2025-01-20", 90), pivot("2025-02-17", 95)};
  const auto legs = runPreviewLegs(highs, lows, 88, 24, 1);
  ASSERT_EQ(legs.size(), 2u);
  // Lows first, faded dots smaller.
  EXPECT_FALSE(legs[0].high);
  EXPECT_DOUBLE_EQ(legs[0].dotRadius, 2.6);
  EXPECT_DOUBLE_EQ(legs[1].dotRadius, 3.0);
  // The earliest date at x = 0, the latest at the right edge; prices padded by 16 %.
  EXPECT_DOUBLE_EQ(legs[1].points[0].x, 0);
  EXPECT_DOUBLE_EQ(legs[0].points[1].x, 88);
  const double lo = 90 - 20 * 0.16, hi = 110 + 20 * 0.16;
  EXPECT_NEAR(legs[1].points[1].y, 24 * (1 - (110 - lo) / (hi - lo)), 1e-9);
  EXPECT_EQ(legs[1].shown, 2u);

  // Progress 0 still shows the first point of each leg.
  for (const auto& leg : runPreviewLegs(highs, lows, 88, 24, 0)) EXPECT_EQ(leg.shown, 1u);
  EXPECT_EQ(runPreviewLegs(highs, lows, 88, 24, 0.5)[0].shown, 1u);

  // Highs alone draw one leg; flat prices sit in the middle; undatable pivots draw nothing.
  const auto flat =
      runPreviewLegs({pivot("2025-01-06", 50), pivot("2025-01-09", 50)}, {}, 88, 24, 1);
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_TRUE(flat[0].high);
  EXPECT_DOUBLE_EQ(flat[0].points[0].y, 12);
  EXPECT_TRUE(runPreviewLegs({pivot("soon", 10)}, {pivot("", 9)}, 88, 24, 1).empty());
  EXPECT_TRUE(runPreviewLegs({}, {}, 88, 24, 1).empty());
  // An undatable pivot among dated ones sits at the left edge.
  EXPECT_DOUBLE_EQ(runPreviewLegs({pivot("2025-01-06", 1), pivot("x", 2), pivot("2025-01-09", 3)},
                                  {}, 90, 20, 1)[0]
                       .points[1]
                       .x,
                   0);
}

TEST(SwingRunGeometryTest, CandleScaleStepsAndLabels) {
  std::vector<OhlcPoint> points{bar("2025-01-06", 10, 12, 9, 11), bar("2025-01-07", 11, 13, 10, 12),
                                bar("2025-01-08", 12, 14, 11, 11)};
  points.push_back(OhlcPoint{.date = *parseIsoDay("2025-01-09"), .close = 12});
  // Three complete bars are not enough for the chart.
  EXPECT_EQ(completeBars(points).size(), 3u);
  points.push_back(bar("2025-01-10", 11, 15, 10, 14));
  const auto bars = completeBars(points);
  ASSERT_EQ(bars.size(), 4u);

  const CandleRunScale s = candleRunScale(bars, 342, 280);
  EXPECT_DOUBLE_EQ(s.plotWidth, 300);
  EXPECT_DOUBLE_EQ(s.plotHeight, 248);
  EXPECT_DOUBLE_EQ(s.lo, 9 - 0.6);
  EXPECT_DOUBLE_EQ(s.hi, 15 + 0.6);
  EXPECT_DOUBLE_EQ(s.x(0), 0);
  EXPECT_DOUBLE_EQ(s.x(3), 300);
  EXPECT_DOUBLE_EQ(s.y(s.hi), 14);
  EXPECT_DOUBLE_EQ(s.bodyWidth(), 9);  // 300 / 4 × 0.6 capped
  EXPECT_FALSE(candleRunScale(bars, 42, 280).drawable());

  // Flat bars widen the scale by 1 each way, then by 10 %.
  const CandleRunScale f = candleRunScale({bar("2025-01-06", 5, 5, 5, 5)}, 100, 100);
  EXPECT_DOUBLE_EQ(f.lo, 4 - 0.2);
  EXPECT_DOUBLE_EQ(f.hi, 6 + 0.2);

  EXPECT_EQ(candlesShown(4, 0), 1u);
  EXPECT_EQ(candlesShown(4, 0.3), 2u);
  EXPECT_EQ(candlesShown(4, 1), 4u);
  EXPECT_FALSE(overlaysShown(0.54));
  EXPECT_TRUE(overlaysShown(0.55));

  const std::pair<double, const char*> labels[] = {
      {99.5, "99.5"}, {512.4, "512"}, {2500, "2,500"}, {250000, "250k"}};
  for (const auto& [v, text] : labels) EXPECT_EQ(shortPrice(v), text) << v;
  EXPECT_EQ(levelDashStarts(20), (std::vector<double>{0, 9, 18}));
}

// On a phone the margins grow with the screen, as the rest of the card does.
TEST(SwingRunGeometryTest, CandleMarginsScaleWithTheScreen) {
  const std::vector<OhlcPoint> bars{
      bar("2025-01-06", 10, 12, 9, 11), bar("2025-01-07", 11, 13, 10, 12),
      bar("2025-01-08", 12, 14, 11, 11), bar("2025-01-09", 11, 15, 10, 14)};
  const double factor = ScreenScale::factor();
  ScreenScale::set(1.25);
  const CandleRunScale s = candleRunScale(bars, 342, 280);
  ScreenScale::set(factor);
  EXPECT_DOUBLE_EQ(s.top, 17.5);
  EXPECT_DOUBLE_EQ(s.plotWidth, 342 - 52.5);
  EXPECT_DOUBLE_EQ(s.plotHeight, 280 - 17.5 - 22.5);
  EXPECT_DOUBLE_EQ(s.y(s.hi), 17.5);
}

TEST(SwingRunGeometryTest, SwingsMapToTheNearestBar) {
  const std::vector<OhlcPoint> bars{
      bar("2025-01-06", 10, 12, 9, 11), bar("2025-01-08", 11, 13, 10, 12),
      bar("2025-01-10", 12, 14, 11, 11), bar("2025-01-13", 11, 15, 10, 14)};
  EXPECT_EQ(barIndexOf(bars, "2025-01-09"), 1u);  // a tie goes to the earlier bar
  EXPECT_EQ(barIndexOf(bars, "2024-06-01"), 0u);
  EXPECT_EQ(barIndexOf(bars, "2026-01-01"), 3u);
  EXPECT_FALSE(barIndexOf(bars, "not a date"));

  json row{{"trend", "strongUptrend"},
           {"highRun", json::array({{{"date", "2025-01-06"}, {"price", 12}},
                                    {{"date", "2025-01-10"}, {"price", 14}}})},
           {"lowRun", json::array({{{"date", "2025-01-08"}, {"price", 10}},
                                   {{"date", "whenever"}, {"price", 11}}})}};
  const CandleRunScale s = candleRunScale(bars, 342, 280);
  auto markers = swingMarkers(bars, StrongRow{{row}}, s);
  // The undatable low is skipped: three markers, no path.
  ASSERT_EQ(markers.size(), 3u);
  EXPECT_FALSE(drawsSwingPath(markers.size()));
  row["lowRun"][1]["date"] = "2025-01-13";
  markers = swingMarkers(bars, StrongRow{{row}}, s);
  ASSERT_EQ(markers.size(), 4u);
  EXPECT_TRUE(drawsSwingPath(markers.size()));
  EXPECT_EQ(markers[0].swing.label, "H");
  EXPECT_DOUBLE_EQ(markers[0].at.x, 0);

  // Tags above highs, below lows, kept inside the plot.
  const ChartPoint high = tagOrigin(markers[0], 10, s.plotWidth);
  EXPECT_DOUBLE_EQ(high.x, 0);
  EXPECT_DOUBLE_EQ(high.y, markers[0].at.y - 16);
  const ChartPoint low = tagOrigin(markers[3], 10, s.plotWidth);
  EXPECT_DOUBLE_EQ(low.x, s.plotWidth - 10);
  EXPECT_DOUBLE_EQ(low.y, markers[3].at.y + 8);
}

}  // namespace
}  // namespace veltaro::strong_trend
