// What the MACD filter's screens say and draw: words, titles, timeframe choices, the active
// quick scan, the empty card's step, the table's drop order and the MACD path's geometry.
#include "app/features/macd_signal/models/macd_views.h"

#include <gtest/gtest.h>

namespace veltaro::macd_signal {
namespace {

TEST(MacdWordsTest, KeysBecomeWords) {
  // pretty comes from the key alone, while word prefers the label. Empty parts between underscores
  // are skipped, so "__odd__key_" gives two words. A label is put in sentence case with MACD kept
  // in capitals, and an empty label counts as none.
  struct Case {
    const char* key;
    std::optional<std::string> label;
    const char* pretty;
    const char* word;
  } cases[] = {
      {"bullish_confirmation", std::nullopt, "Bullish Confirmation", "Bullish confirmation"},
      {"__odd__key_", std::nullopt, "Odd Key", "Odd key"},
      {"above_zero", std::nullopt, "Above Zero", "MACD above zero"},
      {"above_zero", "Cross Over MACD Line", "Above Zero", "Cross over MACD line"},
      {"below_zero", "", "Below Zero", "MACD below zero"},
      {"", std::nullopt, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prettyKey(c.key), c.pretty) << c.key;
    EXPECT_EQ(macdSignalWord(c.key, c.label), c.word) << c.key;
  }
  EXPECT_EQ(signalLabel("histogram_contracting"), "Histogram Contracting");
  // Each signal's glyph, and the tool's own for a key the table does not know.
  const std::pair<const char*, const char*> icons[] = {
      {"bullish_crossover", "trending-up"}, {"bearish_crossover", "trending-down"},
      {"above_zero", "arrow-up"},           {"below_zero", "arrow-down"},
      {"histogram_expanding", "activity"},  {"histogram_contracting", "minimize-2"},
      {"mystery", "git-compare-arrows"},
  };
  for (const auto& [key, icon] : icons) EXPECT_EQ(signalIcon(key), icon) << key;
  // The last preset carries the tool's own glyph, the one an unknown key also gets.
  EXPECT_EQ(kMacdPresets().back().icon, "git-compare-arrows");
  // The two tone functions differ in their fallback: an unknown key is info on the desk and brand
  // in signalTone.
  EXPECT_EQ(macdDeskTone("mystery"), MacdTone::info);
  EXPECT_EQ(macdDeskTone("below_zero"), MacdTone::loss);
  EXPECT_EQ(signalTone("mystery"), MacdTone::brand);
  EXPECT_EQ(macdDeskDivergenceTone(std::string("none")), MacdTone::info);
  // The start of the key decides, not a list of known keys: "bullish_x" below is no real
  // divergence and still gets the bullish icon.
  EXPECT_EQ(macdDeskDivergenceTone(std::string("bearish_confirmation")), MacdTone::loss);
  EXPECT_EQ(divergenceTone(std::nullopt), MacdTone::brand);
  EXPECT_EQ(divergenceIcon(std::string("bullish_x")), kBullishIcon);
  EXPECT_EQ(divergenceIcon(std::string("none")), kMacdIcon);
}

TEST(MacdWordsTest, ResultTitles) {
  // Only a count of 1 is singular; 0 takes the plural. Crossover keys name the event itself, the
  // others count stocks, and an unknown key leaves just the number of stocks.
  struct Case {
    std::int64_t count;
    const char* key;
    const char* title;
  } cases[] = {
      {1, "bullish_crossover", "1 bullish crossover"},
      {0, "bullish_crossover", "0 bullish crossovers"},
      {2, "bearish_crossover", "2 bearish crossovers"},
      {0, "above_zero", "0 stocks above zero"},
      {1, "below_zero", "1 stock below zero"},
      {5, "histogram_expanding", "5 stocks, histogram rising"},
      {1, "histogram_contracting", "1 stock, histogram falling"},
      {3, "mystery", "3 stocks"},
  };
  for (const auto& c : cases) EXPECT_EQ(macdResultTitle(c.count, c.key), c.title) << c.key;
}

TEST(MacdWordsTest, Timeframes) {
  // Wire names and short labels are both read, in any case, so "1m" means monthly here. Anything
  // unknown, such as "hourly", falls back to daily at index 0.
  struct Case {
    const char* text;
    int index;
    const char* word;
    const char* label;
  } cases[] = {{"weekly", 1, "Weekly", "1W"},   {"1W", 1, "Weekly", "1W"},
               {"MONTHLY", 2, "Monthly", "1M"}, {"1m", 2, "Monthly", "1M"},
               {"daily", 0, "Daily", "1D"},     {"hourly", 0, "Daily", "1D"}};
  for (const auto& c : cases) {
    EXPECT_EQ(timeframeIndex(c.text), c.index) << c.text;
    EXPECT_EQ(macdFrameWord(c.text), c.word) << c.text;
    EXPECT_EQ(timeframeLabel(c.text), c.label) << c.text;
  }
  EXPECT_EQ(timeframeApi(2), "monthly");
  // An index outside the three choices gives daily instead of failing.
  EXPECT_EQ(timeframeApi(7), "daily");
  const std::vector<std::string> wire{"daily", "weekly", "monthly"};
  EXPECT_TRUE(macdTimeframeSegmented(wire, "weekly"));
  // A fourth choice is enough to give up the segmented control.
  EXPECT_FALSE(macdTimeframeSegmented({"daily", "weekly", "monthly", "yearly"}, "daily"));
  // Two choices would fit, but they are spelled "1D" and "1W" while the current value is "daily".
  EXPECT_FALSE(macdTimeframeSegmented({"1D", "1W"}, "daily"));
}

TEST(MacdPresetsTest, TheActivePresetNeedsTheSameDivergence) {
  struct Case {
    std::optional<std::string> a, b;
    bool same;
  } pairs[] = {{std::nullopt, std::nullopt, true},
               {std::string("none"), std::nullopt, true},
               {std::string("bullish_divergence"), std::nullopt, false},
               {std::string("bullish_divergence"), std::string("bullish_divergence"), true},
               {std::string("bullish_divergence"), std::string("bearish_divergence"), false}};
  for (const auto& c : pairs) {
    EXPECT_EQ(sameDivergence(c.a, c.b), c.same);
    // Checked in both directions because the comparison must not depend on which side is the query
    // and which the preset.
    EXPECT_EQ(sameDivergence(c.b, c.a), c.same);
  }
  // Returns the index of the matching preset in kMacdPresets(), or nullopt when none matches, so
  // the numbers below depend on the order of that list.
  auto active = [](const char* signal, std::optional<std::string> divergence) {
    return activeMacdPreset(MacdScanQuery{.signalKey = signal, .divergenceKey = divergence});
  };
  ASSERT_EQ(kMacdPresets().size(), 5u);
  EXPECT_EQ(active("bullish_crossover", std::nullopt), 0u);
  EXPECT_EQ(active("bullish_crossover", "none"), 0u);
  EXPECT_EQ(active("bullish_crossover", "bullish_divergence"), 4u);
  // Presets 0 and 4 share this signal and differ only in divergence. A bearish one fits neither,
  // so no preset is shown as active.
  EXPECT_EQ(active("bullish_crossover", "bearish_divergence"), std::nullopt);
  EXPECT_EQ(active("above_zero", std::nullopt), 3u);
  EXPECT_EQ(active("below_zero", std::nullopt), std::nullopt);
}

TEST(MacdPresetsTest, SummaryReadingAndEmptyStep) {
  const MacdDiscovery& d = fallbackMacdDiscovery();
  // The signal is left at its default, the bullish crossover. The summary calls this divergence
  // "bullish divergence", which is not what its key spells out.
  MacdScanQuery q{.divergenceKey = "bullish_confirmation"};
  EXPECT_EQ(macdOptionsSummary(&d, q), "Bullish Crossover · bullish divergence");
  // "none" drops the second half of the summary. With no choices loaded, the signal's name is
  // still available from its key.
  q.divergenceKey = "none";
  EXPECT_EQ(macdOptionsSummary(nullptr, q), "Bullish Crossover");
  // With the choices at hand, the line quotes the signal's description; without them it falls back
  // to a general hint about momentum.
  EXPECT_EQ(macdReadingLine("NABIL", &d, q),
            "NABIL matched \"bullish crossover\". MACD crosses above Signal. Check the chart "
            "before you act.");
  EXPECT_EQ(macdReadingLine("NABIL", nullptr, q),
            "NABIL matched the \"bullish crossover\" signal. MACD is only a hint about momentum. "
            "Check the chart before you act.");
  // The backend's description in plain sentences.
  MacdDiscovery dashed = d;
  // The dash in the description splits it in two, and each half is given a capital letter and a
  // full stop.
  for (auto& o : dashed.signals)
    if (o.key == q.signalKey) o.description = "macd crosses above signal — momentum turns up";
  EXPECT_EQ(macdReadingLine("NABIL", &dashed, q),
            "NABIL matched \"bullish crossover\". Macd crosses above signal. Momentum turns up. "
            "Check the chart before you act.");
  // A key missing from the choices is shown as its own words, while "none" has a proper title.
  EXPECT_EQ(divergenceTitle(&d, "odd_turn"), "Odd Turn");
  EXPECT_EQ(divergenceTitle(&d, "none"), "No Divergence");

  // When both a sector and a divergence are set, dropping the sector is offered first.
  EXPECT_EQ(macdEmptyAction({.divergenceKey = "none", .sector = "Finance"}),
            MacdEmptyAction::allSectors);
  // "none" still offers to drop the divergence.
  EXPECT_EQ(macdEmptyAction({.divergenceKey = "none"}), MacdEmptyAction::anyDivergence);
  // An empty sector counts as no sector, so there is nothing left to loosen.
  EXPECT_EQ(macdEmptyAction({.sector = ""}), MacdEmptyAction::none);

  // Rounding to two decimals keeps the minus sign, so a tiny negative value does not look like
  // zero or a gain.
  EXPECT_EQ(macdNumber(-0.004), "-0.00");
  EXPECT_EQ(macdValueTone(0), MacdTone::neutral);
  EXPECT_EQ(macdValueTone(-1), MacdTone::loss);
  // Zero counts as rising. NaN does not, since comparisons such as >= are false for it.
  EXPECT_TRUE(histogramRising(0));
  EXPECT_FALSE(histogramRising(std::nan("")));
}

TEST(MacdColumnsTest, DropOrderFollowsTheWidth) {
  using C = MacdColumn;
  // As the width shrinks, columns go in this order: sector, divergence, signal, change, then LTP
  // and histogram, until stock and MACD remain. The step from 776 to 775 marks where divergence
  // stops fitting. Without a divergence column the sector already fits at 858, which is 108 less
  // than the 966 used with it.
  struct Case {
    bool divergence;
    double width;
    std::vector<C> columns;
  } cases[] = {
      {true,
       966,
       {C::stock, C::ltp, C::change, C::macd, C::signal, C::histogram, C::divergence, C::sector}},
      {true, 900, {C::stock, C::ltp, C::change, C::macd, C::signal, C::histogram, C::divergence}},
      {true, 776, {C::stock, C::ltp, C::change, C::macd, C::signal, C::histogram, C::divergence}},
      {true, 775, {C::stock, C::ltp, C::change, C::macd, C::signal, C::histogram}},
      {true, 600, {C::stock, C::ltp, C::change, C::macd, C::histogram}},
      {true, 500, {C::stock, C::ltp, C::macd, C::histogram}},
      {true, 400, {C::stock, C::macd}},
      {false, 858, {C::stock, C::ltp, C::change, C::macd, C::signal, C::histogram, C::sector}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(macdFittedColumns(c.divergence, c.width), c.columns) << c.width;
  }
  // A missing divergence and "none" both count as nothing to show. One row with a real one is
  // enough to bring in the column.
  EXPECT_FALSE(macdShowsDivergence({{.symbol = "A"}, {.symbol = "B", .divergence = "none"}}));
  EXPECT_TRUE(macdShowsDivergence({{.symbol = "A"}, {.symbol = "B", .divergence = "bearish_x"}}));
}

MacdSeriesPoint point(std::optional<double> macd, std::optional<double> signal,
                      std::optional<double> hist) {
  // Fields that are not named keep their defaults, since the geometry tests vary only these three
  // values.
  return {.macd = macd, .signal = signal, .histogram = hist};
}

TEST(MacdChartTest, ScaleZeroLineAndBars) {
  // One point makes no line, so the geometry is marked empty.
  EXPECT_TRUE(macdChartGeometry({point(1, 1, 1)}, 100, 100).empty);

  // Everything within ±0.5 is drawn as if the largest were 0.5.
  const auto small = macdChartGeometry({point(0.1, -0.2, 0.3), point(0.2, 0, -0.1)}, 100, 100);
  EXPECT_DOUBLE_EQ(small.magnitude, 0.5);
  EXPECT_DOUBLE_EQ(small.zeroY, 55);
  // The largest value spans 42 % of the height on either side of zero: 0.42 * 100 / 0.5 = 84
  // pixels per unit.
  EXPECT_DOUBLE_EQ(small.scale, 84);

  // +M lies at 13 % from the top, -M at 97 %; a null counts as 0.
  const auto g = macdChartGeometry({point(2, std::nullopt, -2), point(-1, 1, 0)}, 200, 100);
  // The largest absolute value over all three series is 2, so one unit is 0.42 * 100 / 2 = 21
  // pixels. The first MACD value then lies at 55 - 2 * 21 = 13.
  EXPECT_DOUBLE_EQ(g.magnitude, 2);
  EXPECT_DOUBLE_EQ(g.macdLine[0].y, 13);
  EXPECT_DOUBLE_EQ(g.signalLine[0].y, 55);
  ASSERT_EQ(g.bars.size(), 2u);
  // Two points sit on the edges; the bars hang half outside.
  EXPECT_DOUBLE_EQ(g.bars[0].x, 0);
  EXPECT_DOUBLE_EQ(g.bars[1].x, 200);
  // Each of the two points gets a slot of 200 / 2 = 100, the bar fills 65 % of it, and half of
  // that is 32.5.
  EXPECT_DOUBLE_EQ(g.bars[0].halfWidth, 200.0 / 2 * 0.65 / 2);
  // A negative bar hangs down from the zero line; a zero bar has no height and counts positive.
  EXPECT_FALSE(g.bars[0].positive);
  EXPECT_DOUBLE_EQ(g.bars[0].top, 55);
  // The value -2 reaches 2 * 21 = 42 pixels below the zero line: 55 + 42 = 97.
  EXPECT_DOUBLE_EQ(g.bars[0].bottom, 97);
  EXPECT_TRUE(g.bars[1].positive);
  EXPECT_DOUBLE_EQ(g.bars[1].top, g.bars[1].bottom);
  EXPECT_DOUBLE_EQ(g.endDot.x, 200);
  // The dot marks the last MACD value, here -1, which lies 21 pixels below zero at 76.
  EXPECT_DOUBLE_EQ(g.endDot.y, 55 + 0.42 * 100 / 2);
}

TEST(MacdChartTest, DashesRunAlongThePath) {
  // 20 long: dashes at 0-5, 8-13 and 16-20 (the last cut at the end); the bend at 10 splits
  // the second.
  const auto dashes = macdDashes({{0, 0}, {10, 0}, {10, 10}});
  ASSERT_EQ(dashes.size(), 4u);
  EXPECT_EQ(dashes[0], (std::pair<MacdPoint, MacdPoint>{{0, 0}, {5, 0}}));
  EXPECT_EQ(dashes[1], (std::pair<MacdPoint, MacdPoint>{{8, 0}, {10, 0}}));
  EXPECT_EQ(dashes[2], (std::pair<MacdPoint, MacdPoint>{{10, 0}, {10, 3}}));
  // The third dash starts 16 along the path, 6 past the bend at 10, hence y = 6.
  EXPECT_EQ(dashes[3], (std::pair<MacdPoint, MacdPoint>{{10, 6}, {10, 10}}));
}

}  // namespace
}  // namespace veltaro::macd_signal
