// The technicals tab's reads: chart levels, near levels, signal rows, words and tones, the grid's
// packing and placements, and the gauges' geometry.
#include "app/features/desk_stock/kit/desk_tech_reads.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

using nlohmann::json;

// Takes the body by value, so adding the symbol leaves the caller's json untouched and a test can
// go on editing it. An empty {} arrives as a null json, which becomes an object at the first
// assignment.
StockSignals record(json body) {
  if (!body.contains("symbol")) body["symbol"] = "NABIL";
  return StockSignals::fromJson(body);
}

TEST(DeskTechWords, SentenceCleanToneFibAndEma) {
  // Words are split at capitals and underscores, and everything after the first letter goes to
  // lower case. A run of capitals stays one word, so "RSI" becomes "Rsi" and not "R s i".
  EXPECT_EQ(deskSentence("nearSwingHigh"), "Near swing high");
  EXPECT_EQ(deskSentence("BULLISH_DIVERGENCE"), "Bullish divergence");
  EXPECT_EQ(deskSentence("RSI"), "Rsi");
  EXPECT_EQ(deskSentence("  "), "");
  // A long dash between blanks becomes a comma, a short one becomes "to", the multiplication sign
  // becomes x and double blanks shrink to one.
  EXPECT_EQ(deskClean("Hammer \u2014 at support"), "Hammer, at support");
  EXPECT_EQ(deskClean("5 \u2013 7 days  1.5\u00d7 vol"), "5 to 7 days 1.5x vol");
  // Whole words are matched without regard to case. "upward" merely begins with "up", so it stays
  // neutral.
  const std::pair<const char*, DeskTone> tones[] = {
      {"Bullish", DeskTone::up},     {"Accumulation", DeskTone::up},   {"UP", DeskTone::up},
      {"bearish", DeskTone::down},   {"distribution", DeskTone::down}, {"Down", DeskTone::down},
      {"upward", DeskTone::neutral}, {"neutral", DeskTone::neutral}};
  for (const auto& [word, tone] : tones) EXPECT_EQ(deskToneOf(word), tone) << word;
  // A ratio is multiplied by 100 and loses its trailing zeros, and ratios above 1 such as 1.618
  // still count. "61.8" is too large to be read as a ratio and, like text that already has a
  // percent sign, is returned as it stands.
  EXPECT_EQ(deskFibLabel("0.618"), "61.8%");
  EXPECT_EQ(deskFibLabel("0.5"), "50%");
  EXPECT_EQ(deskFibLabel("1.618"), "161.8%");
  EXPECT_EQ(deskFibLabel("0.786"), "78.6%");
  EXPECT_EQ(deskFibLabel("1"), "100%");
  EXPECT_EQ(deskFibLabel("61.8"), "61.8");
  EXPECT_EQ(deskFibLabel("61.8%"), "61.8%");
  // Without an indicator name the pair is called EMA.
  EXPECT_EQ(deskEmaName(EmaRead{json{{"fast", 9}, {"slow", 21}}}), "EMA 9/21");
  EXPECT_EQ(deskEmaName(EmaRead{json{{"indicator", "sma"}, {"fast", 50}, {"slow", 200}}}),
            "SMA 50/200");
  // Only the date part of a stamp is used; blank or unreadable text gives nullopt.
  EXPECT_EQ(deskIso("2025-03-07T10:00:00Z"), DeskDay{std::chrono::year{2025} / 3 / 7});
  EXPECT_EQ(deskIso(" "), std::nullopt);
  EXPECT_EQ(deskIso("soon"), std::nullopt);
}

TEST(DeskTechWords, VerdictRsiZoneAndDowLabels) {
  // The verdict functions take an optional summary, so the json is wrapped in one here.
  auto summary = [](json j) { return std::optional<TechnicalSummary>(TechnicalSummary{j}); };
  // Without a bias the score decides: 58 is already up, 42 is already down, 57 is caution, and so
  // is a missing score.
  EXPECT_EQ(deskVerdictTone(summary({{"score", 57}})), DeskTone::caution);
  EXPECT_EQ(deskVerdictTone(summary({{"score", 58}})), DeskTone::up);
  EXPECT_EQ(deskVerdictTone(summary({{"score", 42}})), DeskTone::down);
  EXPECT_EQ(deskVerdictTone(summary(json::object())), DeskTone::caution);
  // A bias wins over the score: 90 alone would be up, but "neutral" keeps it at caution.
  EXPECT_EQ(deskVerdictTone(summary({{"bias", "neutral"}, {"score", 90}})), DeskTone::caution);
  EXPECT_EQ(deskVerdictTone(summary({{"bias", "Accumulation"}})), DeskTone::up);
  EXPECT_EQ(deskVerdictTone(summary({{"bias", "distribution"}})), DeskTone::down);
  // biasLabel is preferred to bias and is turned into a sentence; with neither, the verdict reads
  // "Neutral".
  EXPECT_EQ(deskVerdictLabel(summary({{"bias", "bullish"}, {"biasLabel", "mildlyBullish"}})),
            "Mildly bullish");
  EXPECT_EQ(deskVerdictLabel(summary(json::object())), "Neutral");
  // The limits belong to the outer zones: exactly 70 is overbought and exactly 30 is oversold.
  // Between them 50 starts the bullish half, so 49.9 is bearish.
  const std::pair<double, const char*> zones[] = {
      {70, "Overbought"}, {30, "Oversold"}, {50, "Bullish zone"}, {49.9, "Bearish zone"}};
  for (const auto& [v, zone] : zones) EXPECT_EQ(deskRsiZone(RsiRead{json{{"value", v}}}), zone);
  // The record's own zone label wins over the one its value would give; 80 alone would read
  // "Overbought".
  EXPECT_EQ(deskRsiZone(RsiRead{json{{"value", 80}, {"zoneLabel", "hotZone"}}}), "Hot zone");
  EXPECT_EQ(deskRsiZone(RsiRead{json::object()}), "");
  // The same key reads differently by kind: "breakout" names resistance for a level but stays
  // plain for a swing, and "nearSupport" mentions the trendline only for a trendline.
  EXPECT_EQ(deskDowLabel(DowKind::level, "breakout"), "Broke resistance");
  EXPECT_EQ(deskDowLabel(DowKind::swing, "breakout"), "Breakout");
  EXPECT_EQ(deskDowLabel(DowKind::trendline, "nearSupport"), "Near trendline support");
  EXPECT_EQ(deskDowLabel(DowKind::range, "nearSupport"), "Near support");
  EXPECT_EQ(deskDowLabel(DowKind::range, "breakoutLongZone"), "Long range breakout");
  // Keys are matched with their letter case. "BreakOut" is not the known key, so it is split into
  // words like other unknown text.
  EXPECT_EQ(deskDowLabel(DowKind::swing, "BreakOut"), "Break out");
  EXPECT_EQ(pvaBucketLabel("bearishConfirmed"), "Strong down");
  EXPECT_EQ(pvaBucketLabel("neutral"), "Quiet");
  // An unknown bucket comes back unchanged, without the sentence treatment that Dow keys get.
  EXPECT_EQ(pvaBucketLabel("other"), "other");
  // The direction is only a sign, so a weak move counts as much as a confirmed one.
  EXPECT_EQ(pvaDirection("bullishWeak"), 1);
  EXPECT_EQ(pvaDirection("bearishConfirmed"), -1);
  EXPECT_EQ(pvaDirection("neutral"), 0);
}

TEST(DeskTechLevels, ChartLevelsPickNearestFibAndFirstBreak) {
  // No distances: the first support and the first other level; ties keep the earlier one.
  auto s = record(
      {{"ltp", 100},
       {"sr",
        {{"ladder",
          {{{"kind", "resistance"}, {"price", 110}},
           {{"kind", "support"}, {"price", 95}},
           {{"kind", "support"}, {"price", 0}, {"distancePct", 0.1}},
           {{"kind", "support"}, {"price", 96}}}}}},
       {"fibonacci",
        {{"nearestLevelLabel", "0.618"},
         {"levels", {{{"label", "0.5"}, {"price", 90}}, {{"label", "0.618"}, {"price", 92}}}}}},
       {"dow",
        {{"level", {{{"kind", "breakout"}, {"level", 0}}}},
         {"trendline", {{{"kind", "breaksResistance"}, {"projected", 103}, {"level", 1}}}},
         {"range", {{{"kind", "breakoutZone"}, {"brokenEdge", 99}}}}}}});
  // The support at price 0 is skipped although its distance of 0.1 is the only one given, and 95
  // then beats the later 96. The Fibonacci line is the one named by nearestLevelLabel. For the
  // break, the level hit at 0 is passed over, the trendline gives its projected 103 rather than
  // its level of 1, and the range's 99 is not reached because one break is enough.
  const std::vector<DeskChartLevel> want = {{110, "R", DeskTone::down},
                                            {95, "S", DeskTone::up},
                                            {92, "Fib 61.8%", DeskTone::info},
                                            {103, "Broke", DeskTone::caution}};
  EXPECT_EQ(deskChartLevels(s), want);
  // Distances compare by size without their sign: -3 and 3 tie and the earlier, 97, stays, while
  // -10 is farther away. The nearest label 0.786 has no level of its own, so no Fibonacci line is
  // drawn instead of another level taking its place.
  auto nearest =
      record({{"sr",
               {{"ladder",
                 {{{"kind", "support"}, {"price", 90}, {"distancePct", -10}},
                  {{"kind", "support"}, {"price", 97}, {"distancePct", -3}},
                  {{"kind", "support"}, {"price", 103}, {"distancePct", 3}}}}}},
              {"fibonacci",
               {{"nearestLevelLabel", "0.786"}, {"levels", {{{"label", "0.5"}, {"price", 90}}}}}}});
  const std::vector<DeskChartLevel> one = {{97, "S", DeskTone::up}};
  EXPECT_EQ(deskChartLevels(nearest), one);
}

TEST(DeskTechLevels, NearLevelsWindowOrderAndFolding) {
  // The window reaches 12% either side of the price, ends included: 88 and 112 stay, 87.9 and
  // 112.1 fall out. The pivot "99" lies inside it but is text, not a number, so it is not read.
  auto s =
      record({{"ltp", 100},
              {"sr",
               {{"ladder",
                 {{{"kind", "support"}, {"price", 88}, {"touches", 3}},
                  {{"kind", "support"}, {"price", 87.9}},
                  {{"kind", "resistance"}, {"price", 112}, {"touches", 1}},
                  {{"kind", "resistance"}, {"price", 112.1}}}}}},
              {"pivot", {{"levels", {{"pp", 105.0}, {"r1", 104.7}, {"s1", "99"}, {"s2", 104.6}}}}},
              {"fibonacci", {{"levels", {{{"label", "0.5"}, {"price", 95}}}}}}});
  // Sorted from high to low. 104.7 lies 0.3 under 105 and is folded into it; 104.6 is 0.4 under
  // and stays, because it is measured against the level that was kept and not against the dropped
  // 104.7. A single touch earns no note, three do.
  const std::vector<DeskLevel> want = {
      {112, DeskLevelKind::resistance, "Resistance", std::nullopt},
      {105, DeskLevelKind::pivot, "PP", std::nullopt},
      {104.6, DeskLevelKind::pivot, "S2", std::nullopt},
      {95, DeskLevelKind::fib, "Fib 50%", std::nullopt},
      {88, DeskLevelKind::support, "Support", std::string("3 touches")},
  };
  EXPECT_EQ(deskNearLevels(s), want);
  // Without a price there is no window to measure, so the list is empty even though a pivot is
  // present.
  EXPECT_TRUE(deskNearLevels(record({{"ltp", 0}, {"pivot", {{"levels", {{"pp", 1.0}}}}}})).empty());
}

// The key levels around today's price: the live price when known, else the record's close; the
// window and the split into above and below move with it.
TEST(DeskTechLevels, KeyLevelsStandAroundTheLivePrice) {
  // The levels are read once from a record that has no price. The window and the split are left to
  // deskKeyLevels, which is why the same list can serve all the cases below.
  const auto levels = deskLevelsOf(record(
      {{"sr",
        {{"ladder",
          {{{"kind", "support"}, {"price", 90}}, {{"kind", "resistance"}, {"price", 104}}}}}},
       {"pivot", {{"levels", {{"pp", 101.0}}}}}}));
  auto prices = [](const std::vector<DeskLevel>& v) {
    std::vector<double> out;
    for (const auto& l : v) out.push_back(l.price);
    return out;
  };
  struct Case {
    std::optional<double> live;
    double price;
    // Both lists run from high to low, so the level nearest to the price is the last one above and
    // the first one below.
    std::vector<double> above, below;
  };
  // A live price of 0 counts as unknown and falls back to the close of 100. At 117 the 12% window
  // starts at 102.96, which keeps 104 and drops 101.
  for (const Case& c : {Case{std::nullopt, 100, {104, 101}, {90}},
                        Case{0.0, 100, {104, 101}, {90}},
                        Case{102, 102, {104}, {101, 90}},
                        Case{101, 101, {104}, {101, 90}},  // at a level: not above it
                        Case{117, 117, {}, {104}}}) {      // 90 and 101 out of the window
    SCOPED_TRACE(c.price);
    const DeskKeyLevels v = deskKeyLevels(levels, 100, c.live);
    EXPECT_EQ(v.price, c.price);
    EXPECT_EQ(prices(v.above), c.above);
    EXPECT_EQ(prices(v.below), c.below);
  }
}

TEST(DeskTechSignals, RowsOfEverySourceSortedNewestFirst) {
  auto s = record(
      {{"ltp", 110},
       {"asOfDate", "2025-03-10"},
       {"dow",
        {{"swing", {{{"kind", "brokeSwingHigh"}, {"level", 108}}}},
         {"level", {{{"kind", "breakdown"}, {"level", 100}, {"brokeOn", "2025-03-05"}}}}}},
       {"candlestick",
        {{{"label", "Hammer \u2014 strong"}, {"bias", "bullish"}, {"close", 101}},
         {{"patternLabel", "Doji"}, {"date", "2025-03-08"}, {"close", "7"}}}},
       {"ema", {{"fast", 9}, {"slow", 21}, {"cross", "goldenCross"}, {"crossDate", "2025-03-01"}}},
       {"macd", {{"crossover", "signal"}}},
       {"rsi", {{"divergence", "bearishDivergence"}, {"date", "2025-02-20"}}},
       {"bollinger", {{"breakoutUp", true}, {"upper", 109.5}, {"date", "2025-03-09"}}},
       {"volume", {{"evaluation", {{"ratio", 2.43}, {"isSpike", true}, {"direction", "up"}}}}}});
  const auto rows = deskSignalRows(s);
  auto day = [](int m, int d) { return DeskDay{std::chrono::year{2025} / m / d}; };
  std::vector<std::string> labels;
  for (const auto& r : rows) labels.push_back(r.label);
  // The first three rows share 10 March and keep the order of their sources: Dow, MACD, volume.
  // The rest go back day by day to 20 February, with the undated Hammer at the end. The ratio 2.43
  // is cut to one decimal.
  const std::vector<std::string> want = {
      "Broke swing high", "Bearish crossover", "Volume spike 2.4x",  "Above upper band", "Doji",
      "Broke support",    "Golden cross",      "Bearish divergence", "Hammer, strong"};
  EXPECT_EQ(labels, want);
  EXPECT_EQ(rows[0].date, day(3, 10));  // the as-of date stands in for a missing "brokeOn"
  EXPECT_EQ(rows[0].type, "Swing");
  EXPECT_EQ(rows[0].tone, DeskTone::up);
  // A MACD crossover of "signal" is read as the bearish one, hence the down tone.
  EXPECT_EQ(rows[1].tone, DeskTone::down);
  // A break above the upper band is priced at the band itself, 109.5, not at the last price of
  // 110.
  EXPECT_EQ(rows[3].price, 109.5);
  EXPECT_EQ(rows[4].price, std::nullopt);  // a close in quotes is no price
  EXPECT_EQ(rows[5].type, "Level");
  EXPECT_EQ(rows[6].type, "EMA 9/21");
  EXPECT_EQ(rows[8].date, std::nullopt);  // a hit without a date sorts last
  EXPECT_EQ(rows[8].price, 101);
  // The result is a percent of the level, (110 - 100) / 100. With no level, or a last price of 0,
  // there is none.
  EXPECT_EQ(deskVsLtp(110, 100), 10);
  EXPECT_EQ(deskVsLtp(110, std::nullopt), std::nullopt);
  EXPECT_EQ(deskVsLtp(0, 100), std::nullopt);
}

TEST(DeskTechReads, LivePreferenceVolumeAndPanelTests) {
  // The live block already holds its own numbers while isLive is false, so the first two checks
  // prove that the flag decides and not the mere presence of values.
  json body = {
      {"rsi", {{"value", 40}}},
      {"bollinger", {{"percentB", 0.2}}},
      {"live", {{"isLive", false}, {"rsi", {{"value", 60}}}, {"bollinger", {{"percentB", 0.9}}}}}};
  EXPECT_EQ(deskRsi(record(body))->value(), 40);
  EXPECT_EQ(deskBollinger(record(body))->percentB(), 0.2);
  // Only the flag changes, and both reads switch to the live numbers: 60 for 40 and 0.9 for 0.2.
  body["live"]["isLive"] = true;
  EXPECT_EQ(deskRsi(record(body))->value(), 60);
  EXPECT_EQ(deskBollinger(record(body))->percentB(), 0.9);
  // The ratio falls back to the pva block when there is no volume evaluation; a ratio of 0 counts
  // as none.
  EXPECT_EQ(deskVolumeRatio(record({{"pva", {{"volumeRatio", 2.1}}}})), 2.1);
  EXPECT_EQ(deskVolumeRatio(record({{"volume", {{"evaluation", {{"ratio", 0}}}}}})), std::nullopt);
  // A direction counts only from a ratio of 1.5 on: 1.49 stays neutral although it points up, and
  // 1.5 pointing down is already distribution.
  EXPECT_EQ(deskVolumeWord(
                record({{"volume", {{"evaluation", {{"ratio", 1.49}, {"direction", "up"}}}}}})),
            "neutral");
  EXPECT_EQ(deskVolumeWord(
                record({{"volume", {{"evaluation", {{"ratio", 1.5}, {"direction", "down"}}}}}})),
            "distribution");
  // The evaluation gives no direction here, so the summary's word for volume is used even though
  // 1.1 is below the limit.
  EXPECT_EQ(deskVolumeWord(
                record({{"volume", {{"evaluation", {{"ratio", 1.1}}}}},
                        {"technicalSummary", {{"components", {{"volume", "accumulation"}}}}}})),
            "accumulation");
  // The trend's own word wins over the rising channel, which would otherwise read as an uptrend.
  EXPECT_EQ(deskTrendDirection(
                record({{"trend", {{"trend", "sideways"}}}, {"channel", {{"slopePerBar", 1}}}}))
                .text,
            "Sideways");
  // With the channel alone to go by, only a slope above zero is up; a flat one counts as a
  // downtrend.
  EXPECT_EQ(deskTrendDirection(record({{"channel", {{"slopePerBar", 0}}}})),
            (DeskTrendDirection{"Downtrend", DeskTone::down}));
  EXPECT_EQ(deskTrendDirection(record({{"strongTrend", {{"trend", "strongDown"}}}})).tone,
            DeskTone::down);
  EXPECT_EQ(deskTrendDirection(record({})).text, "No clear trend");
  // High and low are both 2, so the candle has no height to draw and the panel is left out.
  // Lowering low to 1 is enough to bring it back.
  EXPECT_FALSE(deskCandlePanelHas(
      record({{"lastCandle", {{"open", 1}, {"high", 2}, {"low", 2}, {"close", 2}}}})));
  EXPECT_TRUE(deskCandlePanelHas(
      record({{"lastCandle", {{"open", 1}, {"high", 2}, {"low", 1}, {"close", 2}}}})));
  // At the extremes the tone turns against the direction: 55 is up but 70 is down, as overbought,
  // and 35 is down but 30 is up, as oversold.
  const std::pair<double, DeskTone> heroes[] = {{70, DeskTone::down}, {30, DeskTone::up},
                                                {55, DeskTone::up},   {50, DeskTone::neutral},
                                                {45, DeskTone::down}, {35, DeskTone::down}};
  for (const auto& [v, tone] : heroes) EXPECT_EQ(deskRsiHeroTone(v), tone) << v;
}

TEST(DeskTechGrid, ColumnsPackingAndPlacements) {
  EXPECT_EQ(deskTechColumns(699), 1);
  EXPECT_EQ(deskTechColumns(700), 2);
  EXPECT_EQ(deskTechColumns(1079), 2);
  EXPECT_EQ(deskTechColumns(1080), 3);
  // Spans clamp to 1..columns; a cell that does not fit starts a new row; no reordering.
  const std::vector<TechCellPlacement> cells = {{.span = 5}, {.span = 2}, {.span = 2}, {.span = 0},
                                                {.span = 1}, {.span = 1}, {.span = 1}};
  // The numbers are indices into cells. Span 5 is cut to 3 and fills the first row. Cells 1 and 2
  // need 2 + 2 columns, so cell 2 starts a new row and one column stays empty. Span 0 is raised to
  // 1 and fits beside cell 2.
  const std::vector<std::vector<int>> want = {{0}, {1}, {2, 3}, {4, 5, 6}};
  EXPECT_EQ(techGridRows(3, cells), want);

  // Carries data for the whole set of panels. An empty candlePredict object is enough for the odds
  // panel, since its presence is what counts.
  json full = {{"ltp", 100},
               {"sr", {{"ladder", {{{"kind", "support"}, {"price", 97}}}}}},
               {"trend", {{"trend", "uptrend"}}},
               {"rsi", {{"value", 50}}},
               {"volume", {{"evaluation", {{"ratio", 1.2}}}}},
               {"technicalSummary", {{"signals", {{{"label", "a"}, {"weight", 1}}}}}},
               {"lastCandle", {{"open", 1}, {"high", 2}, {"low", 1}, {"close", 2}}},
               {"candlePredict", json::object()},
               {"seasonality", {{"currentMonth", {{"monthName", "Magh"}}}}}};
  // Turns placements into rows of panel names. techGridRows returns indices into the list it was
  // given, so placements and panels must be filled in the same order for panels[i] to name the
  // right cell.
  auto rowsOf = [](const StockSignals& s, int columns) {
    std::vector<TechCellPlacement> placements;
    std::vector<DeskTechPanel> panels;
    for (const auto& p : deskTechPlacements(s, columns)) {
      placements.push_back(p.cell);
      panels.push_back(p.panel);
    }
    std::vector<std::vector<DeskTechPanel>> rows;
    for (const auto& r : techGridRows(columns, placements)) {
      rows.emplace_back();
      for (int i : r) rows.back().push_back(panels[i]);
    }
    return rows;
  };
  using P = DeskTechPanel;
  // Read row by row, this is the same panel order as in two columns; only the spans differ. With
  // three columns the chart leaves room for the levels beside it, with two it takes a row alone.
  const std::vector<std::vector<P>> three = {{P::verdict},
                                             {P::chart, P::levels},
                                             {P::trend, P::momentum, P::volume},
                                             {P::signals, P::votes},
                                             {P::candle, P::odds, P::season}};
  EXPECT_EQ(rowsOf(record(full), 3), three);
  const std::vector<std::vector<P>> two = {{P::verdict},          {P::chart},
                                           {P::levels, P::trend}, {P::momentum, P::volume},
                                           {P::signals},          {P::votes, P::candle},
                                           {P::odds, P::season}};
  EXPECT_EQ(rowsOf(record(full), 2), two);
  // Index 1 is the chart, second after the verdict in both layouts. It is 340 high in a single
  // column and 420 in two.
  EXPECT_EQ(deskTechPlacements(record(full), 1)[1].cell.height, 340);
  EXPECT_EQ(deskTechPlacements(record(full), 2)[1].cell.height, 420);
  // With nothing but a score, the verdict, the chart and the signals are still placed, while the
  // panels that depend on their own data drop out.
  json bare = {{"technicalSummary", {{"score", 60}}}};
  const std::vector<std::vector<P>> summaryOnly = {{P::verdict}, {P::chart}, {P::signals}};
  EXPECT_EQ(rowsOf(record(bare), 3), summaryOnly);
}

TEST(DeskTechGauges, GeometryRules) {
  // The arc starts at 150 degrees and sweeps 240, so one half is 150 + 120 = 270. A share of 1.3
  // is held at 1 and ends at 390.
  EXPECT_DOUBLE_EQ(techArcAngle(1.3), 390);
  EXPECT_DOUBLE_EQ(techArcAngle(0), 150);
  EXPECT_DOUBLE_EQ(techArcAngle(0.5), 270);
  // Two zero counts are flagged as empty, since there is no total to share the width by.
  const auto none = techBalanceParts(0, 0, 200);
  EXPECT_TRUE(none.empty);
  // A lone side takes the full width without a gap, and the other has no part at all rather than
  // one of zero width.
  const auto bullOnly = techBalanceParts(5, 0, 200);
  EXPECT_EQ(bullOnly.bull, (std::pair{0.0, 200.0}));
  EXPECT_EQ(bullOnly.bear, std::nullopt);
  // 3 of 4 puts the split at 150 of 200 px. The gap of 3 px is centred there and takes 1.5 px from
  // each side.
  const auto both = techBalanceParts(3, 1, 200);
  EXPECT_EQ(both.bull, (std::pair{0.0, 148.5}));
  EXPECT_EQ(both.bear, (std::pair{151.5, 200.0}));
  // A ratio of 3 fills the bar, so 1.5 is half and 4.5 is held at 1. A ratio of 0 still shows a
  // sliver of 0.02.
  EXPECT_DOUBLE_EQ(techRatioFill(0), 0.02);
  EXPECT_DOUBLE_EQ(techRatioFill(4.5), 1);
  EXPECT_DOUBLE_EQ(techRatioFill(1.5), 0.5);
  // The thumb's centre stays 6 px inside both ends of the track, so it runs from 6 to 194 and not
  // from 0 to 200.
  EXPECT_DOUBLE_EQ(techRangeThumbX(0, 200), 6);
  EXPECT_DOUBLE_EQ(techRangeThumbX(1, 200), 194);
  EXPECT_DOUBLE_EQ(techWeightFill(0), 0.05);
  // y grows downwards, so the high reading of 90 sits near the top. Both ends keep 4 px free in a
  // height of 52.
  EXPECT_DOUBLE_EQ(techMiniLineY(90, 52), 4);
  EXPECT_DOUBLE_EQ(techMiniLineY(10, 52), 48);
  // Four equal prices have no range to scale by, so the points sit on the middle line at 26
  // instead of dividing by zero.
  const auto flat = techStructurePoints(5, 5, 5, 5);
  for (const auto& [x, y] : flat) EXPECT_DOUBLE_EQ(y, 26);
  EXPECT_DOUBLE_EQ(flat[3].first, 98);
  // The arguments are the price, then the high, then the low. An equal high and low gives no
  // position; otherwise the high lands at 4 and the low at 108.
  EXPECT_EQ(techCandleY(2, 2, 2), std::nullopt);
  EXPECT_DOUBLE_EQ(*techCandleY(10, 10, 0), 4);
  EXPECT_DOUBLE_EQ(*techCandleY(0, 10, 0), 108);
  // Two lines 5 apart: the second tag is pushed to 1 px below the first.
  const auto tags = techTagCentres({100, 105}, 300);
  EXPECT_DOUBLE_EQ(tags[0], 100);
  EXPECT_DOUBLE_EQ(tags[1], 118);
  // Near the bottom the plot's edge wins over the spacing: both tags are held at 291.5, 8.5 px
  // above the end, although they then share one place. At the top a line at 0 has its tag lowered
  // to 18.5.
  const auto crowded = techTagCentres({299, 298}, 300);
  EXPECT_DOUBLE_EQ(crowded[0], 291.5);
  EXPECT_DOUBLE_EQ(crowded[1], 291.5);
  EXPECT_DOUBLE_EQ(techTagCentres({0}, 300)[0], 18.5);
  // Placeholder widths follow from the row and column numbers rather than from chance, so a cell
  // has the same width each time it is drawn and exact values can be checked here.
  EXPECT_EQ(deskTableSkeletonWidth(0, 0), 34);
  EXPECT_EQ(deskTableSkeletonWidth(0, 1), 61);
  EXPECT_EQ(deskTableSkeletonWidth(0, 2), 43);
  EXPECT_EQ(deskTableSkeletonWidth(1, 0), 52);
}

}  // namespace
}  // namespace veltaro
