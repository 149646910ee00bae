// The swing chart overlay's bar lookups, notes and pinned prices; the market pulse; the desktop
// table's columns and choices.
#include "app/features/swing/models/swing_chart_model.h"

#include <gtest/gtest.h>

#include "app/desk_kit/theme/desk_format.h"
#include "app/features/swing/models/swing_desk_rules.h"

namespace veltaro {
namespace {

using namespace std::chrono;

// The month and day parameters are unsigned because the chrono month and day constructors take
// unsigned values, which is why the loop over seven moves casts its index before calling this.
Day ymd(int y, unsigned m, unsigned d) {
  return sys_days(year{y} / month{m} / std::chrono::day{d});
}

// A flat candle: all four prices equal the close, so a test chooses only the day and one price.
// The stamp is nine hours past midnight, so a bar carries a time of day while the lookups in these
// tests are made by date.
Candle bar(Day d, double close) {
  Candle c;
  c.time = time_point_cast<milliseconds>(sys_time<milliseconds>(d) + hours(9));
  c.open = c.high = c.low = c.close = close;
  return c;
}

// Bars on 1, 2 and 5 March (3 and 4 March are holidays).
std::vector<Candle> marchBars() {
  return {bar(ymd(2024, 3, 1), 100), bar(ymd(2024, 3, 2), 101), bar(ymd(2024, 3, 5), 100)};
}

TEST(SwingChartModelTest, DatesMapToTheBarOnOrBefore) {
  SwingAnalysis a;
  SwingPoint top;
  top.isHigh = true;
  top.label = "HH";
  top.price = 101;
  top.date = ymd(2024, 3, 2);
  // The confirmation falls on the third bar, yet the note is expected at index 1. A turn is
  // therefore noted on its own date, and the confirmation date appears only in the text.
  top.confirmedOn = ymd(2024, 3, 5);
  a.swings = {top};
  SwingEvent move;
  move.setup = SwingSetup::breakoutBullish;
  move.bullish = true;
  move.level = 100;
  move.kind = "swing";
  // 4 March has no bar, so the move falls back to the 2 March bar. It shares index 1 with the top,
  // which makes that bar carry two notes, the turn first and the move after it.
  move.brokenOn = ymd(2024, 3, 4);
  a.breakouts = {move};
  SwingZone early;
  early.formedOn = ymd(2024, 2, 28);
  a.activeZones = {early};
  const SwingChartModel m(a, marchBars(), std::nullopt, SwingChartLayers::full());

  EXPECT_EQ(m.indexOf(ymd(2024, 3, 1)), 0);
  EXPECT_EQ(m.indexOf(ymd(2024, 3, 4)), 1);  // a holiday maps to the bar before it
  EXPECT_EQ(m.indexOf(ymd(2024, 3, 9)), 2);  // after the last bar: the last bar
  EXPECT_EQ(m.indexOf(ymd(2024, 2, 28)), std::nullopt);
  EXPECT_EQ(m.indexOf(std::nullopt), std::nullopt);

  EXPECT_EQ(m.notesAt(1),
            (std::vector<std::string>{"Higher top, confirmed 5 Mar", "Closed above 100.00"}));
  EXPECT_TRUE(m.notesAt(0).empty());  // the zone formed before the first bar adds nothing
}

TEST(SwingChartModelTest, FocusToleranceAndPinnedPrices) {
  SwingAnalysis a;
  // With the price at 100, each distance in this test reads directly as a percentage: 115 is 15 %
  // away and 90 is 10 % away.
  a.ltp = 100;
  SwingZone above, farAbove, below;
  above.bottom = 115;
  above.top = 118;
  // Just past the limit: 15.01 % away must not be pinned, while the zone whose near edge is
  // exactly 15 % away must be.
  farAbove.bottom = 115.01;
  farAbove.top = 120;
  below.top = 90;
  below.bottom = 88;
  a.activeZones = {above, below};
  a.range = SwingRange{};
  a.range->top = 116;
  a.range->bottom = 80;  // 20 % away: the range is not pinned
  std::vector<SwingEvent> moves;
  for (int i = 0; i < 7; ++i) {
    SwingEvent e;
    e.setup = SwingSetup::breakoutBullish;
    e.bullish = true;
    e.kind = "swing";
    // The levels run from 95 to 101, all within 5 % of the price, so distance cannot be what drops
    // one of them.
    e.level = 95 + i;
    e.brokenOn = ymd(2024, 3, 1 + static_cast<unsigned>(i));  // one day each: nothing merges
    e.barsSince = i;
    moves.push_back(e);
  }
  a.breakouts = moves;
  std::vector<Candle> bars;
  for (unsigned d = 1; d <= 10; ++d) bars.push_back(bar(ymd(2024, 3, d), 100));

  const SwingChartModel m(a, bars, 100.004, SwingChartLayers::full());
  // The focus price matches a level within a small tolerance: 100.004 is 0.004 from 100 and
  // matches, 100.006 is 0.006 away and does not.
  EXPECT_TRUE(m.isFocus(100));
  EXPECT_FALSE(SwingChartModel(a, bars, 100.006, SwingChartLayers::full()).isFocus(100));

  auto pinned = m.pinnedPrices(0, 10);
  // The lambda holds pinned by reference, so after the list is reassigned below it searches the
  // new prices. The comparison is exact, which means a pinned price has to come back unrounded.
  auto has = [&](double p) { return std::find(pinned.begin(), pinned.end(), p) != pinned.end(); };
  EXPECT_TRUE(has(115));
  EXPECT_TRUE(has(90));
  EXPECT_FALSE(has(80));
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(has(95 + i)) << i;  // all seven, not only six drawn
  EXPECT_TRUE(has(100.004));

  a.activeZones = {farAbove};
  // The seven moves are still in the analysis here. Only the structure layers keep 95 out of the
  // pinned prices, so this checks the layer switch and not missing data.
  const SwingChartModel far(a, bars, std::nullopt, SwingChartLayers::structure());
  pinned = far.pinnedPrices(0, 10);
  EXPECT_FALSE(has(115.01));
  EXPECT_FALSE(has(95));  // moves are off
}

// No setup, or a setup about a move, starts with the full layers; a zone setup starts with
// structure alone. Even the full set leaves the old zones off.
TEST(SwingChartModelTest, InitialLayers) {
  EXPECT_EQ(SwingChartLayers::initialFor(std::nullopt), SwingChartLayers::full());
  EXPECT_EQ(SwingChartLayers::initialFor(SwingSetup::mss), SwingChartLayers::full());
  EXPECT_EQ(SwingChartLayers::initialFor(SwingSetup::atDemand), SwingChartLayers::structure());
  EXPECT_FALSE(SwingChartLayers::full().oldZones);
}

// Arguments follow the order up, sideways, unsettled, down, and the unsettled count is stored
// under transition.
SwingScanResult trendCounts(std::int64_t up, std::int64_t side, std::int64_t unsettled,
                            std::int64_t down) {
  SwingScanResult r;
  r.counts = {{SwingSetup::uptrend, up},
              {SwingSetup::sideways, side},
              {SwingSetup::transition, unsettled},
              {SwingSetup::downtrend, down}};
  return r;
}

// Two falling out of four is exactly half and already counts as most, even though as many are
// rising. Below half, the gap between the sides decides: 10 against 4 leans, while 10 against 6 is
// mixed.
TEST(SwingPulseTest, Verdicts) {
  EXPECT_EQ(swingPulseVerdict(trendCounts(0, 0, 0, 0)), "Waiting for the market");
  EXPECT_EQ(swingPulseVerdict(trendCounts(2, 0, 0, 2)), "Most stocks are falling");
  EXPECT_EQ(swingPulseVerdict(trendCounts(3, 0, 0, 2)), "Most stocks are rising");
  EXPECT_EQ(swingPulseVerdict(trendCounts(10, 20, 10, 4)), "The market leans up");
  EXPECT_EQ(swingPulseVerdict(trendCounts(4, 20, 10, 10)), "The market leans down");
  EXPECT_EQ(swingPulseVerdict(trendCounts(10, 12, 12, 6)), "The market is mixed");
}

TEST(SwingPulseTest, WidthsAndHits) {
  // By plain proportion the count of 1 would get about 3 of the 300 (300 / 101). It is given 12
  // instead, so a tiny group can still be seen and hit, while a count of zero gets no width at
  // all.
  const std::vector<std::int64_t> counts = {100, 1, 0, 0};
  const auto w = swingPulseWidths(counts, 300);
  ASSERT_EQ(w.size(), 4u);
  EXPECT_NEAR(w[0], 290, 1e-9);
  EXPECT_NEAR(w[1], 12, 1e-9);
  EXPECT_EQ(w[2], 0);
  EXPECT_EQ(w[3], 0);
  EXPECT_EQ(swingPulseSegmentAt(counts, 300, 290), 0);  // the boundary picks the earlier one
  EXPECT_EQ(swingPulseSegmentAt(counts, 300, 295), 1);
  EXPECT_EQ(swingPulseSegmentAt(counts, 300, 1000), 1);  // past the end: the last non-empty
  // With a total of zero there is no share to compute: a hit finds no segment and the widths are
  // all zero.
  EXPECT_EQ(swingPulseSegmentAt({0, 0, 0, 0}, 300, 10), std::nullopt);
  EXPECT_EQ(swingPulseWidths({0, 0, 0, 0}, 300), (std::vector<double>{0, 0, 0, 0}));
}

TEST(SwingDeskRulesTest, ColumnsDropByWidth) {
  using C = SwingDeskColumn;
  const std::vector<C> all = {C::stock, C::signal, C::ltp,  C::change, C::level,
                              C::away,  C::fact,   C::when, C::trend};
  EXPECT_EQ(swingDeskColumnsFor(1016), all);
  // Takes the columns by value, so the full list stays intact between checks. Each column to
  // remove must be present, because erasing at the end iterator is undefined.
  auto without = [](std::vector<C> cols, std::vector<C> gone) {
    for (C g : gone) cols.erase(std::find(cols.begin(), cols.end(), g));
    return cols;
  };
  EXPECT_EQ(swingDeskColumnsFor(1000), without(all, {C::trend}));
  // 912 is the narrowest width that keeps the fact column; one less drops it. Further down the
  // distance outlives the level and the date, and at 407 only the stock and its signal remain.
  EXPECT_EQ(swingDeskColumnsFor(912), without(all, {C::trend}));
  EXPECT_EQ(swingDeskColumnsFor(911), without(all, {C::trend, C::fact}));
  EXPECT_EQ(swingDeskColumnsFor(600),
            (std::vector<C>{C::stock, C::signal, C::ltp, C::change, C::away}));
  EXPECT_EQ(swingDeskColumnsFor(407), (std::vector<C>{C::stock, C::signal}));
}

TEST(SwingDeskRulesTest, TitlesAndChoices) {
  EXPECT_EQ(swingDeskTitle(SwingSetup::falseBreakout, 1), "1 failed move");
  EXPECT_EQ(swingDeskTitle(SwingSetup::mss, 3), "3 stocks with the trend turning");
  EXPECT_EQ(swingDeskTitle(SwingSetup::uptrend, 1), "1 stock rising");
  // 6.5 lies exactly between 5 and 8, and a tie goes to the smaller choice. The same holds for 10
  // between 8 and 12, and for 15 between 10 and 20.
  EXPECT_EQ(swingNearestChoice({5, 8, 12}, 6.5), 5);
  EXPECT_EQ(swingNearestChoice({5, 8, 12}, 7), 8);
  EXPECT_EQ(swingNearestChoice({5, 8, 12}, 10), 8);
  EXPECT_EQ(swingNearestChoice({5, 10, 20}, 15), 10);
  EXPECT_EQ(swingNearestChoice({5, 10, 20}, 7), 5);
  EXPECT_EQ(swingDeskRecencyWord(5), "1W");
  EXPECT_EQ(swingDeskRecencyWord(10), "2W");
  EXPECT_EQ(swingDeskRecencyWord(20), "1M");
}

// The inspector's facts: one list in a fixed order, each only with its value, the analysis's
// room once it has loaded, and the colour each value takes.
TEST(SwingDeskRulesTest, InspectorFactsInOrderWithTheirColours) {
  using T = SwingFactTone;
  SwingRow r;
  r.setup = SwingSetup::atDemand;
  r.symbol = "NABIL";
  r.ltp = 100.04;  // 0.04 % above the zone's edge
  SwingZone zone;
  zone.isDemand = true;
  zone.bottom = 95;
  zone.top = 100;
  r.zones = {zone};
  r.range = SwingRange{};
  r.range->bottom = 90;
  r.range->top = 120;
  r.atrPct = 2.46;
  SwingAnalysis a;
  a.ltp = 100;
  SwingPoint low, high;
  low.price = 90;
  high.isHigh = true;
  high.price = 110;
  a.swings = {low, high};
  // Expected prices go through the desk's own formatter, so this test checks which facts appear
  // and in what order, not how a price is written.
  const auto price = [](double v) { return DeskFormat::price(v); };
  // The ceiling and floor come from the analysis's swings at 110 and 90, each 10 % from its price
  // of 100. The ceiling takes the loss colour and the floor the gain colour.
  const std::vector<SwingDeskFact> loaded = {
      {"Zone edge", price(100), T::row},
      {"Away", "On it", T::plain},
      {"Buying zone", price(95) + " to " + price(100), T::plain},
      {"Range", price(90) + " to " + price(120), T::plain},
      {"Next ceiling", price(110) + "  +10.0%", T::loss},
      {"Next floor", price(90) + "  -10.0%", T::gain},
      {"ATR", "2.5%", T::plain},
  };
  EXPECT_EQ(swingDeskFacts(r, SwingSide::both, SwingBreakType::all, &a), loaded);
  // Before the analysis: the same list without the room.
  std::vector<SwingDeskFact> early = loaded;
  // Removes positions 4 and 5, the ceiling and the floor; the end of the erased range is
  // exclusive.
  early.erase(early.begin() + 4, early.begin() + 6);
  EXPECT_EQ(swingDeskFacts(r, SwingSide::both, SwingBreakType::all, nullptr), early);

  // Further away the distance is signed with one decimal; a row without a zone, range or ATR
  // has only its level and distance.
  r.ltp = 101.234;
  r.range.reset();
  r.atrPct.reset();
  r.zones.clear();
  const auto bare = swingDeskFacts(r, SwingSide::both, SwingBreakType::all, nullptr);
  for (const auto& f : bare) EXPECT_NE(f.label, "Buying zone");
  r.zones = {zone};
  const auto far = swingDeskFacts(r, SwingSide::both, SwingBreakType::all, nullptr);
  // Stops the test here if the list is too short, since the next line reads the second entry.
  ASSERT_GE(far.size(), 2u);
  // 101.234 is 1.234 % above the zone's top of 100, which rounds to +1.2%.
  EXPECT_EQ(far[1], (SwingDeskFact{"Away", "+1.2%", T::plain}));
}

}  // namespace
}  // namespace veltaro
