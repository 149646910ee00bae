// What the indicator chart works out without a display: day-key alignment, crosses and
// divergence runs, the request key, the viewport and layout, and the plain-language copy.
#include <gtest/gtest.h>

#include "app/features/charts/models/beginner_copy.h"
#include "app/features/charts/models/chart_layout.h"
#include "app/features/charts/models/indicator_series.h"

namespace veltaro {
namespace {

// Pass real ISO days: an empty parse result would be dereferenced.
Day day(const char* text) {
  return *parseIsoDay(text);
}

// High and low sit 1 above and below the close, and the open equals the close. The layout test
// builds its expected price range on this.
OhlcPoint candle(const char* date, double close = 10) {
  return OhlcPoint{day(date), close, close + 1, close - 1, close, 100, false};
}

TEST(IndicatorAlignmentTest, MatchesByDayKeyWithGapsAndRepeats) {
  const std::vector<OhlcPoint> candles{candle("2024-04-01"), candle("2024-04-02"),
                                       candle("2024-04-03")};
  // The points are out of order, one day occurs twice, and Apr 4 has no candle and must vanish
  // from the result.
  rsi_filter::RsiSeriesResponse rsi{"NABIL",
                                    {{day("2024-04-02"), 40, std::nullopt},
                                     {day("2024-04-04"), 50, std::nullopt},
                                     {day("2024-04-02"), 41, "bullish_divergence"}}};
  const auto aligned = alignRsiToCandles(candles, &rsi);
  // The result has one record per candle whatever the series holds, so a candle index can be used
  // directly on the aligned data.
  ASSERT_EQ(aligned.size(), 3u);
  EXPECT_EQ(aligned[0], RsiSeriesPoint{});
  // The later point of a repeated day wins.
  EXPECT_EQ(aligned[1], (RsiSeriesPoint{41, "bullish_divergence"}));
  EXPECT_EQ(aligned[2], RsiSeriesPoint{});
  // No series: one empty record per candle.
  EXPECT_EQ(alignMacdToCandles(candles, nullptr), std::vector<MacdSeriesPoint>(3));

  ma_scanners::EmaSeriesResponse ema;
  // Of the three numbers the last two reach the aligned record, as fast and slow; 99.0 does not.
  ema.series = {{day("2024-04-03"), 99.0, 1.0, 2.0}};
  const auto emaAligned = alignEmaToCandles(candles, &ema);
  EXPECT_EQ(emaAligned[2], (EmaSeriesPoint{1.0, 2.0}));
}

TEST(IndicatorAlignmentTest, FindsCrossesAndDivergenceRuns) {
  auto m = [](std::optional<double> macd, std::optional<double> signal) {
    return MacdSeriesPoint{macd, signal, std::nullopt, std::nullopt};
  };
  // The lines cross upward at index 1. The gap at 2 and the equal values at 3 give no event, and
  // the downward cross is reported at 4, where the lines have parted again.
  const std::vector<MacdSeriesPoint> macd{m(1, 2), m(3, 2), m(std::nullopt, 1), m(1, 1), m(0, 1)};
  EXPECT_EQ(detectMacdCrosses(macd), (std::vector<MacdCrossEvent>{{1, true}, {4, false}}));

  // The gap at index 2 has the fast line below on both sides, so nothing is reported there.
  // Falling from 6 to exactly 4 at the end is a touch and not a cross.
  const std::vector<EmaSeriesPoint> ema{{5, 4}, {3, 4}, {std::nullopt, 4}, {3, 4}, {6, 4}, {4, 4}};
  EXPECT_EQ(detectEmaCrosses(ema), (std::vector<EmaCrossEvent>{{1, false}, {4, true}}));

  auto r = [](const char* tag) {
    return tag ? RsiSeriesPoint{50, std::string(tag)} : RsiSeriesPoint{50, std::nullopt};
  };
  // A run of one tag is marked once, at its first candle. The untagged candle at 2 ends the run,
  // so the same tag is marked again at 3, and a change of tag at 4 starts a new run without a gap.
  const std::vector<RsiSeriesPoint> tags{r("bullish_divergence"), r("bullish_divergence"),
                                         r(nullptr), r("bullish_divergence"),
                                         r("bearish_divergence")};
  EXPECT_EQ(detectRsiDivergences(tags),
            (std::vector<RsiDivergenceMarker>{{0, true}, {3, true}, {4, false}}));
}

TEST(IndicatorAlignmentTest, RequestKeysAndTimeframes) {
  const IndicatorChartConfig rsi{IndicatorChartConfigRsi{14, "oversold"}};
  EXPECT_EQ(indicatorRequestKey("NABIL", "1D", "3M", rsi), "NABIL|1D|3M|rsi_14_oversold");
  // An unset filter is written as "any", so it cannot run together with a named one.
  EXPECT_EQ(indicatorRequestKey("NABIL", "1D", "3M", {IndicatorChartConfigRsi{14, std::nullopt}}),
            "NABIL|1D|3M|rsi_14_any");
  EXPECT_EQ(indicatorRequestKey("NABIL", "1W", "6M",
                                {IndicatorChartConfigMacd{"bullish_crossover", std::nullopt}}),
            "NABIL|1W|6M|macd_bullish_crossover_any");
  // The signal "bullish" does not enter the EMA key, while the RSI and MACD keys do carry theirs.
  // EMA configurations that differ in nothing but the signal therefore share a key.
  EXPECT_EQ(
      indicatorRequestKey("NABIL", "1D", "1Y", {IndicatorChartConfigEma{"ema", 9, 30, "bullish"}}),
      "NABIL|1D|1Y|ema_ema_9_30");
  EXPECT_EQ(scannerTimeframe("1W"), "weekly");
  // The lower-case "1m" is accepted as the monthly timeframe.
  EXPECT_EQ(scannerTimeframe("1m"), "monthly");
  EXPECT_EQ(scannerTimeframe("1D"), "daily");
  // The time is read once and passed to both functions, so the 1M comparison below cannot fail
  // because the clock moved between two reads.
  const auto now = std::chrono::system_clock::now();
  // A range of 2Y has no start, the same as ALL.
  EXPECT_EQ(indicatorFrom("2Y", now), std::nullopt);
  EXPECT_EQ(indicatorFrom("ALL", now), std::nullopt);
  EXPECT_EQ(indicatorFrom("1M", now), fromForRange("1M", now));
  EXPECT_EQ(indicatorTitle({IndicatorChartConfigEma{"ema", 9, 30, "bullish"}}), "EMA 9 / 30");
}

TEST(ChartViewportTest, WindowsZoomAndPan) {
  ChartViewportController vp(300);
  int notified = 0;
  vp.onChanged = [&] { ++notified; };
  // The view starts centred on the middle of the indexes 0 to 299.
  EXPECT_DOUBLE_EQ(vp.centerIndex(), 149.5);
  // The window is capped at 220 candles. Half of that before the centre is 149.5 - 110 = 39.5,
  // which becomes 39, and 39 + 219 = 258 is the last index, inclusive.
  EXPECT_EQ(vp.visibleWindow(800), (VisibleWindow{39, 258, 220}));
  // A width too small to draw in gives a count of 0. Start and end are both 0 then, which would
  // read as one candle, so the count has to be checked first.
  EXPECT_EQ(vp.visibleWindow(1), (VisibleWindow{0, 0, 0}));

  ChartViewportController five(5);
  five.zoomBy(12);
  // A short series stays whole at a high zoom instead of shrinking to a fraction of a candle.
  EXPECT_EQ(five.visibleWindow(500), (VisibleWindow{0, 4, 5}));

  ChartViewportController zoomed(240);
  zoomed.zoomBy(20);
  // Zoom factors multiply the current zoom, which starts at 1, and the result is clamped: 20
  // becomes 12, and 12 * 0.01 = 0.12 becomes 0.4 below.
  EXPECT_DOUBLE_EQ(zoomed.zoom(), 12.0);
  EXPECT_EQ(zoomed.visibleWindow(500).count, 20);
  zoomed.zoomBy(0.01);
  EXPECT_DOUBLE_EQ(zoomed.zoom(), 0.4);
  // Zooming out does not lift the cap, so 220 of the 240 candles are shown.
  EXPECT_EQ(zoomed.visibleWindow(500).count, 220);

  // Panning stops at the ends and still notifies.
  vp.panBySlots(-1000);
  EXPECT_DOUBLE_EQ(vp.centerIndex(), 0);
  const int before = notified;
  vp.panBySlots(-1);
  EXPECT_EQ(notified, before + 1);
  vp.panBySlots(1000);
  EXPECT_DOUBLE_EQ(vp.centerIndex(), 299);
  // Zooming about a focal candle moves the centre toward it.
  ChartViewportController focal(100);
  focal.zoomBy(2, 80.0);
  // The centre moves by 1 - 1/2 of the distance, to 64.75. Candle 80 is then 15.25 slots away
  // instead of 30.5, which at twice the slot width is the same place on screen.
  EXPECT_DOUBLE_EQ(focal.centerIndex(), 49.5 + (80 - 49.5) * 0.5);
  // A shorter series keeps the zoom and clamps the centre.
  focal.setPointCount(10);
  // The old centre of 64.75 lies past the new last index, 9.
  EXPECT_DOUBLE_EQ(focal.centerIndex(), 9);
  EXPECT_DOUBLE_EQ(focal.zoom(), 2);
}

TEST(ChartLayoutTest, GeometryRangesAndConversions) {
  std::vector<OhlcPoint> candles;
  // The candles all share one date, so the layout has to place them by index and not by day.
  // Closes run from 100 to 129.
  for (int i = 0; i < 30; ++i) candles.push_back(candle("2024-01-01", 100 + i));
  ChartViewportController vp(30);
  const ChartLayout l = computeChartLayout(452, 300, vp, candles, nullptr, true);
  EXPECT_EQ(l.startIndex, 0);
  EXPECT_EQ(l.endIndex, 29);
  // The price axis takes 52 of the 452 px.
  EXPECT_DOUBLE_EQ(l.plotRect().width, 400);
  // The panel, the date axis and the gap between plot and panel leave 184 px for the prices.
  EXPECT_DOUBLE_EQ(l.plotRect().height, 300 - 24 - 84 - 8);
  EXPECT_DOUBLE_EQ(l.subPanelRect().top, l.plotRect().bottom() + 8);
  EXPECT_DOUBLE_EQ(l.dateAxisRect().top, l.subPanelRect().bottom());
  // Highs up to 130 and lows down to 99, widened by 4% of the range.
  EXPECT_DOUBLE_EQ(l.minPrice, 99 - 0.04 * 31);
  EXPECT_DOUBLE_EQ(l.maxPrice, 130 + 0.04 * 31);
  // The conversions are inverse to each other up to floating-point error, hence the tolerance.
  EXPECT_NEAR(l.priceForY(l.yForPrice(111.5)), 111.5, 1e-9);
  EXPECT_NEAR(l.indexForX(l.xCenterForIndex(7)), 7, 1e-9);

  // EMA values widen the range; a window without values gives 0..1 before padding.
  std::vector<EmaSeriesPoint> ema(30);
  // The slow value alone, without a fast one, is enough to stretch the range to 50..130, which is
  // where the 80 in the padding comes from.
  ema[3].slow = 50;
  EXPECT_DOUBLE_EQ(computeChartLayout(452, 300, vp, candles, &ema, false).minPrice, 50 - 0.04 * 80);
  // These points have a day but no prices.
  std::vector<OhlcPoint> blank(3, OhlcPoint{day("2024-01-01")});
  ChartViewportController three(3);
  const ChartLayout empty = computeChartLayout(452, 300, three, blank, nullptr, false);
  EXPECT_DOUBLE_EQ(empty.minPrice, -0.04);
  EXPECT_DOUBLE_EQ(empty.maxPrice, 1.04);
  // The crosshair: the nearest candle inside the window, nothing over the axes or the panel.
  const auto at = crosshairAt(l, l.xCenterForIndex(12) + 3, l.yForPrice(120));
  ASSERT_TRUE(at);
  // A slot is 400 / 30 = 13.3 px wide, so 3 px off the centre is still the same candle.
  EXPECT_EQ(at->index, 12);
  // The price follows the pointer and does not snap: 120 lies well above candle 12, whose high is
  // 113.
  EXPECT_NEAR(at->price, 120, 1e-9);
  EXPECT_EQ(crosshairAt(l, 0, 10)->index, 0);
  EXPECT_FALSE(crosshairAt(l, l.priceAxisRect().left + 2, 10));
  EXPECT_FALSE(crosshairAt(l, 100, l.subPanelRect().top + 2));
  EXPECT_FALSE(crosshairAt(l, 100, l.dateAxisRect().top + 2));
  // A box narrower than the axis column has no plot width; a flat range maps to the middle.
  ChartLayout flat = l;
  flat.minPrice = flat.maxPrice = 5;
  // With equal ends there is no range to divide by, so a price gets the middle even if it is far
  // from 5.
  EXPECT_DOUBLE_EQ(flat.yForPrice(123), flat.plotRect().height / 2);
  // The rectangles are worked out from the fields on each call, so changing the width is enough.
  // 30 - 52 would be negative and is held at 0.
  flat.width = 30;
  EXPECT_DOUBLE_EQ(flat.plotRect().width, 0);
}

TEST(BeginnerCopyTest, RsiZonesMomentumAndLoading) {
  const IndicatorChartConfigRsi cfg{14, std::nullopt};
  // No records at all reads as still loading, while records without values mean that there is too
  // little history.
  EXPECT_EQ(rsiCopyFor(cfg, {}).headline, "Loading RSI 14...");
  EXPECT_EQ(rsiCopyFor(cfg, std::vector<RsiSeriesPoint>(4)).headline,
            "Not enough history yet for RSI 14 on this stock.");
  struct Case {
    double rsi;
    const char* tone;
    // The limits belong to the stronger zone: exactly 70 is overbought and exactly 30 is oversold.
    // Exactly 50 counts as bullish, and 49.9 tips to bearish.
    const char* title;
  } cases[] = {{70, "bearish", "Overbought — caution above 70"},
               {30, "bullish", "Oversold — bounce potential below 30"},
               {50, "bullish", "Bullish drift — RSI above midline"},
               {49.9, "bearish", "Bearish drift — RSI below midline"}};
  for (const Case& c : cases) {
    const BeginnerCopy copy = rsiCopyFor(cfg, {{c.rsi, std::nullopt}});
    EXPECT_EQ(copy.tone, c.tone) << c.rsi;
    EXPECT_EQ(copy.whyTitle, c.title) << c.rsi;
  }
  auto p = [](double v) { return RsiSeriesPoint{v, std::nullopt}; };
  const BeginnerCopy rising = rsiCopyFor(cfg, {p(40), p(41), p(42), p(44), p(46), p(47)});
  EXPECT_EQ(rising.headline,
            "RSI is at 47.0 — lower neutral territory. RSI is rising — momentum is picking up.");
  // Without the first reading five remain, and the momentum sentence disappears although they
  // still rise.
  EXPECT_EQ(rsiCopyFor(cfg, {p(41), p(42), p(44), p(46), p(47)}).headline,
            "RSI is at 47.0 — lower neutral territory.");
  // The newest reading with a value decides, with its divergence tag.
  const BeginnerCopy oversold =
      rsiCopyFor(cfg, {RsiSeriesPoint{25, "bullish_divergence"}, RsiSeriesPoint{}});
  EXPECT_EQ(oversold.headline,
            "RSI is at 25.0 — oversold territory. Bounce potential is elevated; many traders look "
            "for entries here.");
  // The divergence text is a separate paragraph after the zone's explanation, so the test searches
  // for it instead of comparing the whole body.
  EXPECT_NE(oversold.whyBody.find("\n\nBullish divergence: price made a new low"),
            std::string::npos);
}

TEST(BeginnerCopyTest, MacdCrossAgesAndHistogram) {
  auto m = [](double macd, double signal, double hist) {
    return MacdSeriesPoint{macd, signal, hist, std::nullopt};
  };
  // Identical points keep the histogram flat, so no sentence about it joins the headline.
  std::vector<MacdSeriesPoint> points(30, m(0.5, -0.2, 0.7));
  // 21 days ago: index 30 - 21 - 1 = 8.
  BeginnerCopy copy = macdCopyFor({{8, true}}, points);
  EXPECT_EQ(copy.tone, "bullish");
  EXPECT_EQ(copy.headline,
            "MACD sits above its signal line — buyers in control. Both lines are above the zero "
            "line, confirming an uptrend. Last bullish crossover was 21 days ago.");
  // Index 7 is 30 - 7 - 1 = 22 days old, one more than the oldest crossover that is still
  // mentioned.
  EXPECT_EQ(macdCopyFor({{7, true}}, points).headline.find("crossover"), std::string::npos);
  // The event is taken as given and not checked against the points: a bearish cross is reported
  // although MACD is above its signal line.
  EXPECT_NE(macdCopyFor({{29, false}}, points).headline.find("Last bearish crossover was today."),
            std::string::npos);
  // Zero histograms before three non-zero ones: expanding.
  std::vector<MacdSeriesPoint> growing{m(-1, 0, 0),  m(-1, 0, 0),  m(-1, 0, 0),
                                       m(-1, 0, -1), m(-1, 0, -1), m(-1, 0, -1)};
  // The bars go from 0 to -1, so their size decides and not their signed value. With no events
  // passed in, the headline has no crossover sentence.
  copy = macdCopyFor({}, growing);
  EXPECT_EQ(copy.tone, "bearish");
  EXPECT_EQ(copy.headline,
            "MACD sits below its signal line — sellers in control. Both lines are below the zero "
            "line, confirming a downtrend. Histogram is expanding — momentum is building.");
  EXPECT_EQ(macdCopyFor({}, {}).headline, "Loading MACD values...");
  EXPECT_EQ(macdCopyFor({}, std::vector<MacdSeriesPoint>(3)).headline,
            "Not enough history yet for MACD on this stock.");
}

TEST(BeginnerCopyTest, EmaSentencesAndNeutralFallback) {
  const IndicatorChartConfigEma cfg{"ema", 9, 21, "bullish"};
  std::vector<EmaSeriesPoint> points(80, EmaSeriesPoint{10, 12});
  // The age is 80 - 19 - 1 = 60 days, which is still mentioned here, whereas the MACD copy has
  // stopped by 22. The price of 9.5 is compared with the newest fast value, 10.
  BeginnerCopy copy = emaCopyFor(cfg, {{19, false}}, 9.5, points);
  EXPECT_EQ(copy.tone, "bearish");
  EXPECT_EQ(copy.headline,
            "EMA 9 sits below EMA 21 — bearish territory. Last bearish cross was 60 days ago. "
            "Price is currently below EMA 9.");
  EXPECT_EQ(copy.whyTitle, "Bearish setup — fast trend weakening");
  // Equal price and fast value add no price sentence.
  EXPECT_EQ(emaCopyFor(cfg, {}, 10, points).headline,
            "EMA 9 sits below EMA 21 — bearish territory.");
  // Removing one value from the newest point is enough for the neutral copy, even though the 79
  // points before it are complete. The RSI copy, by contrast, goes back to the last reading with a
  // value.
  points.back().slow.reset();
  copy = emaCopyFor(cfg, {}, std::nullopt, points);
  EXPECT_EQ(copy.tone, "neutral");
  EXPECT_EQ(copy.headline, "No clear EMA 9 / EMA 21 signal yet for this stock.");
  EXPECT_EQ(copy.whyTitle, "Trend forming");
  EXPECT_EQ(emaCopyFor(cfg, {}, std::nullopt, {}).headline, "Loading EMA 9 and EMA 21...");
  EXPECT_EQ(entriesFor({cfg}).size(), 5u);
  // The titles are filled in from the configuration, here the fast length of 9.
  EXPECT_EQ(entriesFor({cfg})[1].title, "EMA 9 — Fast line");
  EXPECT_EQ(entriesFor({IndicatorChartConfigMacd{}}).size(), 7u);
  // A default RSI configuration has a length of 14.
  EXPECT_EQ(entriesFor({IndicatorChartConfigRsi{}})[1].title, "RSI 14 line");
}

}  // namespace
}  // namespace veltaro
