// The feature charts' overlay builders on a fixture signals record, and the chart's mapping of
// days and prices.
#include <gtest/gtest.h>

#include <clocale>

#include "app/core/theme/app_colors.h"
#include "app/features/charts/models/feature_chart_geometry.h"
#include "app/features/charts/models/feature_overlay.h"

namespace veltaro {
namespace {

using nlohmann::json;

// The parse result is dereferenced without a check, so the text must be a valid ISO day.
Day day(const char* text) {
  return *parseIsoDay(text);
}

// Each candle opens at low + 2 and closes at high - 2, so the defaults give 102, 110, 100, 108.
// Dates are kept in the order given, repeats included, which the geometry tests rely on. With low
// equal to high the open and close fall outside the candle's own range.
OhlcSeries series(std::initializer_list<const char*> dates, double low = 100, double high = 110) {
  OhlcSeries s{"NABIL", {}};
  for (const char* d : dates) s.points.push_back({day(d), low + 2, high, low, high - 2, 10, false});
  return s;
}

// One record feeds all the builders, and it mixes usable values with ones they have to cope with:
// numbers as text, nulls, an unknown kind, a zero price and malformed anchors. Changing a value
// here shifts the counts and labels expected below.
StockSignals fixture() {
  json ladder = json::array();
  for (int i = 0; i < 10; ++i) {
    // Ten rungs from 400 to 490, two more than the drawing keeps. Even ones carry spaces around
    // the kind, so the expected "S" label also proves trimming. The rung at 430 has 5 touches
    // against 4 elsewhere, which makes it the bold one.
    ladder.push_back({{"price", 400 + i * 10},
                      {"kind", i % 2 ? "resistance" : " support "},
                      {"touches", i == 3 ? 5 : 4}});
  }
  return StockSignals::fromJson(json{
      {"bollinger", {{"upper", 120}, {"basis", "110"}, {"lower", nullptr}}},
      {"emaSma", nullptr},
      {"ema", {{"fast", 999.96}, {"slow", 1000}}},
      {"pivot", {{"levels", {{"pp", 100}, {"r1", 105}, {"s2", 90}, {"r2", "107"}}}}},
      {"fibonacci",
       {{"levels", {{{"label", "38.2%"}, {"price", 104}}, {{"label", "50%"}, {"price", 102}}}},
        {"nearestLevelLabel", "none"},
        {"trend", "up"},
        {"swingHigh", 110},
        {"swingLow", 95},
        {"swingHighDate", "2024-01-20"},
        {"swingLowDate", "2024-01-02"}}},
      {"sr", {{"ladder", ladder}}},
      {"channel", {{"upper", 120}, {"middle", 110}, {"lower", 100}, {"slopePerBar", 0.5}}},
      {"trend", {{"highNew", 112}, {"highDate", "2024-01-10"}, {"highSeq", "HH"}, {"lowOld", 95}}},
      {"strongTrend",
       {{"trend", "strongUp"},
        {"highRun", {{{"date", "2024-01-09"}, {"price", 111}}}},
        {"lowRun", json::array()}}},
      {"consolidation",
       {{"upperRange", 110}, {"lowerRange", 100}, {"midRange", 105}, {"widthPct", 9.96}}},
      {"pva", {{"close", 108}, {"bucket", "Bullish_high"}}},
      {"dow",
       {{"level",
         {{{"kind", "nearSupport"}, {"level", 100}},
          {{"kind", "breakdown"}, {"level", 95}, {"brokeOn", "2024-01-12"}},
          {{"kind", "oddKind"}, {"level", 90}},
          {{"kind", "breakout"}, {"level", 0}}}},
        {"trendline",
         {{{"anchorA", {{"date", "2024-01-02"}, {"price", 100}}},
           {"anchorB", {{"date", "2024-01-10"}, {"price", 96}}},
           {"slopePerBar", -0.5},
           {"brokeOn", "2024-01-12"},
           {"projected", 95}},
          {{"anchorA", "bad"}, {"anchorB", {{"date", "2024-01-10"}}}}}}}},
  });
}

TEST(FeatureOverlayTest, BuildsEachKindWithItsCaps) {
  const StockSignals s = fixture();
  // The first and last day are 29 days apart, which the channel check needs. The break and swing
  // dates are not among these bars, so the markers below also show that a marker needs no candle
  // on its day.
  const OhlcSeries bars = series({"2024-01-02", "2024-01-03", "2024-01-31"});
  // The lambda returns by value, so each result is its own copy of the drawing.
  auto build = [&](FeatureChartKind k) { return *buildFeatureOverlay(k, s, bars); };

  const auto dow = build(FeatureChartKind::dow);
  // Four levels go in and three lines come out, without the breakout at price 0. The unknown kind
  // is kept and shows its raw name.
  ASSERT_EQ(dow.lines.size(), 3u);
  EXPECT_EQ(dow.lines[0].label, "Support  100.0");
  EXPECT_TRUE(dow.lines[0].bold);
  EXPECT_EQ(dow.lines[0].color, AppColors::gain());
  EXPECT_EQ(dow.lines[1].label, "Breakdown  95.0");
  EXPECT_TRUE(dow.lines[1].dashed);
  EXPECT_FALSE(dow.lines[1].bold);
  EXPECT_EQ(dow.lines[2].label, "oddKind  90.0");
  EXPECT_EQ(dow.lines[2].color, AppColors::loss());
  // Both the breakdown level and the trend line carry a brokeOn date, yet this drawing holds one
  // marker. It sits above, while the trend line's own drawing further down marks from below.
  ASSERT_EQ(dow.markers.size(), 1u);
  EXPECT_TRUE(dow.markers[0].above);
  // The second trend line has text for one anchor and no price for the other, so it cannot give
  // two dated prices.
  ASSERT_EQ(dow.segments.size(), 1u);
  EXPECT_EQ(dow.segments[0].label, "Trendline");
  EXPECT_TRUE(dow.segments[0].extendRight);

  const auto trendline = build(FeatureChartKind::trendline);
  ASSERT_EQ(trendline.segments.size(), 1u);
  // This kind reads the same trend line as the dow drawing but names it by its role: falling from
  // 100 to 96, it counts as resistance.
  EXPECT_EQ(trendline.segments[0].label, "Resistance line");
  EXPECT_EQ(trendline.segments[0].color, AppColors::loss());
  ASSERT_EQ(trendline.markers.size(), 1u);
  EXPECT_FALSE(trendline.markers[0].above);  // a broken resistance line is marked from below

  const auto bollinger = build(FeatureChartKind::bollinger);
  // The null lower band gives no line. The basis is the text "110" and is still read as a number,
  // unlike the pivot levels below.
  ASSERT_EQ(bollinger.lines.size(), 2u);
  EXPECT_EQ(bollinger.lines[1].label, "Basis 110.0");
  EXPECT_TRUE(bollinger.lines[1].dashed);

  // "emaSma" is null, so "ema" is read; 999.96 has one decimal, 1000 none.
  const auto ema = build(FeatureChartKind::emaSma);
  ASSERT_EQ(ema.lines.size(), 2u);
  // The number of decimals is chosen from the unrounded price, which is why 999.96 keeps its
  // decimal after rounding up to 1000.
  EXPECT_EQ(ema.lines[0].label, "Fast 1000.0");
  EXPECT_EQ(ema.lines[1].label, "Slow 1000");

  const auto pivot = build(FeatureChartKind::pivot);
  ASSERT_EQ(pivot.lines.size(), 3u);  // "107" is text, not a number
  EXPECT_EQ(pivot.lines[0].label, "PP 100.0");
  EXPECT_EQ(pivot.lines[1].label, "R1 105.0");
  EXPECT_EQ(pivot.lines[2].label, "S2 90.0");

  const auto fib = build(FeatureChartKind::fibonacci);
  ASSERT_EQ(fib.lines.size(), 2u);
  EXPECT_TRUE(fib.lines[0].dashed && fib.lines[1].dashed);  // no level is the nearest
  EXPECT_EQ(fib.lines[0].label, "38.2%  104.0");
  ASSERT_EQ(fib.segments.size(), 1u);
  EXPECT_EQ(fib.segments[0].start.price, 95);  // an up swing runs from the low
  EXPECT_EQ(fib.segments[0].color, AppColors::gain());

  const auto sr = build(FeatureChartKind::supportResistance);
  // The cap keeps the first eight rungs in ladder order, so index 3 is still the rung at 430.
  ASSERT_EQ(sr.lines.size(), 8u);
  EXPECT_EQ(sr.lines[1].label, "R 410.0 · 4x");
  EXPECT_FALSE(sr.lines[1].bold);
  // Four touches leave a line thin and five make it bold.
  EXPECT_TRUE(sr.lines[3].bold);
  EXPECT_EQ(sr.lines[0].label, "S 400.0 · 4x");

  // Without channel dates the rails span the series: 29 days back from the last day.
  const auto channel = build(FeatureChartKind::parallelChannel);
  ASSERT_EQ(channel.segments.size(), 3u);
  // The slope is applied per calendar day here, not per candle: 120 - 0.5 * 29 = 105.5, although
  // the series has just three bars.
  EXPECT_EQ(channel.segments[0].start, (DatedPrice{day("2024-01-02"), 120 - 0.5 * 29}));
  EXPECT_EQ(channel.segments[0].end, (DatedPrice{day("2024-01-31"), 120}));
  EXPECT_FALSE(channel.segments[1].label);
  // An empty series has no last day to anchor the rails to, so the result equals the empty drawing
  // even though the channel has prices.
  EXPECT_EQ(*buildFeatureOverlay(FeatureChartKind::parallelChannel, s, OhlcSeries{}),
            *FeatureChartOverlay::empty());

  const auto trend = build(FeatureChartKind::trendContinuation);
  ASSERT_EQ(trend.lines.size(), 2u);
  EXPECT_EQ(trend.lines[0].label, "HH  112.0");
  EXPECT_TRUE(trend.lines[1].dashed);
  // The high has a date and gets a marker; the old low has none and stays a dashed line.
  EXPECT_EQ(trend.markers.size(), 1u);

  // One usable point: markers, no zig-zag.
  const auto strong = build(FeatureChartKind::strongTrend);
  EXPECT_FALSE(strong.zigZag);
  EXPECT_EQ(strong.markers.size(), 1u);

  const auto range = build(FeatureChartKind::consolidation);
  ASSERT_EQ(range.zones.size(), 1u);
  EXPECT_EQ(range.zones[0].label, "Range 10.0%");
  EXPECT_EQ(range.lines.size(), 1u);

  const auto pva = build(FeatureChartKind::priceVolume);
  ASSERT_EQ(pva.lines.size(), 1u);
  // The bucket is written with a capital letter and a suffix and still selects the gain colour.
  EXPECT_EQ(pva.lines[0].color, AppColors::gain());
  EXPECT_EQ(pva.lines[0].label, "Close 108.0");

  // A record without sections gives the one empty drawing for every kind.
  const StockSignals none = StockSignals::fromJson(json::object());
  // The cast needs the kinds to be numbered from 0 without gaps. The results are compared without
  // dereferencing, so an equal but separate drawing would not pass.
  for (int k = 0; k < kFeatureChartKindCount; ++k) {
    EXPECT_EQ(buildFeatureOverlay(static_cast<FeatureChartKind>(k), none, bars),
              FeatureChartOverlay::empty())
        << toString(static_cast<FeatureChartKind>(k));
  }
}

// Level and range labels round an exact half up and write a point even when the process runs
// under a decimal-comma locale (GTK takes the number format from the environment).
TEST(FeatureOverlayTest, PriceTextsRoundHalvesUpAndIgnoreTheLocale) {
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/bootstrap generates it";
  // 412.25 and 1000.5 are exact in binary and therefore true ties. Rounding halves to even would
  // give 412.2 and 1000, so these cases catch a plain printf-style conversion.
  const struct {
    double price;
    const char* text;
  } cases[] = {
      {412.46, "412.5"}, {412.25, "412.3"}, {999.96, "1000.0"},
      {1000, "1000"},    {1000.5, "1001"},  {2.5, "2.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(featurePrice(c.price), c.text) << c.price;
  const StockSignals s = StockSignals::fromJson(
      json{{"consolidation", {{"upperRange", 110}, {"lowerRange", 100}, {"widthPct", 2.25}}},
           {"pivot", {{"levels", {{"pp", 412.25}}}}}});
  // Neither of these kinds needs candles, so an empty series is enough, in contrast to the
  // channel.
  const auto range = *buildFeatureOverlay(FeatureChartKind::consolidation, s, OhlcSeries{});
  const auto pivot = *buildFeatureOverlay(FeatureChartKind::pivot, s, OhlcSeries{});
  // The locale is process-wide. It is reset before the ASSERT lines because a failing one leaves
  // the test at once and would pass the decimal comma on to later tests.
  std::setlocale(LC_ALL, "C");
  ASSERT_EQ(range.zones.size(), 1u);
  EXPECT_EQ(range.zones[0].label, "Range 2.3%");
  ASSERT_EQ(pivot.lines.size(), 1u);
  EXPECT_EQ(pivot.lines[0].label, "PP 412.3");
}

TEST(FeatureChartGeometryTest, PlacesDaysBetweenAndBeyondCandles) {
  const OhlcSeries s =
      series({"2024-01-01", "2024-01-03", "2024-01-07", "2024-01-07", "2024-01-09"});
  const auto candles = completeCandles(s);
  const FeatureChartGeometry g(candles, *FeatureChartOverlay::empty(), 548, 228);
  // Jan 2 lies halfway between the candles of Jan 1 and Jan 3, at indexes 0 and 1.
  EXPECT_DOUBLE_EQ(*g.fractionalIndexOfDate(day("2024-01-02")), 0.5);
  EXPECT_DOUBLE_EQ(*g.fractionalIndexOfDate(day("2024-01-05")), 1.5);
  // Two candles on one day: the first one's index.
  EXPECT_DOUBLE_EQ(*g.fractionalIndexOfDate(day("2024-01-07")), 2);
  // Outside: by the average days per candle (8 days over 4 gaps).
  EXPECT_DOUBLE_EQ(*g.fractionalIndexOfDate(day("2023-12-30")), -1);
  // Four days after the last candle, at 2 days per candle, is two slots past index 4.
  EXPECT_DOUBLE_EQ(*g.fractionalIndexOfDate(day("2024-01-13")), 6);
  // Unlike the fractional lookup, this one wants a candle on the exact day.
  EXPECT_EQ(g.indexOfDate(day("2024-01-05")), std::nullopt);
  EXPECT_EQ(g.indexOfDate(day("2024-01-09")), 4);
  // 48 px of the width lie outside the slots: (548 - 48) / 5 = 100. A candle's x is the middle of
  // its slot, hence 50 for the first.
  EXPECT_DOUBLE_EQ(g.slot(), 100);
  EXPECT_DOUBLE_EQ(g.xOf(0), 50);
}

TEST(FeatureChartGeometryTest, OverlayWidensTheRangeAtMostPartly) {
  const OhlcSeries s = series({"2024-01-01", "2024-01-02"}, 100, 110);
  const auto candles = completeCandles(s);
  FeatureChartOverlay far;
  far.lines.push_back({80, Color::hex(0), std::nullopt});  // twice the candles' range below
  const FeatureChartGeometry g(candles, far, 400, 228);
  // Widened to 100 - 0.4 * 10 = 96, then padded by 8%.
  EXPECT_DOUBLE_EQ(g.min, 96 - 0.08 * 14);
  // The padding is taken from the widened range, 110 - 96 = 14, and goes on both ends: 94.88 to
  // 111.12.
  EXPECT_DOUBLE_EQ(g.max, 110 + 0.08 * 14);
  // The line at 80 is still below the widened minimum, so its y is held at the bottom edge of the
  // plot.
  EXPECT_DOUBLE_EQ(g.yClamp(80), FeatureChartGeometry::kTop + g.plotHeight());
  // Constant candles: lo to lo + 1 before padding.
  const OhlcSeries flat = series({"2024-01-01"}, 50, 50);
  const auto flatCandles = completeCandles(flat);
  const FeatureChartGeometry f(flatCandles, *FeatureChartOverlay::empty(), 400, 228);
  // The open of 52 and close of 48 do not count, otherwise the range would be 4 before padding;
  // highs and lows alone decide it.
  EXPECT_NEAR(f.max - f.min, 1 + 0.16, 1e-9);
  // Incomplete points are left out; a canvas 48 px wide has nothing to draw.
  OhlcSeries partial = s;
  // One missing price is enough to drop the whole point.
  partial.points[0].close.reset();
  EXPECT_EQ(completeCandles(partial).size(), 1u);
  EXPECT_FALSE(FeatureChartGeometry(candles, far, 48, 228).drawable());
  // The reveal: candles grow from the left, all full at the end; markers after 0.55.
  EXPECT_DOUBLE_EQ(candleReveal(0, 10, 0), 0);
  // Halfway through, the first candle must be ahead of the last one.
  EXPECT_GT(candleReveal(0, 10, 0.5), candleReveal(9, 10, 0.5));
  EXPECT_DOUBLE_EQ(candleReveal(9, 10, 1), 1);
  EXPECT_DOUBLE_EQ(markerAppear(0.5), 0);
  EXPECT_DOUBLE_EQ(markerAppear(1), 1);
}

}  // namespace
}  // namespace veltaro
