/*
 * Checks the calculations between a parsed scan and the list on screen: merging moves, finding a
 * row's key level and distance, formatting values, counting and sorting. Small builders make
 * events, rows and swing points with just the fields a test needs, and no server or provider is
 * involved. Merging comes first because the later steps rest on it: a row's headline is picked
 * from its merged moves, and the sort orders read their keys from that headline. The last test
 * ties these together by comparing full rows with rows cut down to their headline.
 */
#include "app/features/swing/models/swing_scan.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

using namespace std::chrono;

Day ymd(int y, unsigned m, unsigned d) {
  return sys_days(year{y} / month{m} / std::chrono::day{d});
}

// Builds an event whose dependent fields agree with its setup, so a test cannot create a false
// breakout that is not marked failed. Direction is passed separately and is not derived from the
// setup.
SwingEvent move(SwingSetup setup, bool bullish, double level, std::optional<Day> brokenOn,
                std::optional<std::int64_t> bars = std::nullopt, std::string kind = "swing") {
  SwingEvent e;
  e.setup = setup;
  e.bullish = bullish;
  e.level = level;
  e.brokenOn = brokenOn;
  e.barsSince = bars;
  // Moves of the shifts section carry no kind, so one passed for them is dropped. Other setups
  // keep it, with "swing" as the default.
  e.kind = swingSetupIsMove(setup) && swingSetupSection(setup) == SwingSection::shifts ? "" : kind;
  e.failed = setup == SwingSetup::falseBreakout;
  return e;
}

SwingRow row(SwingSetup setup, std::string symbol, double ltp) {
  SwingRow r;
  r.setup = setup;
  r.symbol = std::move(symbol);
  r.ltp = ltp;
  return r;
}

SwingPoint point(bool high, double price) {
  SwingPoint p;
  p.isHigh = high;
  p.price = price;
  return p;
}

const Day kDay = ymd(2024, 3, 5);

TEST(SwingCollapse, MergesSameDaySameDirectionMoves) {
  // otherLevels counts distinct levels besides the kept one: 100, 105 and 105 keep 105 and leave
  // one other, since the repeated 105 adds nothing.
  auto merged = collapseSwingMoves({move(SwingSetup::breakoutBullish, true, 100, kDay, 2),
                                    move(SwingSetup::breakoutBullish, true, 105, kDay, 2),
                                    move(SwingSetup::breakoutBullish, true, 105, kDay, 2)});
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].level, 105);
  EXPECT_EQ(merged[0].otherLevels, 1);

  // Bearish groups keep the lowest level.
  merged = collapseSwingMoves({move(SwingSetup::breakoutBearish, false, 100, kDay),
                               move(SwingSetup::breakoutBearish, false, 95, kDay)});
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].level, 95);
}

TEST(SwingCollapse, KeepsApartWhatDiffers) {
  struct Case {
    const char* name;
    std::vector<SwingEvent> events;
  };
  // Each pair would merge but for what its name says. The undated pair is identical in all fields
  // and still stays apart, because without a break date nothing shows that the two moves happened
  // on the same day.
  const Case cases[] = {
      {"failed and holding",
       {move(SwingSetup::breakoutBullish, true, 100, kDay),
        move(SwingSetup::falseBreakout, true, 100, kDay)}},
      {"up and down",
       {move(SwingSetup::breakoutBullish, true, 100, kDay),
        move(SwingSetup::breakoutBearish, false, 100, kDay)}},
      {"no break date",
       {move(SwingSetup::breakoutBullish, true, 100, std::nullopt),
        move(SwingSetup::breakoutBullish, true, 100, std::nullopt)}},
      {"other day",
       {move(SwingSetup::breakoutBullish, true, 100, kDay),
        move(SwingSetup::breakoutBullish, true, 100, ymd(2024, 3, 6))}},
  };
  for (const auto& c : cases) EXPECT_EQ(collapseSwingMoves(c.events).size(), 2u) << c.name;
}

TEST(SwingCollapse, StructureShiftWinsAndStrengthIsBorrowed) {
  SwingEvent weak = move(SwingSetup::breakoutBullish, true, 90, kDay, 3);
  weak.strength = "strong";
  // The shift at 95 is kept although a bullish group otherwise keeps its highest level, here 100:
  // the kind of move is weighed before the level. The other two levels, 100 and 90, are counted,
  // and the strength comes from the breakout at 90 because the kept move has none.
  auto merged = collapseSwingMoves(
      {move(SwingSetup::bos, true, 100, kDay, 3), weak, move(SwingSetup::mss, true, 95, kDay, 3)});
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].setup, SwingSetup::mss);
  EXPECT_EQ(merged[0].otherLevels, 2);
  EXPECT_EQ(merged[0].strength, "strong");

  merged = collapseSwingMoves({move(SwingSetup::bos, true, 100, kDay)});
  EXPECT_FALSE(merged[0].strength);
}

TEST(SwingCollapse, NearestBreakFirstThenPriority) {
  // The levels 1 to 7 serve as labels for reading the order. Nothing merges: the two moves of 2
  // March point in opposite directions. Fewest bars come first, so 7 leads. The four moves tied at
  // 3 bars follow as shift, range, trendline, swing; this outranks the date, since 5 broke a day
  // before 4. A move without a bar count goes last.
  auto merged = collapseSwingMoves({
      move(SwingSetup::breakoutBullish, true, 1, ymd(2024, 3, 1), 5),
      move(SwingSetup::breakoutBullish, true, 2, std::nullopt, std::nullopt),
      move(SwingSetup::breakoutBullish, true, 3, ymd(2024, 3, 2), 3, "swing"),
      move(SwingSetup::breakoutBullish, true, 4, ymd(2024, 3, 3), 3, "trendline"),
      move(SwingSetup::breakoutBearish, false, 5, ymd(2024, 3, 2), 3, "range"),
      move(SwingSetup::choch, false, 6, ymd(2024, 3, 4), 3),
      move(SwingSetup::breakoutBullish, true, 7, ymd(2024, 3, 8), 2),
  });
  std::vector<double> levels;
  for (const auto& e : merged) levels.push_back(e.level);
  EXPECT_EQ(levels, (std::vector<double>{7, 6, 5, 4, 3, 1, 2}));
}

TEST(SwingRowValues, ZoneRowsTakeTheNearestZone) {
  SwingZone near, far;
  near.isDemand = far.isDemand = true;
  near.bottom = 95;
  near.top = 100;
  far.bottom = 60;
  far.top = 70;
  struct Case {
    double ltp;
    std::optional<double> distance;
  };
  // The distance is a share of the level, not of the price: (105 - 100) / 100 is 5 %, where
  // dividing by 105 would give about 4.8 %. A price inside the zone, such as 97, is at distance 0,
  // and so is a price of 0.
  for (const Case c : {Case{105, 5.0}, Case{97, 0.0}, Case{0, 0.0}}) {
    SwingRow r = row(SwingSetup::atDemand, "A", c.ltp);
    // The far zone is put first so that simply taking the first zone would fail.
    r.zones = {far, near};
    if (c.ltp > 0) {
      EXPECT_EQ(swingKeyLevel(r), 100) << c.ltp;
    }
    ASSERT_TRUE(swingDistanceFromLevelPct(r)) << c.ltp;
    EXPECT_NEAR(*swingDistanceFromLevelPct(r), *c.distance, 1e-9) << c.ltp;
  }
}

TEST(SwingRowValues, TrendAndLineLevels) {
  SwingRow up = row(SwingSetup::uptrend, "A", 120);
  up.recentSwings = {point(false, 100), point(true, 130)};
  EXPECT_EQ(swingKeyLevel(up), 100);
  up.recentSwings = {point(true, 130), point(true, 140)};
  // An uptrend is measured from a dip. With tops alone there is no level, and so no distance, even
  // though the row has a price.
  EXPECT_FALSE(swingKeyLevel(up));
  EXPECT_FALSE(swingDistanceFromLevelPct(up));

  SwingRow side = row(SwingSetup::sideways, "B", 100);
  side.range = SwingRange{};
  side.range->top = 110;
  side.range->bottom = 90;
  EXPECT_EQ(swingKeyLevel(side), 90);  // a tie goes to the bottom
  EXPECT_EQ(swingRowTone(side), SwingTone::brand);

  SwingRow noRange = row(SwingSetup::transition, "C", 100);
  // Without a range the level comes from the recent swings: the top is 4 away from the price of
  // 100 and the dip 3 away, so 97 is chosen.
  noRange.recentSwings = {point(true, 104), point(false, 97)};
  EXPECT_EQ(swingKeyLevel(noRange), 97);  // the nearer of the last top and dip
  noRange.recentSwings = {point(true, 104)};
  EXPECT_EQ(swingKeyLevel(noRange), 104);

  SwingRow line = row(SwingSetup::ascendingLine, "D", 100);
  SwingTrendline l;
  // A line row takes its distance from the trendline itself, sign included, and so has one even
  // though it has no key level.
  l.distancePct = -1.2;
  line.trendlines = {l};
  EXPECT_FALSE(swingKeyLevel(line));
  EXPECT_EQ(swingDistanceFromLevelPct(line), -1.2);
}

TEST(SwingRowValues, FalseBreakoutLeansAgainstItsFailedMove) {
  SwingRow r = row(SwingSetup::falseBreakout, "A", 100);
  // An upward break that failed makes the row bearish, with the loss tone. The side filter still
  // files it under up, so the row's tone and its filter side differ on purpose here.
  r.events = {move(SwingSetup::falseBreakout, true, 110, kDay)};
  EXPECT_EQ(swingRowBullish(r), false);
  EXPECT_EQ(swingRowTone(r), SwingTone::loss);
  EXPECT_TRUE(swingRowMatches(r, SwingSide::up));  // judged by the event's own direction
  EXPECT_FALSE(swingRowMatches(r, SwingSide::down));
}

TEST(SwingAnalysisValues, FloorCeilingAndRoom) {
  SwingAnalysis a;
  a.ltp = 100;
  // The dip at 100 equals the price and so does not count as below it, which makes 90 the floor.
  // The room is a share of the price: (100 - 90) / 100 is 10 %.
  a.swings = {point(false, 90), point(false, 100), point(true, 110), point(true, 120)};
  EXPECT_EQ(swingFloor(a), 90);
  EXPECT_EQ(swingCeiling(a), 110);
  EXPECT_NEAR(*swingRoomBelowPct(a), 10, 1e-9);
  a.swings = {point(true, 110)};
  EXPECT_FALSE(swingFloor(a));
  EXPECT_FALSE(swingRoomBelowPct(a));
}

TEST(SwingFormats, Table) {
  // swingPct drops the sign and shows the size alone, while swingSignedPct takes the sign from the
  // value before rounding: -0.04 gives "-0.0%", but an exact 0 has no sign.
  EXPECT_EQ(swingPct(-3.46), "3.5%");
  EXPECT_EQ(swingPct(-0.0), "0.0%");
  EXPECT_EQ(swingPct(std::nullopt), "--");
  EXPECT_EQ(swingSignedPct(2.34), "+2.3%");
  EXPECT_EQ(swingSignedPct(-0.04), "-0.0%");
  EXPECT_EQ(swingSignedPct(0), "0.0%");
  EXPECT_EQ(swingPrice(1234.5), "1,234.50");
  EXPECT_EQ(swingPrice(-1234.5), "-1,234.50");
  EXPECT_EQ(swingPrice(1e6), "1,000,000.00");
  // Rounding comes before grouping, so 999.999 gains its comma as 1,000.00.
  EXPECT_EQ(swingPrice(999.999), "1,000.00");
  EXPECT_EQ(swingPrice(0), "0.00");
  EXPECT_EQ(swingPrice(std::nullopt), "--");
  EXPECT_EQ(swingShortDate(kDay), "5 Mar");
  EXPECT_EQ(swingShortDate(std::nullopt), "--");
  EXPECT_EQ(swingWhenLabel(0), "Today");
  // A negative bar count reads as today. A missing one gives an empty label, unlike the price,
  // date and percentage formats, which show "--".
  EXPECT_EQ(swingWhenLabel(-2), "Today");
  EXPECT_EQ(swingWhenLabel(1), "Yesterday");
  EXPECT_EQ(swingWhenLabel(7), "7 days ago");
  EXPECT_EQ(swingWhenLabel(std::nullopt), "");
}

TEST(SwingList, CountsFallBackToRows) {
  SwingScanResult r;
  r.lists[SwingSetup::bos] = {row(SwingSetup::bos, "A", 1)};
  r.counts[SwingSetup::mss] = 40;
  // The server's count wins even where there are no rows for the setup. With no count the rows are
  // counted, and with neither the answer is 0.
  EXPECT_EQ(swingCountFor(r, SwingSetup::mss), 40);
  EXPECT_EQ(swingCountFor(r, SwingSetup::bos), 1);
  EXPECT_EQ(swingCountFor(r, SwingSetup::choch), 0);
  // The symbol lookup is case-sensitive.
  EXPECT_EQ(swingRowFor(r, SwingSetup::bos, "a"), nullptr);
  EXPECT_NE(swingRowFor(r, SwingSetup::bos, "A"), nullptr);
  EXPECT_EQ(swingSectionSorts(SwingSection::trend).size(), 4u);
}

std::vector<std::string> symbols(const std::vector<SwingRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.symbol);
  return out;
}

// The bar count is fixed at 1, even for an undated move, so rows built here differ in date, level,
// price and change but never in bars.
SwingRow breakout(std::string symbol, double ltp, double level, std::optional<Day> on,
                  double change = 0) {
  SwingRow r = row(SwingSetup::breakoutBullish, std::move(symbol), ltp);
  r.changePct = change;
  r.events = {move(SwingSetup::breakoutBullish, true, level, on, 1)};
  return r;
}

TEST(SwingSort, Orders) {
  // Distances: A +1.0 %, B -1.5 % (bearish side), C +2.0 %, D none.
  std::vector<SwingRow> rows = {
      breakout("C", 102, 100, ymd(2024, 2, 27), 4),
      breakout("D", 0, 100, std::nullopt, 1),
      breakout("B", 98.5, 100, ymd(2024, 3, 4), -6),
      breakout("A", 101, 100, ymd(2024, 3, 4), 2),
  };
  struct Case {
    SwingSort sort;
    std::vector<std::string> expected;
  };
  // Nearest and biggest move compare sizes without the sign: B's -1.5 % falls between 1.0 % and
  // 2.0 %, and its change of -6 beats 4. Under newest, A and B share 4 March and A still comes
  // first although B precedes it in the input, so ties are not left in input order. D, with no
  // date and no distance, ends both of those lists.
  const Case cases[] = {
      {SwingSort::newest, {"A", "B", "C", "D"}},
      {SwingSort::nearest, {"A", "B", "C", "D"}},
      {SwingSort::biggestMove, {"B", "C", "A", "D"}},
      {SwingSort::name, {"A", "B", "C", "D"}},
  };
  for (const auto& c : cases) {
    // Sorting happens in place, so each case starts from a fresh copy in the same input order.
    auto sorted = rows;
    sortSwingRows(sorted, c.sort, SwingSide::both, SwingBreakType::all);
    EXPECT_EQ(symbols(sorted), c.expected) << swingSortName(c.sort);
  }

  // Strongest: strength without volume beats a 1.4 volume ratio; no move comes last.
  auto strong = breakout("Z", 101, 100, kDay);
  strong.events[0].strength = "Strong";
  auto volume = breakout("Y", 101, 100, kDay);
  volume.events[0].volumeRatio = 1.4;
  auto none = row(SwingSetup::breakoutBullish, "X", 100);
  std::vector<SwingRow> weights = {none, volume, strong};
  sortSwingRows(weights, SwingSort::strongest, SwingSide::both, SwingBreakType::all);
  EXPECT_EQ(symbols(weights), (std::vector<std::string>{"Z", "Y", "X"}));

  std::vector<SwingRow> names = {row(SwingSetup::uptrend, "NABILP", 1),
                                 row(SwingSetup::uptrend, "NABIL", 1),
                                 row(SwingSetup::uptrend, "ADBL", 1)};
  sortSwingRows(names, SwingSort::name, SwingSide::both, SwingBreakType::all);
  EXPECT_EQ(symbols(names), (std::vector<std::string>{"ADBL", "NABIL", "NABILP"}));
}

// A row's sort keys come from its merged headline: a list sorts as it would if each row held only
// that move, and the strongest order counts a strength the kept move borrows from its group.
TEST(SwingSort, KeysComeFromTheMergedHeadline) {
  auto withStrength = [](SwingEvent e, std::string s) {
    e.strength = std::move(s);
    return e;
  };
  auto withVolume = [](SwingEvent e, double v) {
    e.volumeRatio = v;
    return e;
  };
  // P's kept move (the shift) has no strength of its own and borrows "Strong"; Q's has 1.4 volume.
  SwingRow p = row(SwingSetup::bos, "P", 103);
  // The first two moves merge into the bos at 100, which borrows "Strong". The bearish move of 1
  // March is older and does not head the row, so its volume of 2.0 must not count for P.
  p.events = {withStrength(move(SwingSetup::breakoutBullish, true, 99, kDay, 1), "Strong"),
              move(SwingSetup::bos, true, 100, kDay, 1),
              withVolume(move(SwingSetup::bos, false, 104, ymd(2024, 3, 1), 3), 2.0)};
  SwingRow q = row(SwingSetup::bos, "Q", 101);
  q.events = {withVolume(move(SwingSetup::bos, true, 100, kDay, 1), 1.4)};
  // R: its nearest break (0 bars) heads it; the kept shift has no volume of its own, though a
  // move merged into it has.
  SwingRow r = row(SwingSetup::bos, "R", 97);
  // The moves of 4 March merge and the mss at 95 is kept. If it took over the 1.6 volume of the
  // merged bos, R would rank above Q's 1.4 instead of last.
  r.events = {move(SwingSetup::choch, false, 98, ymd(2024, 3, 6), 2, "range"),
              withVolume(move(SwingSetup::bos, true, 96, ymd(2024, 3, 4), 0, "trendline"), 1.6),
              move(SwingSetup::mss, true, 95, ymd(2024, 3, 4), 0)};
  // S: moves without a break date each stand alone; of two alike, the first heads the row.
  SwingRow s = row(SwingSetup::bos, "S", 110);
  s.events = {move(SwingSetup::bos, false, 111, std::nullopt, 4),
              move(SwingSetup::bos, false, 112, std::nullopt, 4)};
  SwingRow t = row(SwingSetup::bos, "T", 90);
  t.events = {withVolume(move(SwingSetup::mss, false, 100, ymd(2024, 2, 20), 9, "range"), 3.0)};
  const std::vector<SwingRow> rows = {t, s, r, q, p};

  auto strongest = rows;
  sortSwingRows(strongest, SwingSort::strongest, SwingSide::both, SwingBreakType::all);
  // T's volume of 3.0 outranks a strong move, which in turn outranks Q's 1.4. S and R have neither
  // strength nor volume and come last.
  EXPECT_EQ(symbols(strongest), (std::vector<std::string>{"T", "P", "Q", "S", "R"}));

  for (SwingSort sort : swingSectionSorts(SwingSection::shifts)) {
    for (SwingSide side : {SwingSide::both, SwingSide::up, SwingSide::down}) {
      for (SwingBreakType type : {SwingBreakType::all, SwingBreakType::level, SwingBreakType::range,
                                  SwingBreakType::line}) {
        auto sorted = rows;
        sortSwingRows(sorted, sort, side, type);
        auto reduced = rows;
        for (SwingRow& x : reduced) {
          // The headline depends on the side and type filters, so it is worked out again for each
          // combination. A row with no matching move is left without events and must still sort to
          // the same place as the full row.
          const auto h = swingHeadline(x, side, type);
          x.events = h ? std::vector<SwingEvent>{*h} : std::vector<SwingEvent>{};
        }
        sortSwingRows(reduced, sort, side, type);
        // Both lists start from the same input order, so a difference means that a sort key was
        // read from a move other than the headline.
        EXPECT_EQ(symbols(sorted), symbols(reduced))
            << swingSortName(sort) << " side " << static_cast<int>(side) << " type "
            << static_cast<int>(type);
      }
    }
  }
}

}  // namespace
}  // namespace veltaro
