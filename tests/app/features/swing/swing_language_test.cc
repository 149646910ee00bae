// The sentences and cards of the swing screens.
#include "app/features/swing/models/swing_language.h"

#include <gtest/gtest.h>

#include "app/features/swing/models/swing_card_spec.h"

namespace veltaro {
namespace {

using namespace std::chrono;

Day ymd(int y, unsigned m, unsigned d) {
  return sys_days(year{y} / month{m} / std::chrono::day{d});
}

// Only the setup, symbol and price are filled in. Ranges, zones, events and swings stay unset, so
// a test adds just the object its sentence needs, and a bare row shows the fallback wording.
SwingRow row(SwingSetup setup, double ltp = 100) {
  SwingRow r;
  r.setup = setup;
  r.symbol = "NABIL";
  r.ltp = ltp;
  return r;
}

// The confirmation date is left unset on purpose for the callers: one test fills it in, and
// another relies on the sentence using the turn's own date instead.
SwingPoint point(bool high, double price, std::optional<std::string> label, Day on) {
  SwingPoint p;
  p.isHigh = high;
  p.price = price;
  p.label = std::move(label);
  p.date = on;
  return p;
}

SwingZone zone(bool demand, double bottom, double top, SwingZoneStatus status) {
  SwingZone z;
  z.isDemand = demand;
  z.bottom = bottom;
  z.top = top;
  z.status = status;
  return z;
}

// The failed flag follows from the setup, so a false breakout built here is always marked as
// failed. The date of the break stays unset; a test that needs one sets it afterwards.
SwingEvent breakout(SwingSetup setup, bool bullish, double level, std::string kind,
                    std::optional<std::int64_t> bars) {
  SwingEvent e;
  e.setup = setup;
  e.bullish = bullish;
  e.level = level;
  e.kind = std::move(kind);
  e.barsSince = bars;
  e.failed = setup == SwingSetup::falseBreakout;
  return e;
}

TEST(SwingLanguageTest, TrendSentences) {
  SwingRow up = row(SwingSetup::uptrend);
  // Zero and one confirmations read the same, two has its own word, and larger counts are written
  // as a number. One row is reused, with only the count changing between cases.
  for (auto [n, text] :
       std::vector<std::pair<int, std::string>>{{0, "Rising, just confirmed."},
                                                {1, "Rising, just confirmed."},
                                                {2, "Rising, confirmed twice."},
                                                {4, "Rising, confirmed 4 times."}}) {
    up.confirmations = n;
    EXPECT_EQ(SwingLanguage::whyLine(up), text);
  }
  SwingRow down = row(SwingSetup::downtrend);
  down.confirmations = 3;
  // The label, not the trend, names the turn: HL reads as a higher dip even in a falling stock.
  // The sentence gives the confirmation day, 4 March, rather than the day of the dip, 1 March.
  SwingPoint last = point(false, 1234.5, "HL", ymd(2024, 3, 1));
  last.confirmedOn = ymd(2024, 3, 4);
  down.recentSwings = {last};
  EXPECT_EQ(SwingLanguage::whyLine(down),
            "Falling, confirmed 3 times. The last turn was a higher dip at 1,234.50, confirmed "
            "4 Mar.");

  SwingRow side = row(SwingSetup::sideways);
  EXPECT_EQ(SwingLanguage::whyLine(side), "Moving sideways.");
  side.range = SwingRange{};
  side.range->bottom = 90;
  side.range->top = 110;
  // Without a label the turn is simply a top, and without a confirmation date the sentence shows 5
  // March, the date of the turn itself.
  side.recentSwings = {point(true, 110, std::nullopt, ymd(2024, 3, 5))};
  EXPECT_EQ(SwingLanguage::whyLine(side),
            "Moving sideways between 90.00 and 110.00. The last turn was a top at 110.00, "
            "confirmed 5 Mar.");
  EXPECT_EQ(SwingLanguage::whyLine(row(SwingSetup::transition)), "The recent turns disagree.");
}

TEST(SwingLanguageTest, ZoneAndLineSentences) {
  struct Case {
    double ltp;
    SwingZoneStatus status;
    std::string lead;
  };
  // The distance runs from the nearer edge of the zone 1210 to 1248. For 1270.46 it is 22.46 /
  // 1248, or 1.8 % above; for 1200 it is about 0.8 % below. A gap as small as 0.03 % reads as
  // right at the zone, and a price of 0 gives no distance and reads as inside.
  const Case cases[] = {
      {1270.46, SwingZoneStatus::fresh, "Price is 1.8% above an untouched"},
      {1230, SwingZoneStatus::mitigated, "Price is inside a used"},
      {0, SwingZoneStatus::fresh, "Price is inside an untouched"},
      {1248.3744, SwingZoneStatus::fresh, "Price is right at an untouched"},  // 0.03 %
      {1200, SwingZoneStatus::fresh, "Price is 0.8% below an untouched"},
  };
  for (const auto& c : cases) {
    SwingRow r = row(SwingSetup::atDemand, c.ltp);
    r.zones = {zone(true, 1210, 1248, c.status)};
    EXPECT_EQ(SwingLanguage::whyLine(r), c.lead + " buying zone at 1,210.00 to 1,248.00.") << c.ltp;
  }

  SwingRow broke = row(SwingSetup::brokeSupply, 440);
  broke.zones = {zone(false, 412, 430.5, SwingZoneStatus::broken)};
  // The count of bars since the break is worded as days. When it is unset, only that phrase drops
  // out and the rest of the sentence stays.
  broke.zones[0].barsSinceBroken = 3;
  EXPECT_EQ(SwingLanguage::whyLine(broke),
            "Closed through a selling zone at 412.00 to 430.50 3 days ago, and has stayed above "
            "it.");
  broke.zones[0].barsSinceBroken.reset();
  EXPECT_EQ(SwingLanguage::whyLine(broke),
            "Closed through a selling zone at 412.00 to 430.50, and has stayed above it.");

  SwingRow line = row(SwingSetup::descendingLine);
  SwingTrendline l;
  // The sign chooses above or below and the size is printed without it, rounded to one decimal.
  // The projected price is not set yet, so the sentence shows dashes in its place.
  l.distancePct = -2.345;
  line.trendlines = {l};
  EXPECT_EQ(SwingLanguage::whyLine(line),
            "Price is 2.3% below a falling ceiling line at -- today.");
  // The row's setup is still the descending one, so the change of wording to a rising support line
  // comes from the line's own flag.
  line.trendlines[0].ascending = true;
  // At 0.02 % the distance is too small to state, and the sentence says the price is sitting on
  // the line.
  line.trendlines[0].distancePct = 0.02;
  line.trendlines[0].projected = 99.98;
  EXPECT_EQ(SwingLanguage::whyLine(line),
            "Price is sitting right on a rising support line at 99.98 today.");

  // Without the object the sentence is about, the setup's own sentence.
  EXPECT_EQ(SwingLanguage::whyLine(row(SwingSetup::atSupply)),
            SwingLanguage::fallback(SwingSetup::atSupply));
  EXPECT_EQ(SwingLanguage::whyLine(row(SwingSetup::ascendingLine)),
            "Price is close to a rising line that has held its dips.");
}

TEST(SwingLanguageTest, MoveSentences) {
  struct Case {
    SwingEvent event;
    std::string line;
  };
  // For a breakout the kind of level picks the phrase, and the bullish flag picks the direction.
  // The other setups have phrases of their own, and one that is not a move, such as uptrend, gets
  // the neutral wording.
  const Case cases[] = {
      {breakout(SwingSetup::breakoutBullish, true, 1234.5, "swing", 0), "Closed above 1,234.50"},
      {breakout(SwingSetup::breakoutBullish, true, 10, "trendline", 0),
       "Broke above a falling line at 10.00"},
      {breakout(SwingSetup::breakoutBearish, false, 10, "range", 0),
       "Left its range through the bottom, 10.00"},
      {breakout(SwingSetup::falseBreakout, true, 880, "swing", 0),
       "Poked above 880.00 and closed back below"},
      {breakout(SwingSetup::choch, false, 10, "", 0), "Pushed back below 10.00 for the first time"},
      {breakout(SwingSetup::mss, true, 10, "", 0), "Turned up hard through 10.00"},
      {breakout(SwingSetup::bos, false, 10, "", 0), "Carried on down through 10.00"},
      {breakout(SwingSetup::uptrend, true, 10, "", 0), "Moved through 10.00"},
  };
  // The event line has a capital and no full stop, because the why line builds on it: it adds the
  // stop, and lowercases the start when a time phrase goes in front.
  for (const auto& c : cases) EXPECT_EQ(SwingLanguage::eventLine(c.event), c.line);

  SwingRow r = row(SwingSetup::falseBreakout);
  r.events = {breakout(SwingSetup::falseBreakout, true, 880, "swing", 3)};
  EXPECT_EQ(SwingLanguage::whyLine(r), "3 days ago it poked above 880.00 and closed back below.");
  r.events[0].barsSince.reset();
  EXPECT_EQ(SwingLanguage::whyLine(r), "Poked above 880.00 and closed back below.");
  // Filtered away by the break type: the setup's sentence.
  EXPECT_EQ(SwingLanguage::whyLine(r, SwingSide::both, SwingBreakType::line),
            SwingLanguage::fallback(SwingSetup::falseBreakout));
}

TEST(SwingLanguageTest, CountingAndRangeWords) {
  EXPECT_EQ(SwingLanguage::times(1), "once");
  EXPECT_EQ(SwingLanguage::times(2), "twice");
  // Zero is spelled out by this helper, although the trend sentence treats zero confirmations as
  // just confirmed.
  EXPECT_EQ(SwingLanguage::times(0), "0 times");
  SwingRange r;
  r.touchesTop = r.touchesBottom = 4;
  EXPECT_EQ(SwingLanguage::rangeHoldWord(r), "Well tested");
  r.touchesTop = 3;
  // The top keeps its three touches for the next two checks, so the drop from two to one at the
  // bottom is what lowers the word.
  r.touchesBottom = 2;
  EXPECT_EQ(SwingLanguage::rangeHoldWord(r), "Tested");
  r.touchesBottom = 1;
  EXPECT_EQ(SwingLanguage::rangeHoldWord(r), "Lightly tested");
}

TEST(SwingCardSpecTest, CardsBySection) {
  // With no zone on the row, the card takes its title from the setup and draws no levels or bands.
  // It still carries two facts, the first reading as unknown.
  SwingCardSpec fallback = SwingCardSpec::of(row(SwingSetup::atDemand));
  EXPECT_EQ(fallback.title, "Near buying zone");
  EXPECT_TRUE(fallback.subtitle.empty());
  EXPECT_TRUE(fallback.levels.empty() && fallback.bands.empty());
  ASSERT_EQ(fallback.facts.size(), 2u);
  EXPECT_EQ(fallback.facts[0].text, "Unknown");

  SwingRow inZone = row(SwingSetup::atDemand, 97);
  // The price of 97 lies between 95 and 100, so the first fact says it is inside. The title comes
  // from the fresh status and is not changed by the touches set below.
  inZone.zones = {zone(true, 95, 100, SwingZoneStatus::fresh)};
  inZone.zones[0].touches = 2;
  inZone.zones[0].departurePct = 10;
  SwingCardSpec z = SwingCardSpec::of(inZone);
  EXPECT_EQ(z.title, "Untouched");
  // The zone has no formation date, so dashes stand in for it.
  EXPECT_EQ(z.subtitle, "Formed --");
  EXPECT_EQ(z.facts[0].text, "Inside it");
  EXPECT_EQ(z.facts[0].tone, SwingTone::brand);
  EXPECT_EQ(z.facts[1].text, "Strong zone");
  // The zone and price are unchanged; a broken-zone setup alone turns the wording from inside it
  // to on it.
  inZone.setup = SwingSetup::brokeDemand;
  EXPECT_EQ(SwingCardSpec::of(inZone).facts[0].text, "On it");

  SwingRow up = row(SwingSetup::breakoutBullish, 106);
  // Three upward breaks on one day become a single card. The highest level, 105, is the one drawn,
  // and it sits in the middle of the list so that neither the first nor the last entry would pass
  // by accident.
  up.events = {breakout(SwingSetup::breakoutBullish, true, 100, "swing", 1),
               breakout(SwingSetup::breakoutBullish, true, 105, "swing", 1),
               breakout(SwingSetup::breakoutBullish, true, 103, "swing", 1)};
  for (auto& e : up.events) e.brokenOn = ymd(2024, 3, 4);
  SwingCardSpec b = SwingCardSpec::of(up);
  EXPECT_EQ(b.title, "Past 3 tops");
  // One bar since the break is worded as yesterday.
  EXPECT_EQ(b.subtitle, "Yesterday");
  ASSERT_EQ(b.levels.size(), 1u);
  EXPECT_EQ(b.levels[0].price, 105);

  SwingRow side = row(SwingSetup::sideways);
  side.range = SwingRange{};
  side.range->widthAtr = 3;
  EXPECT_EQ(SwingCardSpec::of(side).title, "Tight range");
  // Without a width there is nothing to call tight, so the title is the wide one.
  side.range->widthAtr.reset();
  EXPECT_EQ(SwingCardSpec::of(side).title, "Wide range");

  SwingRow trend = row(SwingSetup::uptrend);
  // Both turns are at 90, so drawing both would put two levels on the same price. The later top is
  // kept, and it also supplies the first fact.
  trend.recentSwings = {point(false, 90, "HL", ymd(2024, 3, 1)),
                        point(true, 90, "HH", ymd(2024, 3, 3))};
  SwingCardSpec t = SwingCardSpec::of(trend);
  ASSERT_EQ(t.levels.size(), 1u);  // the dip at the top's price is left out
  EXPECT_EQ(t.levels[0].label, "Last top");
  EXPECT_EQ(t.facts[0].text, "Higher top");

  SwingRow line = row(SwingSetup::ascendingLine);
  // Five touches and a validated flag do not save the title: with its other fields left at their
  // defaults, the line is shown as broken, so that state outranks how well it was tested.
  SwingTrendline broken;
  broken.touches = 5;
  broken.validated = true;
  line.trendlines = {broken};
  EXPECT_EQ(SwingCardSpec::of(line).title, "Broken");
}

}  // namespace
}  // namespace veltaro
