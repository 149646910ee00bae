// The RSI filter's words and colours: the RSI colour and zone word on their bounds, the count
// line, the empty card that names the next filter to drop, the From/To rule, and which desktop
// columns stand and in which order they go on a narrow window.
#include "app/features/rsi_filter/models/rsi_views.h"

#include <gtest/gtest.h>

#include "app/desk_kit/kit/desk_scan_rules.h"

namespace veltaro::rsi_filter {
namespace {

using nlohmann::json;

// The zones and crossings carry keys only. Bounds and wordings for the standard keys, such as
// 29.999 as the top of oversold, must therefore come from the models themselves.
RsiDiscovery choices() {
  return RsiDiscovery::fromJson(json::parse(R"({
    "zones": [{"key": "overbought"}, {"key": "bullish_zone"}, {"key": "bearish_zone"},
              {"key": "oversold"}],
    "crossings": [{"key": "out_of_oversold"}, {"key": "into_oversold"}],
    "sectors": [{"slug": "banks", "displayName": "Commercial Banks"}]})"));
}

TEST(RsiViews, ColourAndWordOnTheirBounds) {
  struct Case {
    double rsi;
    RsiTone tone;
    const char* word;
  };
  // A bound belongs to the band in the middle: 70 is still Strong and 30 still Weak, and only
  // values beyond them are Overbought or Oversold. NaN fails each comparison, so it lands in the
  // last band.
  const Case cases[] = {{70.01, RsiTone::loss, "Overbought"},
                        {70.0, RsiTone::amber, "Strong"},
                        {50.0, RsiTone::amber, "Strong"},
                        {49.99, RsiTone::info, "Weak"},
                        {30.0, RsiTone::info, "Weak"},
                        {29.9, RsiTone::gain, "Oversold"},
                        {std::nan(""), RsiTone::gain, "Oversold"}};
  for (const auto& c : cases) {
    EXPECT_EQ(rsiTone(c.rsi), c.tone) << c.rsi;
    EXPECT_EQ(rsiZoneWord(c.rsi), c.word) << c.rsi;
  }
  // Between 49.999 and 50 no standard zone holds the value.
  const RsiDiscovery d = choices();
  // The colour and the word have no such gap: they split at 50 exactly. Callers of zoneHolding
  // must expect null and the icon falls back to "activity".
  EXPECT_EQ(zoneHolding(&d, 49.9995), nullptr);
  EXPECT_EQ(zoneReadingIcon(zoneHolding(&d, 49.9995)), "activity");
  // The upper bound itself is part of the zone.
  EXPECT_EQ(zoneHolding(&d, 29.999)->key, "oversold");
  // Two underscores in a row give a single space.
  EXPECT_EQ(prettyKey(std::string("bullish__divergence")), "Bullish Divergence");
  EXPECT_EQ(prettyKey(std::nullopt), "No divergence preference");
}

TEST(RsiViews, CountLines) {
  const RsiDiscovery d = choices();
  RsiScanQuery q;
  struct Case {
    std::function<void(RsiScanQuery&)> set;
    std::int64_t n;
    const RsiDiscovery* d;
    const char* title;
  };
  // The default query has the zone oversold, as the first case shows. The range and crossing cases
  // leave that zone set, so they also prove that a range or a crossing wins over it in the title.
  const Case cases[] = {
      {[](auto&) {}, 0, &d, "0 oversold stocks"},
      {[](auto& q) { q.zoneKey = "overbought"; }, 1, &d, "1 overbought stock"},
      {[](auto& q) { q.zoneKey = "bearish_zone"; }, 4, &d, "4 stocks in bearish zone"},
      {[](auto& q) { q.zoneKey = "extreme"; }, 4, &d, "4 stocks"},
      {[](auto& q) {
         // The bounds are rounded to whole numbers, halves upwards: 20.4 reads 20 and 44.5 reads
         // 45, where rounding to even would give 44.
         q.useCustomRange = true;
         q.min = 20.4;
         q.max = 44.5;
       },
       2, &d, "2 stocks, RSI 20 to 45"},
      {[](auto& q) { q.crossingKey = "out_of_oversold"; }, 3, &d, "3 stocks crossed back above 30"},
      {[](auto& q) { q.crossingKey = "into_oversold"; }, 1, &d, "1 stock crossed below 30"},
      {[](auto& q) { q.crossingKey = "odd"; }, 2, &d, "2 stocks crossed a level"},
      {[](auto& q) { q.crossingKey = "into_oversold"; }, 2, nullptr, "2 stocks crossed a level"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so the settings of one don't leak into the next.
    RsiScanQuery query = q;
    c.set(query);
    EXPECT_EQ(rsiResultTitle(c.n, query, c.d), c.title);
  }
}

TEST(RsiViews, TheEmptyCardNamesTheFilterThatGoesNext) {
  const RsiDiscovery d = choices();
  RsiScanQuery q;
  // All five filters are set at once, with the default zone beneath them, so each pass shows which
  // one the card puts first.
  q.sectorSlug = "banks";
  q.useCustomRange = true;
  q.minVolume = 1000;
  q.divergenceKey = "bullish";
  q.crossingKey = "into_oversold";
  struct Step {
    const char* title;
    const char* action;
    const char* desk;
  };
  // Five filters and then the reset. The order has to match the notifier's relaxNarrowestFilter,
  // or the button would name one filter and drop another.
  const Step steps[] = {
      {"Nothing has crossed yet", "Show all stocks", "All stocks"},
      {"No divergence right now", "Clear this signal", "Any divergence"},
      {"Nothing this actively traded", "Lower the volume", "Any volume"},
      {"No stock in that range", "Widen the range", "Widen range"},
      {"No Commercial Banks match", "Search all sectors", "All sectors"},
      {"No matches right now", "Reset filters", "Reset"},
  };
  for (const auto& step : steps) {
    const RsiEmptyCopy copy = rsiEmptyCopy(q, &d);
    EXPECT_EQ(copy.title, step.title);
    EXPECT_EQ(copy.action, step.action);
    // The desktop label is looked up from the long action text, so a change in the wording of an
    // action must be made in both places.
    EXPECT_EQ(rsiDeskEmptyAction(copy.action), step.desk);
    // Drop the filter the action names, in the notifier's order.
    if (q.crossingKey) {
      EXPECT_EQ(copy.message, "No stock has dropped into oversold today.");
      q.crossingKey.reset();
    } else if (q.divergenceKey) {
      q.divergenceKey.reset();
    } else if (q.minVolume) {
      q.minVolume.reset();
    } else if (q.useCustomRange) {
      // 30 and 70 are the query's default bounds; only useCustomRange was set above.
      EXPECT_EQ(copy.message, "Nothing sits between RSI 30 and 70.");
      q.useCustomRange = false;
    } else if (q.sectorSlug) {
      // The sector is named by its display name from the choices, not by its slug, and the zone is
      // still named beside it.
      EXPECT_EQ(copy.message, "No Commercial Banks stock is oversold right now.");
      q.sectorSlug.reset();
    } else {
      EXPECT_EQ(copy.message, "No stock is oversold at the moment.");
    }
  }
}

TEST(RsiViews, ControlWordsHeadlinesPeriodsSummaryAndMoves) {
  const RsiDiscovery d = RsiDiscovery::fromJson(json::parse(
      R"({"zones": [{"key": "overbought"}, {"key": "oversold"}, {"key": "mid", "min": 40.4,
                     "max": 59.6}]})"));
  // The standard end zones read as one-sided, while a zone with bounds of its own reads as a span
  // with rounded ends: 40.4 to 59.6 gives 40 - 60.
  EXPECT_EQ(rsiZoneHeadline(d.zones[0]), "RSI > 70");
  EXPECT_EQ(rsiZoneHeadline(d.zones[1]), "RSI < 30");
  EXPECT_EQ(rsiZoneHeadline(d.zones[2]), "RSI 40 - 60");
  // A key that isn't a known word, like 1W, comes back unchanged, and an empty one stays empty.
  for (const auto& [key, label] : std::vector<std::pair<std::string, std::string>>{
           {"daily", "Daily"}, {"weekly", "Weekly"}, {"1W", "1W"}, {"", ""}}) {
    EXPECT_EQ(rsiTimeframeLabel(key), label) << key;
  }

  const std::pair<std::int64_t, const char*> periods[] = {{9, "Short-term"},
                                                          {14, "Standard default"},
                                                          {21, "Medium-term"},
                                                          {50, "Long-term"},
                                                          {7, "RSI lookback"}};
  for (const auto& [period, word] : periods) EXPECT_EQ(rsiPeriodSubtitle(period), word) << period;

  RsiScanQuery q;
  // The period and timeframe are always listed; each further setting adds its part only while it
  // is set. The escapes are a middle dot and an en dash.
  EXPECT_EQ(rsiAdvancedSummary(q), "RSI 14 \u00b7 daily");
  q.useCustomRange = true;
  EXPECT_EQ(rsiAdvancedSummary(q), "RSI 14 \u00b7 daily \u00b7 range 30\u201370");
  q.period = 21;
  q.timeframe = "weekly";
  q.divergenceKey = "bullish_divergence";
  q.minVolume = 1000.0;
  EXPECT_EQ(rsiAdvancedSummary(q),
            "RSI 21 \u00b7 weekly \u00b7 range 30\u201370 \u00b7 divergence \u00b7 min volume");

  const RsiDiscovery standard = choices();
  RsiScanQuery gauge;
  const RsiGaugeReading oversold = rsiGauge(&standard, gauge);
  // With a zone chosen the needle stands at the middle of it: (0 + 29.999) / 2 = 14.9995.
  EXPECT_NEAR(oversold.value, 14.9995, 1e-9);
  EXPECT_EQ(oversold.label, "Oversold");
  EXPECT_EQ(oversold.tone, RsiTone::gain);
  gauge.zoneKey.reset();
  EXPECT_EQ(rsiGauge(&standard, gauge).label, "Select zone");
  // With neither a zone nor a range the needle rests in the middle of the scale.
  EXPECT_EQ(rsiGauge(&standard, gauge).value, 50);
  gauge.useCustomRange = true;
  gauge.min = 20.4;
  gauge.max = 35.6;
  // A range needs no choices, so null is accepted. The label rounds the ends to 20 and 36, but the
  // needle uses the exact ones: (20.4 + 35.6) / 2 = 28.
  const RsiGaugeReading range = rsiGauge(nullptr, gauge);
  EXPECT_EQ(range.label, "RSI 20-36");
  EXPECT_DOUBLE_EQ(range.value, 28);
  EXPECT_EQ(range.tone, RsiTone::brand);

  struct Move {
    double change;
    const char* text;
    bool flat;
    bool up;
  };
  // A move is flat when it would show as 0.0 with one decimal, so 0.04 is flat and 0.05 shows as
  // 0.1. The text has no sign; the direction is in up alone, which is false for a flat move.
  const Move moves[] = {{0.04, "flat", true, false},  {-0.04, "flat", true, false},
                        {-0.05, "0.1", false, false}, {0.05, "0.1", false, true},
                        {3.26, "3.3", false, true},   {-12.0, "12.0", false, false}};
  for (const auto& m : moves) {
    const RsiChangeMark mark = rsiChangeMark(m.change);
    EXPECT_EQ(mark.text, m.text) << m.change;
    EXPECT_EQ(mark.flat, m.flat) << m.change;
    EXPECT_EQ(mark.up, m.up) << m.change;
  }
}

TEST(RsiViews, FromAndToNeverMoveTheOtherBound) {
  EXPECT_EQ(rsiRangeWithFrom(12, 70), std::make_pair(12.0, 70.0));
  // An empty field stands for the end of the scale, 0 for From and 100 for To.
  EXPECT_EQ(rsiRangeWithFrom(std::nullopt, 70), std::make_pair(0.0, 70.0));
  EXPECT_EQ(rsiRangeWithTo(30, std::nullopt), std::make_pair(30.0, 100.0));
  EXPECT_EQ(rsiRangeWithTo(30, 45), std::make_pair(30.0, 45.0));
}

std::vector<std::string> fitted(const std::vector<RsiColumnSpec>& specs, double width) {
  std::vector<DeskFitColumn> fit;
  for (const auto& s : specs) {
    // A width of 0 marks a column without a fixed width, which the fitting rules expect as an
    // empty optional.
    fit.push_back({s.width > 0 ? std::optional<double>(s.width) : std::nullopt, s.priority});
  }
  std::vector<std::string> out;
  // The rules return positions in the list they were given, so the labels are looked up in specs
  // by the same index.
  for (std::size_t i : deskFitColumnIndices(fit, width, 190)) out.push_back(specs[i].label);
  return out;
}

TEST(RsiViews, ColumnsFollowTheRowsAndDropInOrder) {
  std::vector<RsiStockResult> rows(2);
  rows[0].rsi = 25;
  rows[1].rsi = 28;
  auto facts = rsiRowFacts(rows);
  // No row has a price or a divergence and both values are oversold, so those columns and Zone are
  // left out and Sector stands instead.
  EXPECT_EQ(fitted(rsiColumnSpecs(facts, 14), 2000),
            (std::vector<std::string>{"Stock", "Sector", "RSI 14"}));

  rows[0].ltp = 100;
  // Moves this row to the other end of the scale, so the two rows no longer share a zone.
  rows[1].rsi = 75;
  rows[1].divergence = "bearish_divergence";
  facts = rsiRowFacts(rows);
  const auto specs = rsiColumnSpecs(facts, 9);
  EXPECT_EQ(fitted(specs, 2000),
            (std::vector<std::string>{"Stock", "LTP", "Change", "RSI 9", "RSI ch", "Zone",
                                      "Divergence", "Vol", "Turnover"}));
  // Narrower: Turnover, Vol, Divergence, Zone, RSI ch, Change, LTP go, in that order.
  const char* drops[] = {"Turnover", "Vol", "Divergence", "Zone", "RSI ch", "Change", "LTP"};
  std::vector<std::string> shown = fitted(specs, 2000);
  // Narrows in small steps to see each column go by itself; the ASSERT below fails if two go in
  // one step. The width check ends the loop even if columns stop dropping.
  for (double width = 2000; width > 0 && shown.size() > 2; width -= 4) {
    auto now = fitted(specs, width);
    if (now.size() == shown.size()) continue;
    ASSERT_EQ(now.size() + 1, shown.size());
    // The index follows from how many columns were left: nine give drops[0], Turnover, and three
    // give drops[6], LTP.
    const std::string gone = drops[9 - shown.size()];
    EXPECT_EQ(std::find(now.begin(), now.end(), gone), now.end()) << gone;
    shown = now;
  }
  // The name and the RSI are what the table keeps to the last.
  EXPECT_EQ(shown, (std::vector<std::string>{"Stock", "RSI 9"}));
}

}  // namespace
}  // namespace veltaro::rsi_filter
