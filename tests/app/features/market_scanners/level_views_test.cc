// What the level scanner views show: card metrics and badges, the sheet's ladders, the desktop
// count sentence, empty-card action and the columns that fit a width.
#include "app/features/market_scanners/models/level_views.h"

#include <gtest/gtest.h>

#include "app/features/charts/models/feature_overlay.h"

namespace veltaro {
namespace {

using nlohmann::json;

// json::parse throws on malformed text, so a typo in a test's literal ends that test with an
// exception instead of quietly giving an empty row.
MarketScannerRow row(const char* text) {
  return MarketScannerRow(json::parse(text));
}

// Joins each metric as "label=value", so one comparison checks the texts, their number and their
// order together.
std::vector<std::string> labels(const std::vector<LevelMetric>& m) {
  std::vector<std::string> out;
  for (const auto& x : m) out.push_back(x.label + "=" + x.value);
  return out;
}

// The same "5.00%" must come from 0.05 for a pivot row and from 5 for a Fibonacci row. Treating
// both alike would show 500% or 0.05% on one of the cards.
TEST(LevelViewsTest, CardsReadEachKindsUnit) {
  using V = std::vector<std::string>;
  // Pivot distances are fractions, Fibonacci and support/resistance ones percents.
  EXPECT_EQ(
      labels(levelMetricsFor(MarketScannerKind::pivot, row(R"({"ltp": 1234.5, "nearestLevel": "s1",
                                           "distancePct": 0.05})"))),
      (V{"Price=Rs 1,234.5", "Nearest=S1", "Away=5.00%"}));
  // The row also carries swingLow, but the card has just these three figures. The comparison is
  // exact, so an extra metric would fail here.
  EXPECT_EQ(labels(levelMetricsFor(MarketScannerKind::fibonacci,
                                   row(R"({"ltp": 10, "nearestLevelLabel": "61.8%",
                                           "distancePct": 5, "swingLow": 8})"))),
            (V{"LTP=Rs 10", "Near level=61.8%", "Away=5.00%"}));
  // No kind: the badge reads resistance while the figures come from the support zone.
  const auto sr = row(R"({"ltp": 500, "supportZone": {"low": 480, "high": 490, "touches": 3,
                          "distancePct": 2}})");
  // Touches and distance are read from inside the zone, as the row has neither at its top level.
  EXPECT_EQ(labels(levelMetricsFor(MarketScannerKind::supportResistance, sr)),
            (V{"LTP=Rs 500", "Support=480\u2013490", "Away=2.00%", "Touches=3"}));
  EXPECT_EQ(levelPrimaryBadge(MarketScannerKind::supportResistance, sr)->label, "Resistance");
  EXPECT_EQ(levelRowAccent(MarketScannerKind::supportResistance, sr), LevelTone::loss);
  // An anchor row has one level in place of a zone, so the card shows the level and its type,
  // without distance or touches.
  EXPECT_EQ(labels(levelMetricsFor(MarketScannerKind::supportResistance,
                                   row(R"({"ltp": 500, "origin": "anchor", "level": 520,
                                           "anchorType": "week52High"})"))),
            (V{"LTP=Rs 500", "Level=Rs 520", "Type=52-wk high"}));
  // An empty row still gives all five figures: missing values must not shorten the card.
  EXPECT_EQ(levelMetricsFor(MarketScannerKind::capitalization, row("{}")).size(), 5u);
  // Both pivot flags: the badge tests breakout first, the accent breakdown first.
  const auto both = row(R"({"breakout": true, "breakdown": true})");
  EXPECT_EQ(levelPrimaryBadge(MarketScannerKind::pivot, both)->label, "Breakout");
  EXPECT_EQ(levelRowAccent(MarketScannerKind::pivot, both), LevelTone::loss);
  // A missing trend is unknown, not a downtrend.
  EXPECT_FALSE(levelPrimaryBadge(MarketScannerKind::fibonacci, row("{}")));
  // With no trend there is no badge, and the accent stays at brand rather than taking the loss
  // tone of a downtrend.
  EXPECT_EQ(levelRowAccent(MarketScannerKind::fibonacci, row("{}")), LevelTone::brand);
}

TEST(LevelViewsTest, PivotLadderNearestAndNextLevels) {
  const auto levels = pivotLadderLevels(json::parse(
      R"({"levels": {"R1": 999, "r2": 220, "r1": "210", "pp": 200, "s1": 190, "s2": "x",
                     "s3": 0}})"));
  // Five of the seven entries survive. The upper-case "R1" is not taken for r1, which keeps its
  // own value, the text "210" read as 210. The unreadable "x" of s2 is dropped, while the 0 of s3
  // is a value and stays. The size is asserted because the lines below index into the list.
  ASSERT_EQ(levels.size(), 5u);
  // The ladder runs R2, R1, PP, S1, S3 from top to bottom, whatever the order in the reply. The
  // indexes expected below rest on this order.
  EXPECT_EQ(levels.front().name, "R2");
  EXPECT_EQ(levels.back().name, "S3");
  EXPECT_EQ(levels[2].tone, LevelTone::brand);

  // A price of 0 means no price, so nothing is nearest, although S3 stands at 0 and would
  // otherwise match exactly.
  EXPECT_EQ(pivotNearestIndex(levels, 0), std::nullopt);
  // On a level: nearest, and neither next resistance nor next support.
  EXPECT_EQ(pivotNearestIndex(levels, 200), 2u);
  // Both searches are strict. At 200 the PP level is skipped, so the next one up is R1 at index 1
  // and the next one down is S1 at index 3.
  EXPECT_EQ(pivotNextResistance(levels, 200), 1u);
  EXPECT_EQ(pivotNextSupport(levels, 200), 3u);
  // Equally far from two levels: the higher one in the list wins.
  EXPECT_EQ(pivotNearestIndex(levels, 205), 1u);
  // Above every level: no resistance, the first level is the support.
  EXPECT_EQ(pivotNextResistance(levels, 300), std::nullopt);
  // The support is the closest level below the price, here R2 at 220, even though its name marks
  // it as a resistance.
  EXPECT_EQ(pivotNextSupport(levels, 300), 0u);
  // A "levels" value that is a list and not an object gives an empty ladder rather than an
  // exception.
  EXPECT_TRUE(pivotLadderLevels(json::parse(R"({"levels": [1, 2]})")).empty());

  // The distance is measured from the price to the level: (210 - 200) / 200 = +5.00%.
  EXPECT_EQ(pctAway(200, 210), "+5.00%");
  // Larger moves show one decimal instead of two: -15.0% and -100.0% here, against -9.75% below.
  EXPECT_EQ(pctAway(200, 170), "-15.0%");
  // No distance at all still carries a plus sign.
  EXPECT_EQ(pctAway(200, 200), "+0.00%");
  EXPECT_EQ(pctAway(200, 180.5), "-9.75%");
  EXPECT_EQ(pctAway(200, 0), "-100.0%");
  // A price of 0 cannot be divided by, so a dash stands in for the percentage.
  EXPECT_EQ(pctAway(0, 10), "\u2014");
}

TEST(LevelViewsTest, SupportResistanceLadderOrderAndDistances) {
  const json detail = json::parse(R"({"ladder": [
      {"kind": "resistance", "price": 560, "touches": 2, "distancePct": 0.08},
      {"kind": "resistance", "price": 530, "touches": 1, "distancePct": 0.03},
      {"kind": "support", "price": 480, "touches": 3, "distancePct": 0.02},
      "junk",
      {"kind": "support", "price": 450, "origin": "anchor", "anchorType": "week52Low",
       "distancePct": 0.1},
      {"kind": "suport", "price": 470}]})");
  // The sheet keeps the backend's order and shows fractions as percents.
  const auto rows = srLadderRows(detail);
  // Of six entries only the plain string is dropped. The object with an unrecognised kind is kept,
  // and so is its place at the end.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].price, 560);
  // 0.08 times 100 need not be exactly 8 in binary, hence the comparison that allows rounding.
  EXPECT_DOUBLE_EQ(rows[0].distancePct, 8);
  EXPECT_EQ(rows[1].caption(), "1 touch");
  // An anchor level has no touch count, so its caption names the anchor type instead.
  EXPECT_EQ(rows[3].caption(), "52-wk low");
  // A kind other than "support" falls on the resistance side. The inspector below numbers this
  // same entry as R1.
  EXPECT_FALSE(rows[4].support());
  // Without a ladder, the row's own level (already in percent).
  const auto one = srLadderRows(json::parse(R"({"kind": "support", "level": 512,
                                                "distancePct": 1.5})"));
  // The fallback row is built from "level", not "price", and its distance of 1.5 is kept without
  // multiplying by 100.
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(one[0].support());
  EXPECT_EQ(one[0].price, 512);
  EXPECT_EQ(one[0].distancePct, 1.5);
  // Even an empty object gives one row, so index 0 exists. Its missing touches read as 0 and take
  // the plural.
  EXPECT_EQ(srLadderRows(json::object())[0].caption(), "0 touches");

  // The inspector orders by distance and numbers each side by its own count.
  const auto near = srInspectorLevels(detail);
  std::vector<std::string> names;
  // The cast to int keeps the names short, since std::to_string on a double would add six
  // decimals. The prices used here are whole, so nothing is lost.
  for (const auto& l : near)
    names.push_back(l.name + "@" + std::to_string(int(l.value)) + ":" + l.note);
  // The distances give the order: missing (0) for 470, then 0.02, 0.03, 0.08 and 0.1. Each side
  // counts for itself, so S1 stands between R1 and R2. The anchor's note is "52W low" here, while
  // the sheet's caption for the same level is "52-wk low".
  EXPECT_EQ(names,
            (std::vector<std::string>{"R1@470:0 touches", "S1@480:3 touches", "R2@530:1 touch",
                                      "R3@560:2 touches", "S2@450:52W low"}));

  // The near zone: equal distances pick support.
  const auto both = row(R"({"kind": "both", "supportZone": {"low": 1, "high": 2, "distancePct": 1},
                            "resistanceZone": {"low": 3, "high": 4, "distancePct": 1}})");
  // The first half of the pair is true when the support side was picked, the second holds the
  // zone.
  EXPECT_TRUE(srNear(both).first);
  // The kind says resistance, but only the support zone is present, so the zone that exists wins
  // over the kind.
  EXPECT_EQ(srNear(row(R"({"kind": "resistance", "supportZone": {"low": 1, "high": 2}})")).first,
            true);
  // Without any zone the second half is empty, so a caller has to test it before reading a price
  // from it.
  EXPECT_FALSE(srNear(row(R"({"kind": "support"})")).second);
}

TEST(LevelViewsTest, PivotReadsOfARow) {
  const auto r = row(R"({"ltp": 220, "zone": "unknown", "nearestLevel": "R1",
                         "levels": {"r1": 220, "r2": 240, "pp": 200, "s1": "0"}})");
  // The zone text "unknown" is passed over and the zone is worked out from price and levels. The
  // price equals r1, and a price on a level counts as having reached it: hence between R1 and R2,
  // not between PP and R1.
  EXPECT_EQ(pivotZone(r), "Between R1 and R2");
  // The row has no distancePct, so the distance comes from the price and the level: 220 against r1
  // at 220 is 0.
  EXPECT_DOUBLE_EQ(*pivotAway(r), 0);
  // 250 lies above the highest level present, so the text names that level, R1, and no upper
  // bound.
  EXPECT_EQ(pivotZone(row(R"({"ltp": 250, "levels": {"r1": 220, "pp": 200}})")), "Above R1");
  // A usable zone key is enough by itself, without price or levels.
  EXPECT_EQ(pivotZone(row(R"({"zone": "below_s2"})")), "Below S2");
  // A blank zone does not count as given, and without levels there is nothing to work one out
  // from.
  EXPECT_EQ(pivotZone(row(R"({"ltp": 10, "zone": ""})")), std::nullopt);
  // A breakout can arrive as a level name or as a plain true. A name gives both the signal and its
  // level, lowered to "r2" to match the level keys.
  const auto above = pivotSignal(row(R"({"breakout": "R2"})"));
  ASSERT_TRUE(above);
  EXPECT_EQ(above->kind, "breakout");
  EXPECT_EQ(above->level, "r2");
  // A plain true says that a breakout happened but not at which level, so the level stays unset.
  EXPECT_EQ(pivotSignal(row(R"({"breakout": true})"))->level, std::nullopt);
  // An empty breakout text is no signal, so the check moves on to "near", whose level is taken
  // from nearestLevel.
  EXPECT_EQ(pivotSignal(row(R"({"breakout": "", "near": true, "nearestLevel": "PP"})"))->level,
            "pp");
  // The text "yes" is not a JSON true, so it does not switch the near signal on.
  EXPECT_FALSE(pivotSignal(row(R"({"breakout": false, "near": "yes"})")));
}

TEST(LevelViewsTest, DesktopSentencesAndEmptyAction) {
  // One query is reused and changed step by step, so each expectation below also depends on the
  // fields set before it.
  MarketScannerQuery q;
  using K = MarketScannerKind;
  // With no signal chosen the sentence is a bare count, and a count of 1 takes the singular.
  EXPECT_EQ(levelCountTitle(K::pivot, q, 1), "1 stock");
  q.signal = "near";
  EXPECT_EQ(levelCountTitle(K::pivot, q, 3), "3 stocks near a level");
  q.signal = "breakout";
  q.pivotLevel = "r1";
  // The chosen level r1 does not appear in the sentence; only the signal shapes it.
  EXPECT_EQ(levelCountTitle(K::pivot, q, 1), "1 breakout");
  q.tiers = {"low", "high"};
  // The tiers are named from large to small, although the query holds "low" first.
  EXPECT_EQ(levelCountTitle(K::capitalization, q, 4), "4 large and small companies");
  q.tiers = {"low", "high", "mid"};
  // With all three tiers chosen there is nothing to tell apart, so the tier names go.
  EXPECT_EQ(levelCountTitle(K::capitalization, q, 1), "1 company");
  q.levels = {0.618};
  // A single level is named by its ratio. Two or more, as below, are summed up as "a Fibonacci
  // level".
  EXPECT_EQ(levelCountTitle(K::fibonacci, q, 3), "3 stocks at 0.618");
  q.levels = {0.618, 1.0};
  EXPECT_EQ(levelCountTitle(K::fibonacci, q, 0), "0 stocks at a Fibonacci level");
  EXPECT_EQ(levelCountTitle(K::supportResistance, q, 0), "0 stocks near support or resistance");

  // The pivot line shows method and proximity: 0.01 reads as 1%. The timeframe, which the phone
  // summary does include, is not part of it.
  EXPECT_EQ(levelQueryDetail(K::pivot, q), "Standard \u00b7 \u00b11%");
  q.swingSize = "min20";
  q.lookback = "6M";
  q.tolerance = 0.01;
  // Reads the three fields just set: 6M becomes "6 months", min20 becomes "20%+ move" and a
  // tolerance of 0.01 becomes 1%.
  EXPECT_EQ(levelQueryDetail(K::fibonacci, q), "6 months \u00b7 20%+ move \u00b7 \u00b11%");
  // Both numbers are the defaults of an untouched query, 2 touches and strength 3.
  EXPECT_EQ(levelQueryDetail(K::supportResistance, q), "2+ touches \u00b7 strength 3+");
  EXPECT_FALSE(levelQueryDetail(K::capitalization, q));

  // The action depends on which filter still narrows the scan: two Fibonacci levels are set,
  // pivotLevel is "r1", and the support/resistance band is still at its narrow default.
  EXPECT_EQ(levelEmptyAction(K::fibonacci, q), LevelEmptyAction::anyLevel);
  EXPECT_EQ(levelEmptyAction(K::pivot, q), LevelEmptyAction::allLevels);
  EXPECT_EQ(levelEmptyAction(K::supportResistance, q), LevelEmptyAction::nearBandWide);
  // Once the band runs from 0 to 8 there is no wider one to offer, so the action falls back to a
  // full reset.
  q.nearMinPct = 0;
  q.nearMaxPct = 8;
  EXPECT_EQ(levelEmptyAction(K::supportResistance, q), LevelEmptyAction::reset);
  EXPECT_EQ(levelEmptyAction(K::capitalization, q), LevelEmptyAction::reset);
}

TEST(LevelViewsTest, NarrowTablesDropColumnsInPriorityOrder) {
  using C = LevelColumn;
  // The row needs a changePct, because the change column exists only when the rows have such a
  // value.
  const auto pivotRows = MarketScannerResponse::fromJson(
      json::parse(R"({"results": [{"symbol": "A", "changePct": 1.5}]})"));
  EXPECT_EQ(levelColumnsFor(MarketScannerKind::pivot, pivotRows, 2000).size(), 8u);
  // Sector first, then price sits, level price, then change before LTP (the later on a tie).
  struct Case {
    // Each of the first three widths is the exact sum for the columns expected, so an exact fit
    // must count as fitting. At 852 the sector column is gone; at 702, which is 150 less, price
    // sits goes too; at 514 level price and change have both gone.
    double width;
    // The columns that remain keep their display order, whatever order the others were dropped in.
    // At a width of 100 stock, signal and nearest still remain, though they need far more room.
    std::vector<C> columns;
  } cases[] = {
      {26 + 176 + 150 + 88 + 92 + 100 + 124 + 96,
       {C::stock, C::priceSits, C::ltp, C::change, C::signal, C::nearest, C::levelPrice}},
      {26 + 176 + 88 + 92 + 100 + 124 + 96,
       {C::stock, C::ltp, C::change, C::signal, C::nearest, C::levelPrice}},
      {26 + 176 + 88 + 100 + 124, {C::stock, C::ltp, C::signal, C::nearest}},
      {100, {C::stock, C::signal, C::nearest}},
  };
  for (const Case& c : cases) {
    // The width is added to the failure message, as it is what tells the cases apart.
    EXPECT_EQ(levelColumnsFor(MarketScannerKind::pivot, pivotRows, c.width), c.columns) << c.width;
  }
  // Without a change value there is no change column at all.
  const auto plain = levelColumnsFor(MarketScannerKind::pivot, std::nullopt, 2000);
  EXPECT_EQ(std::count(plain.begin(), plain.end(), C::change), 0);

  // One tier only: "Size" drops first; two tiers: it stays.
  const auto oneTier = MarketScannerResponse::fromJson(
      json::parse(R"({"results": [{"tier": "high"}, {"tier": "high"}]})"));
  const auto twoTiers = MarketScannerResponse::fromJson(
      json::parse(R"({"results": [{"tier": "high"}, {"tier": "low"}]})"));
  // Adds up to 1018, room for eight columns but not for size as well, so exactly one has to go and
  // the test shows which.
  const double allButOne = 26 + 176 + 160 + 88 + 132 + 128 + 84 + 104 + 120;
  auto cap = levelColumnsFor(MarketScannerKind::capitalization, oneTier, allButOne);
  EXPECT_EQ(std::count(cap.begin(), cap.end(), C::size), 0);
  EXPECT_EQ(cap.size(), 8u);
  // At 300 the table is cut to three columns. With two tiers in the rows, size tells them apart
  // and outlasts the other columns.
  cap = levelColumnsFor(MarketScannerKind::capitalization, twoTiers, 300);
  EXPECT_EQ(cap, (std::vector<C>{C::stock, C::size, C::marketCap}));
}

TEST(LevelViewsTest, PhoneFilterRules) {
  // r2, r1 and s1 without "pp": a resistance and a support row and no pivot row; keys that fit
  // no group are left out.
  const auto g = pivotLevelGroups({"r2", "r1", "s1", "x1", "PP"});
  EXPECT_EQ(g.resistance, (std::vector<std::string>{"r2", "r1"}));
  // The upper-case "PP" is not accepted as the pivot key here, although pivotLevelTone below does
  // read "R1".
  EXPECT_TRUE(g.pivot.empty());
  EXPECT_EQ(g.support, (std::vector<std::string>{"s1"}));
  EXPECT_EQ(pivotLevelGroups({"s1", "pp", "r1"}).pivot, (std::vector<std::string>{"pp"}));
  EXPECT_EQ(pivotLevelTone("R1"), LevelTone::loss);
  EXPECT_EQ(pivotLevelTone("s2"), LevelTone::gain);
  // The pivot key takes the secondary tone here, whereas the ladder gives the same level the brand
  // tone.
  EXPECT_EQ(pivotLevelTone("pp"), LevelTone::secondary);

  MarketScannerQuery q;
  // A fresh query supplies the text: STD reads "Standard", 1W "1 week" and 0.01 "1%".
  EXPECT_EQ(pivotAdvancedSummary(q), "Standard \u00b7 1 week \u00b7 within 1%");
  q.proximity = 0.005;
  q.method = "CAM";
  EXPECT_EQ(pivotAdvancedSummary(q), "Camarilla \u00b7 1 week \u00b7 within 0.5%");
  // Both summaries read the same proximity field, so it goes back to 0.01 before the
  // support/resistance one is checked.
  q.proximity = 0.01;
  EXPECT_EQ(srAdvancedSummary(q), "2+ tests \u00b7 strength 3 \u00b7 within 1%");

  // Fractions are compared with a small tolerance, not for equality: a gap of 0.00009 still
  // selects the chip, a gap of 0.0002 does not.
  EXPECT_TRUE(percentChipSelected(0.01, 0.01009));
  EXPECT_FALSE(percentChipSelected(0.01, 0.0102));
  EXPECT_EQ(srBandPills()[0].label, "Tight");
  EXPECT_EQ(srBandPills()[2].maxPct, 8.0);

  // Counts: 12.9 reads 12, the text 7 reads 7, the text 7.5 reads 0; a later entry wins; a tier
  // without an entry is missing (0).
  const MarketScannerDiscovery d = MarketScannerDiscovery::fromJson(json::parse(
      R"({"tierSummary": [{"tier": "high", "count": 12.9}, {"tier": " mid ", "count": "7"},
                          {"tier": "low", "count": "7.5"}, "x", {"tier": "high", "count": 13}]})"));
  const auto counts = capTierCounts(d);
  EXPECT_EQ(counts.at("high"), 13);
  // The key arrives as " mid " and is trimmed before it is stored; otherwise at("mid") would
  // throw.
  EXPECT_EQ(counts.at("mid"), 7);
  EXPECT_EQ(counts.at("low"), 0);
  EXPECT_EQ(counts.count("mega"), 0u);

  EXPECT_EQ(fibSwingSizeLabel("all"), "Any");
  EXPECT_EQ(fibSwingSizeLabel("min20"), "\u226520%");

  // The Period segment and the MOVE SIZE chips offer object entries only, their keys trimmed.
  const MarketScannerDiscovery fib = MarketScannerDiscovery::fromJson(json::parse(
      R"({"lookbacks": ["1M", {"key": " 3M "}, {"key": ""}, {"label": "6M"}, {"key": "1Y"}],
          "swingSizes": ["all", "min20"]})"));
  // The bare "1M", the empty key and the entry with only a label are all left out, and " 3M "
  // loses its spaces.
  EXPECT_EQ(fib.objectOptionKeys("lookbacks"), (std::vector<std::string>{"3M", "1Y"}));
  EXPECT_TRUE(fib.objectOptionKeys("swingSizes").empty());
  // A list that the reply does not contain reads as empty, the same as one without object entries.
  EXPECT_TRUE(fib.objectOptionKeys("modes").empty());
}

// The trading-day picker opens on the day asked for, else on the day the rows describe.
TEST(LevelViewsTest, TheDayPickerOpensOnTheQueryElseTheDataDay) {
  using namespace std::chrono;
  const Day asked = sys_days{year{2025} / 3 / 4};
  const Day data = sys_days{year{2025} / 2 / 27};
  MarketScannerQuery q;
  MarketScannerResponse r;
  // Noon UTC is on the same calendar day in every zone less than twelve hours from UTC, so the
  // expected day does not depend on where the test runs.
  r.date = sys_days{data} + hours{12};
  EXPECT_EQ(levelPickerDay(q, std::nullopt), std::nullopt);
  EXPECT_EQ(levelPickerDay(q, r), data);
  q.date = asked;
  // The query's day wins although the reply has a different one.
  EXPECT_EQ(levelPickerDay(q, r), asked);
  // The reply is still there but has no date, and the query has none either, so the picker gets no
  // day to open on.
  r.date.reset();
  q.date.reset();
  EXPECT_EQ(levelPickerDay(q, r), std::nullopt);
}

TEST(LevelViewsTest, StockSheetFiguresAndPreview) {
  using K = MarketScannerKind;
  const auto stat = levelHeaderThirdStat(K::supportResistance, row(R"({"kind": "support",
                                                                       "touches": 3})"));
  // The label gives the side and the value the touch count, 3 shortened to "3T".
  EXPECT_EQ(stat.label + "=" + stat.value, "SUPPORT=3T");
  EXPECT_EQ(stat.tone, LevelTone::gain);
  // A row without a kind reads as resistance, as it does for the card's badge.
  EXPECT_EQ(levelHeaderThirdStat(K::supportResistance, row("{}")).label, "RESIST");
  EXPECT_EQ(levelHeaderThirdStat(K::pivot, row(R"({"nearestLevel": "r1"})")).value, "R1");
  EXPECT_EQ(levelHeaderThirdStat(K::capitalization, row(R"({"tier": "mid"})")).value, "Medium");

  // A previous close of 0 would mean a division by zero, so there is no value rather than an
  // infinite one. A missing close below gives none as well.
  EXPECT_FALSE(levelChangePct(json::parse(R"({"ltp": 110, "prevClose": 0})")));
  EXPECT_FALSE(levelChangePct(json::parse(R"({"ltp": 110})")));
  // Without "ltp" the price is used: (110 - 100) / 100 is 10%.
  EXPECT_DOUBLE_EQ(*levelChangePct(json::parse(R"({"price": 110, "prevClose": 100})")), 10.0);
  // No change is a value of 0, not a missing one, and a close sent as text is still read.
  EXPECT_DOUBLE_EQ(*levelChangePct(json::parse(R"({"ltp": 100, "prevClose": "100"})")), 0.0);

  MarketScannerQuery q;
  auto readout = [&](K kind, const char* r) { return levelPreviewReadout(kind, q, row(r)); };
  EXPECT_EQ(readout(K::pivot, "{}").headline, "All pivot levels");
  // With both flags set the breakout is tested first, in the same order as the card's badge.
  EXPECT_EQ(readout(K::pivot, R"({"breakout": true, "breakdown": true})").key, "pivot-breakout");
  const auto near = readout(K::pivot, R"({"near": true, "nearestLevel": "s1"})");
  EXPECT_EQ(near.context, "nearest S1");
  // The row has no distance, so the caption states the query's proximity, 0.01 by default.
  EXPECT_EQ(near.caption, "within 1%");
  EXPECT_EQ(readout(K::supportResistance, R"({"origin": "anchor", "anchorType": "week52Low",
                                              "kind": "support"})")
                .context,
            "52-wk low");
  EXPECT_EQ(readout(K::supportResistance, R"({"touches": 4})").headline,
            "Support & resistance band");
  const auto up = readout(K::fibonacci, R"({"trend": "up", "nearestLevelLabel": "61.8%",
                                            "distancePct": 0.456})");
  EXPECT_EQ(up.headline, "Bouncing in an uptrend");
  // A Fibonacci distance is already a percentage, so 0.456 is only rounded, to 0.46%.
  EXPECT_EQ(up.caption, "0.46% away");
  EXPECT_EQ(up.context, "near 61.8%");
  EXPECT_EQ(readout(K::fibonacci, R"({"trend": "down"})").tone, LevelTone::loss);
  // A missing trend reads as the pullback.
  const auto unknown = readout(K::fibonacci, "{}");
  EXPECT_EQ(unknown.headline, "Pulling back in a downtrend");
  EXPECT_EQ(unknown.tone, LevelTone::loss);
  EXPECT_EQ(unknown.key, "fib-row-");
}

TEST(LevelViewsTest, CapitalizationScaleAndFloat) {
  // The scale is logarithmic: 1e8 is the left end and each factor of ten moves a third to the
  // right, so 1e9 sits at 1/3 and 1e10 at 2/3. Values outside are held at the ends, which also
  // covers 0, where a logarithm has no finite value.
  EXPECT_DOUBLE_EQ(capScalePosition(0), 0.0);
  EXPECT_DOUBLE_EQ(capScalePosition(5e7), 0.0);
  EXPECT_DOUBLE_EQ(capScalePosition(1e8), 0.0);
  EXPECT_NEAR(capScalePosition(1e9), 1.0 / 3, 1e-12);
  EXPECT_NEAR(capScalePosition(1e10), 2.0 / 3, 1e-12);
  EXPECT_DOUBLE_EQ(capScalePosition(5e11), 1.0);
  // No listed shares: nothing tradable, nothing held; more floated than listed: all of it.
  EXPECT_EQ(capFloat(0, 50).ratio, 0.0);
  EXPECT_EQ(capFloat(100, 150).ratio, 1.0);
  // Held shares are listed minus floated but never below zero: 100 - 150 gives 0, not -50.
  EXPECT_EQ(capFloat(100, 150).held, 0.0);
  EXPECT_EQ(capFloat(200, 50).held, 150.0);
  // Below 10% one decimal is shown, from 10% on none. The choice is made before rounding: 0.0999
  // is 9.99%, still below, and so prints as "10.0%", while 0.1 prints as "10%".
  EXPECT_EQ(capFloatPercent(0.075), "7.5%");
  EXPECT_EQ(capFloatPercent(0.1), "10%");
  EXPECT_EQ(capFloatPercent(0.0999), "10.0%");
  EXPECT_EQ(capFloatPercent(0.42), "42%");
  EXPECT_EQ(capFloatPercent(0), "0.0%");
  // The two weights are parts of 1000, each at least 1, so neither side of the bar gets a weight
  // of zero. 0.4256 gives 426 and 574.
  EXPECT_EQ(capFloatWeights(0), (std::pair<int, int>{1, 1000}));
  EXPECT_EQ(capFloatWeights(1), (std::pair<int, int>{1000, 1}));
  EXPECT_EQ(capFloatWeights(0.4256), (std::pair<int, int>{426, 574}));
}

// The labels of the chart's lines, in order.
std::vector<std::string> lineLabels(FeatureChartKind kind, const StockSignals& signals) {
  std::vector<std::string> out;
  const auto overlay = buildFeatureOverlay(kind, signals, OhlcSeries{});
  for (const auto& l : overlay->lines) {
    // A line without a label adds an empty text, so it still counts in the comparison instead of
    // disappearing.
    out.push_back(l.label.value_or(""));
  }
  return out;
}

// The sheet's chart draws the scan's levels, not the stock's signals' own.
TEST(LevelViews, TheChartDrawsTheLevelsOfTheLadder) {
  // One signals object goes through the whole test. useScanLevels changes it in place, so each
  // block starts from what the earlier ones left.
  StockSignals signals;
  signals.pivot = PivotLevels{.raw = {{"levels", {{"r3", 228.6}, {"pp", 200.0}}}}};
  // Texts parse as the ladder parses them; unknown keys stay out as they do there.
  const json pivotDetail = {{"levels", {{"r3", 250.8}, {"pp", "231.5"}, {"s1", 220}, {"x", 1}}}};
  useScanLevels(MarketScannerKind::pivot, pivotDetail, signals);
  // The old r3 of 228.6 is gone. The lines follow the key order of the JSON object, which nlohmann
  // sorts by name, so PP comes first here while the ladder below starts with R3.
  EXPECT_EQ(lineLabels(FeatureChartKind::pivot, signals),
            (std::vector<std::string>{"PP 231.5", "R3 250.8", "S1 220.0"}));
  ASSERT_EQ(pivotLadderLevels(pivotDetail).size(), 3u);
  EXPECT_EQ(pivotLadderLevels(pivotDetail)[0].name, "R3");

  // Support/resistance: the detail's ladder, else the row's one level.
  useScanLevels(MarketScannerKind::supportResistance,
                {{"ladder",
                  {{{"kind", "support"}, {"price", 410}, {"touches", 3}},
                   {{"kind", "resistance"}, {"price", "455.5"}, {"touches", 1}}}}},
                signals);
  // The signals held no support/resistance data before this call, so it has to be created and not
  // just updated.
  EXPECT_EQ(lineLabels(FeatureChartKind::supportResistance, signals),
            (std::vector<std::string>{"S 410.0 · 3x", "R 455.5 · 1x"}));
  useScanLevels(MarketScannerKind::supportResistance,
                {{"kind", "support"}, {"level", 398.2}, {"touches", 4}}, signals);
  // The one level replaces both lines of the call before; nothing is left over from the earlier
  // ladder.
  EXPECT_EQ(lineLabels(FeatureChartKind::supportResistance, signals),
            (std::vector<std::string>{"S 398.2 · 4x"}));

  // Fibonacci: the detail's levels, trend and nearest label; the swing points the detail does
  // not send stay.
  signals.fibonacci = FibLadder{.raw = {{"trend", "down"},
                                        {"swingHigh", 500},
                                        {"swingHighDate", "2026-10-01"},
                                        {"levels", {{{"label", "50%"}, {"price", 300}}}}}};
  useScanLevels(MarketScannerKind::fibonacci,
                {{"trend", "up"},
                 {"nearestLevelLabel", "61.8%"},
                 {"levels", {{{"label", "61.8%"}, {"price", 321.4}}, 7}}},
                signals);
  EXPECT_EQ(signals.fibonacci->trend(), "up");
  // The scan's detail has no swing high, so the stored 500 is kept while trend and levels are
  // overwritten.
  EXPECT_EQ(signals.fibonacci->swingHigh(), 500);
  // The levels are replaced as a whole: the earlier 50% line is gone, and the bare 7 in the list
  // is skipped.
  EXPECT_EQ(lineLabels(FeatureChartKind::fibonacci, signals),
            (std::vector<std::string>{"61.8%  321.4"}));

  // Capitalization has no chart levels: the signals stay as they were.
  const auto before = signals.pivot->raw;
  useScanLevels(MarketScannerKind::capitalization, pivotDetail, signals);
  EXPECT_EQ(signals.pivot->raw, before);
}

}  // namespace
}  // namespace veltaro
