/*
 * Feeds hand-written JSON to the swing readers and reply parsers and pins how they treat loose
 * input. The first three tests call the field readers directly, each through a pointer to a JSON
 * value. The later ones pass whole replies through fromJson, where a malformed entry costs that
 * entry and not the reply around it. The tests share no state, so their order does not matter.
 */
#include "app/features/swing/models/swing_models.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

using json = nlohmann::json;
using namespace std::chrono;

// The date is not validated: 30 February 2024 would roll over to 1 March, so a mistyped expected
// date shows up as a mismatch and not as an error.
Day ymd(int y, unsigned m, unsigned d) {
  return sys_days(year{y} / month{m} / std::chrono::day{d});
}

TEST(SwingReaders, BoolAcceptsOnlyTrueAndOne) {
  struct Case {
    json value;
    bool expected;
  };
  // The integer 1 counts as true but the float 1.0 does not, so comparing by value would not do:
  // the JSON library finds the two equal. Texts are trimmed and matched without regard to case.
  // The nullptr in this table becomes a JSON null, a different input from the null pointer tested
  // after the loop.
  const Case cases[] = {{true, true},     {"true", true},        {"TRUE", true}, {" 1 ", true},
                        {1, true},        {1.0, false},          {"yes", false}, {false, false},
                        {nullptr, false}, {json::array(), false}};
  for (const auto& c : cases) EXPECT_EQ(swingBool(&c.value), c.expected) << c.value.dump();
  EXPECT_FALSE(swingBool(nullptr));
}

TEST(SwingReaders, IntAndDoubleReadNumbersAndTexts) {
  const json twelve = 12, twelveNine = 12.9, text = "12", textFrac = "12.5", word = "abc",
             empty = "", sci = "1e3";
  EXPECT_EQ(swingInt(&twelve), 12);
  EXPECT_EQ(swingInt(&twelveNine), 12);
  EXPECT_EQ(swingInt(&text), 12);
  // A numeric 12.9 is cut to 12, but a text must be a whole number from end to end, so "12.5"
  // gives nothing rather than 12.
  EXPECT_FALSE(swingInt(&textFrac));
  EXPECT_FALSE(swingInt(&word));
  EXPECT_FALSE(swingInt(&empty));
  EXPECT_EQ(swingDouble(&sci), 1000.0);
  EXPECT_EQ(swingDouble(&textFrac), 12.5);
  EXPECT_FALSE(swingDouble(&word));
}

TEST(SwingReaders, DateKeepsTheCalendarDay) {
  struct Case {
    const char* text;
    std::optional<Day> expected;
  };
  // The offset is applied before the day is taken, so the result is the UTC day: 02:00 at +05:45
  // is 20:15 on the 4th, while 10:15 is 04:30 on the 5th. Reading just the first ten characters
  // would get the 02:00 case wrong.
  const Case cases[] = {{"2024-03-05T23:30:00Z", ymd(2024, 3, 5)},
                        {"2024-03-05", ymd(2024, 3, 5)},
                        {"2024-03-05 10:15:00Z", ymd(2024, 3, 5)},
                        {"2024-03-05T10:15:00+05:45", ymd(2024, 3, 5)},
                        {"2024-03-05T02:00:00+05:45", ymd(2024, 3, 4)},
                        {"", std::nullopt},
                        {"5 March", std::nullopt}};
  for (const auto& c : cases) {
    const json v = c.text;
    EXPECT_EQ(swingDate(&v), c.expected) << c.text;
  }
}

TEST(SwingScanReply, ListsCountsAndSignalRouting) {
  // Of the eight signals, three become events, two become zones and one a trendline. The unknown
  // type "level" and the bare text are dropped, as is the 7 that stands where a row should be.
  const json reply = json::parse(R"({
    "asOf": "2024-03-05",
    "lists": {
      "breakoutBullish": [
        {"symbol": "NABIL", "ltp": "512.5", "trend": "UPTREND", "signals": [
          {"type": " Breakout ", "direction": "bullish", "level": 500, "kind": "swing",
           "brokenOn": "2024-03-04", "strength": null},
          {"type": "smc", "event": "choch", "direction": "bearish", "level": 480},
          {"type": "smc", "event": "sweep"},
          {"type": "zone", "side": "Demand", "top": 500, "bottom": 490, "status": "fresh"},
          {"type": "zone", "top": 600, "bottom": 590},
          {"type": "trendline", "kind": "ascending", "valid": "1", "anchorA": {"price": 400}},
          {"type": "level", "level": 1},
          "not an object"
        ]},
        7
      ],
      "BreakoutBullish": [{"symbol": "X"}],
      "breakout_bullish": [{"symbol": "Y"}],
      "mss": "not a list"
    },
    "counts": {"breakoutBullish": 12.9, "atDemand": "12", "atSupply": "12.9", "uptrend": null,
               "downtrend": "", "bos": 40}
  })");
  const SwingScanResult r = SwingScanResult::fromJson(reply);
  EXPECT_EQ(r.asOf, ymd(2024, 3, 5));
  ASSERT_EQ(r.lists.size(), 2u);  // the misspelt keys are skipped
  // A known setup whose value is not a list still gets its key, with no rows; at() would throw if
  // the key were missing.
  EXPECT_TRUE(r.lists.at(SwingSetup::mss).empty());
  ASSERT_EQ(r.lists.at(SwingSetup::breakoutBullish).size(), 1u);
  const SwingRow& row = r.lists.at(SwingSetup::breakoutBullish)[0];
  EXPECT_EQ(row.setup, SwingSetup::breakoutBullish);
  EXPECT_EQ(row.ltp, 512.5);
  EXPECT_EQ(row.trend, SwingTrend::up);
  ASSERT_EQ(row.events.size(), 3u);
  EXPECT_EQ(row.events[0].setup, SwingSetup::breakoutBullish);
  EXPECT_FALSE(row.events[0].strength);
  EXPECT_EQ(row.events[0].brokenOn, ymd(2024, 3, 4));
  EXPECT_EQ(row.events[1].setup, SwingSetup::choch);
  EXPECT_FALSE(row.events[1].bullish);
  // The event name "sweep" matches no setup, so the smc signal falls back to bos instead of being
  // dropped.
  EXPECT_EQ(row.events[2].setup, SwingSetup::bos);
  ASSERT_EQ(row.zones.size(), 2u);
  EXPECT_TRUE(row.zones[0].isDemand);
  EXPECT_EQ(row.zones[0].status, SwingZoneStatus::fresh);
  // A zone without a side is read as supply.
  EXPECT_FALSE(row.zones[1].isDemand);
  ASSERT_EQ(row.trendlines.size(), 1u);
  EXPECT_TRUE(row.trendlines[0].valid);
  EXPECT_EQ(row.trendlines[0].anchorAPrice, 400);
  EXPECT_EQ(row.trendlines[0].anchorBPrice, 0);

  EXPECT_EQ(r.counts.at(SwingSetup::breakoutBullish), 12);
  EXPECT_EQ(r.counts.at(SwingSetup::atDemand), 12);
  EXPECT_EQ(r.counts.at(SwingSetup::bos), 40);
  // An unreadable count leaves no entry rather than a zero, because swingCountFor falls back to
  // the number of rows when the entry is absent.
  for (SwingSetup s : {SwingSetup::atSupply, SwingSetup::uptrend, SwingSetup::downtrend}) {
    EXPECT_FALSE(r.counts.count(s)) << swingSetupKey(s);
  }
}

TEST(SwingAnalysisReply, SwingsZonesAndBreakoutLists) {
  const json reply = json::parse(R"({
    "symbol": "NABIL", "ltp": 500, "trend": "sideways",
    "labeled": [], "swings": [{"type": "HIGH", "price": 520, "label": "HH"}, {"price": 480}],
    "zones": {"active": [{"side": "demand", "top": 490, "bottom": 480}], "historical": 3},
    "breakouts": [{"direction": "bearish", "falseBreakout": true, "level": 470}],
    "falseBreakouts": [{"direction": "bullish", "falseBreakout": false, "level": 530}],
    "transitionConfirmedBy": null, "range": [1, 2]
  })");
  const SwingAnalysis a = SwingAnalysis::fromJson(reply);
  ASSERT_EQ(a.swings.size(), 2u);  // empty "labeled" falls back to "swings"
  EXPECT_TRUE(a.swings[0].isHigh);
  EXPECT_EQ(a.swings[0].plainName(), "Higher top");
  EXPECT_EQ(a.swings[1].plainName(), "Dip");
  EXPECT_EQ(a.activeZones.size(), 1u);
  EXPECT_TRUE(a.historicalZones.empty());
  ASSERT_EQ(a.breakouts.size(), 1u);
  EXPECT_EQ(a.breakouts[0].setup, SwingSetup::breakoutBearish);
  // The list an event arrives in decides whether it failed, not its own falseBreakout flag: true
  // here stays a holding breakout, and false in the other list becomes a failed one.
  EXPECT_FALSE(a.breakouts[0].failed);
  ASSERT_EQ(a.falseBreakouts.size(), 1u);
  EXPECT_EQ(a.falseBreakouts[0].setup, SwingSetup::falseBreakout);
  EXPECT_TRUE(a.falseBreakouts[0].failed);
  EXPECT_TRUE(a.falseBreakouts[0].bullish);
  EXPECT_FALSE(a.transitionConfirmedBy);
  EXPECT_FALSE(a.range);

  const json labeled = json::parse(
      R"({"labeled": [{"type": "low", "price": 1, "label": "LL"}], "swings": [{}, {}]})");
  const SwingAnalysis b = SwingAnalysis::fromJson(labeled);
  // A filled "labeled" list wins even when "swings" is longer: one entry against two.
  ASSERT_EQ(b.swings.size(), 1u);
  EXPECT_EQ(b.swings[0].plainName(), "Lower dip");
}

TEST(SwingDiscoveryReply, SectorsBoundsAndTuning) {
  const json reply = json::parse(R"({
    "sectors": [{"slug": "banking", "displayName": "Commercial Banks"},
                {"slug": "hydro", "displayName": "   "},
                {"slug": "", "displayName": "Nameless"}],
    "bounds": {"thresholdPct": {"min": 5, "max": 20, "default": 8}, "junk": 4},
    "tuning": {"zones": {"minDeparturePct": "4.5"}}
  })");
  const SwingDiscovery d = SwingDiscovery::fromJson(reply);
  ASSERT_EQ(d.sectors.size(), 2u);
  EXPECT_EQ(d.sectors[0].displayName, "Commercial Banks");
  // A blank display name falls back to the slug. An entry with an empty slug is dropped, which
  // leaves two sectors out of three.
  EXPECT_EQ(d.sectors[1].displayName, "hydro");
  ASSERT_TRUE(d.bound("thresholdPct"));
  EXPECT_EQ(d.bound("thresholdPct")->max, 20);
  EXPECT_FALSE(d.bound("junk"));
  EXPECT_EQ(d.minDeparturePct, 4.5);
}

}  // namespace
}  // namespace veltaro
