// The seasonality answers read leniently, their derived figures (headline, best windows, drift,
// observed eras, grid scale) and the words the screens build from them.
#include "app/features/seasonality/models/seasonality_models.h"

#include <gtest/gtest.h>

#include "app/features/seasonality/kit/seasonality_reads.h"

namespace veltaro {
namespace {

using nlohmann::json;

// json::parse throws on malformed text, so a typo in a fixture fails the test instead of passing
// as an empty month.
SeasonalMonth month(const char* text) {
  return SeasonalMonth{json::parse(text)};
}

TEST(SeasonalityModelsTest, MonthsAreReadLeniently) {
  // The bare 3 is no object and is dropped, so three entries leave two months. The text "7" and
  // the number 7.9 both read as 7: the fraction is cut, not rounded.
  const SeasonalityReport r{json::parse(R"({"months": [3, {"bsMonth": "7"}, {"bsMonth": 7.9}]})")};
  const auto months = r.months();
  ASSERT_EQ(months.size(), 2u);
  EXPECT_EQ(months[0].bsMonth(), 7);
  EXPECT_EQ(months[1].bsMonth(), 7);
  // An absent month number reads as 0 instead of failing, and a "months" that is text rather than
  // a list gives no months.
  EXPECT_EQ(month("{}").bsMonth(), 0);
  EXPECT_TRUE(SeasonalityReport{json::parse(R"({"months": "x"})")}.months().empty());
  // The word is matched trimmed and case-blind. A word that is empty or not known falls to
  // insufficient, so odd data never claims more than it should.
  EXPECT_EQ(month(R"({"reliability": " Strong "})").reliability(), SeasonalReliability::strong);
  for (const char* word : {"Insufficient", "", "unknown"}) {
    EXPECT_EQ(parseSeasonalReliability(word), SeasonalReliability::insufficient) << word;
  }
}

// The median leads only when medianDivergence is the boolean true and a median is present. Without
// the median, or with the flag sent as text, the average is shown and headlineIsMedian() must say
// so.
TEST(SeasonalityModelsTest, TheHeadlineNamesTheNumberShown) {
  struct Case {
    const char* json;
    double headline;
    bool isMedian;
  } cases[] = {
      {R"({"medianDivergence": true, "medianPct": 1.5, "avgPct": 4.0})", 1.5, true},
      {R"({"medianDivergence": true, "avgPct": 4.0})", 4.0, false},
      {R"({"medianDivergence": "true", "medianPct": 1.5, "avgPct": 4.0})", 4.0, false},
  };
  for (const Case& c : cases) {
    const SeasonalMonth m = month(c.json);
    EXPECT_DOUBLE_EQ(*m.headlinePct(), c.headline) << c.json;
    EXPECT_EQ(m.headlineIsMedian(), c.isMedian) << c.json;
  }
}

// A is left out despite its 90 because it spans one month, and C, which has no hit rate, does not
// appear. The rest run from the highest rate down: F 80, B 70, D 70, G 60, E 55. B and D tie and
// keep their order in the answer.
TEST(SeasonalityModelsTest, TopWindowsAreMultiMonthRunsByHitRate) {
  const SeasonalityReport r{json::parse(R"({"windows": [
      {"entryMonthName": "A", "spanMonths": 1, "hitRatePct": 90},
      {"entryMonthName": "B", "spanMonths": 2, "hitRatePct": 70},
      {"entryMonthName": "C", "spanMonths": 3},
      {"entryMonthName": "D", "spanMonths": 2, "hitRatePct": 70},
      {"entryMonthName": "E", "spanMonths": 4, "hitRatePct": 55},
      {"entryMonthName": "F", "spanMonths": 6, "hitRatePct": 80},
      {"entryMonthName": "G", "spanMonths": 2, "hitRatePct": 60}]})")};
  std::string order;
  for (const SeasonalWindow& w : r.topWindows()) order += w.entryMonthName();
  EXPECT_EQ(order, "FBDGE");
  // The net figure takes the 1.4 points of a round trip's costs off the average: 1.0 - 1.4 = -0.4.
  // With no average there is no net figure, not a bare -1.4.
  EXPECT_NEAR(*SeasonalWindow{json::parse(R"({"avgPct": 1.0})")}.netAvgPct(), -0.4, 1e-9);
  EXPECT_FALSE(SeasonalWindow{json::object()}.netAvgPct());
}

TEST(SeasonalityModelsTest, DriftErasAndGridScale) {
  // The limit is 2 points in either direction and includes 2.0 itself; 1.99 and a missing figure
  // are no drift.
  EXPECT_TRUE(MonthDrift{json::parse(R"({"driftPts": -2.0})")}.hasDrifted());
  EXPECT_TRUE(MonthDrift{json::parse(R"({"driftPts": 2.0})")}.hasDrifted());
  EXPECT_FALSE(MonthDrift{json::parse(R"({"driftPts": 1.99})")}.hasDrifted());
  EXPECT_FALSE(MonthDrift{json::object()}.hasDrifted());
  const MonthDrift d{json::parse(
      R"({"eras": [{"years": 5, "avgPct": 1.2}, {"years": 0, "avgPct": 3.0}, {"years": 4}]})")};
  // An era counts as observed only with at least one year and an average, so the second (0 years)
  // and the third (no average) drop out.
  EXPECT_EQ(d.observedEras().size(), 1u);

  const SeasonalityGrid g{json::parse(
      R"({"rows": [{"months": [{"avgPct": -3.5}, {"avgPct": 2.0}, {}]}], "months": [{}]})")};
  // The scale is the largest size whatever the sign, so -3.5 beats 2.0 and the empty month is
  // passed over. A grid without rows gives 1.0, not 0, so dividing by the scale stays possible.
  EXPECT_DOUBLE_EQ(g.maxAbsAvg(), 3.5);
  EXPECT_DOUBLE_EQ(SeasonalityGrid{json::object()}.maxAbsAvg(), 1.0);
  // With "upcoming" null the grid has no months, even though the "months" list holds an entry.
  EXPECT_TRUE(
      SeasonalityGrid{json::parse(R"({"upcoming": null, "months": [{}]})")}.months().empty());
  // Only notes that are text are kept, so the 3 under "b" is dropped; caveats sent as a list give
  // none.
  const SeasonalityReport caveats{json::parse(R"({"caveats": {"a": "note", "b": 3}})")};
  EXPECT_EQ(caveats.caveats().size(), 1u);
  EXPECT_TRUE(SeasonalityReport{json::parse(R"({"caveats": ["x"]})")}.caveats().empty());
  // The second value takes part in equality, so one target with and without 2075 makes two
  // different queries.
  EXPECT_EQ(SeasonalityQuery("nepse", std::nullopt), SeasonalityQuery("nepse", std::nullopt));
  EXPECT_NE(SeasonalityQuery("nepse", std::nullopt), SeasonalityQuery("nepse", 2075));
}

TEST(SeasonalityReadsTest, OutcomeSquaresAndTheMonthReading) {
  // 58.33% of 12 is 6.9996, which must round to 7; cutting the fraction would lose a year. 150%
  // would be 18 and is held to the 12 years there are. No rate or no years gives 0.
  EXPECT_EQ(outcomeUpCount(12, 58.33), 7);
  EXPECT_EQ(outcomeUpCount(12, 150), 12);
  EXPECT_EQ(outcomeUpCount(12, std::nullopt), 0);
  EXPECT_EQ(outcomeUpCount(0, 50), 0);
  const SeasonalMonth strong =
      month(R"({"years": 12, "hitRatePct": 58.33, "reliability": "strong"})");
  EXPECT_EQ(monthReading(strong),
            "Of the last 12 years, this month finished higher in 7 of them. The result holds up "
            "better than most, but 12 years is still a small sample.");
  const SeasonalMonth weak = month(R"({"years": 12, "hitRatePct": 58.33, "reliability": "weak"})");
  EXPECT_NE(monthReading(weak).find("coin flip"), std::string::npos);
  EXPECT_NE(monthReading(month(R"({"years": 9})")).find("higher in 0 of them"), std::string::npos);
  // An average of 0 has no ratio to the swing and gets the strongest wording. Otherwise the ratio
  // decides: 3.0 / 2.0 = 1.5 is still "comparable to", and 3.01 / 2.0 = 1.505 is just past it.
  EXPECT_EQ(swingWords(month(R"({"avgPct": 0, "stdevPct": 3.1})")), "far larger than");
  EXPECT_EQ(swingWords(month(R"({"avgPct": 2.0, "stdevPct": 3.0})")), "comparable to");
  EXPECT_EQ(swingWords(month(R"({"avgPct": 2.0, "stdevPct": 3.01})")), "much larger than");
  // The sign comes from the value before rounding, so -0.04 keeps its minus though it prints as
  // 0.0, while an exact zero has no sign.
  EXPECT_EQ(pctSigned(-0.04), "-0.0%");
  EXPECT_EQ(pctSigned(0.0), "0.0%");
  EXPECT_EQ(pctSigned(std::nullopt), "--");
  EXPECT_EQ(pctPlain(58.33), "58%");
  EXPECT_EQ(pctPlain(58.33, 1), "58.3%");
  EXPECT_EQ(shortMonthName("Baisakh"), "Bai");
  EXPECT_EQ(shortMonthName("Asar"), "Asa");
  EXPECT_EQ(shortMonthName("Jet"), "Jet");
}

TEST(SeasonalityReadsTest, TheDriftChartPlacesErasByTheLargestAverage) {
  const MonthDrift d{json::parse(R"({"eras": [{"years": 6, "avgPct": 2.0},
      {"years": 5, "avgPct": -4.0}, {"years": 4, "avgPct": 1.0}]})")};
  const auto eras = d.observedEras();
  // 300 x 110: slots of 100, zero line at 42, an average of 4 reaches 10 px below the top.
  EXPECT_DOUBLE_EQ(driftZeroY(110), 42);
  // Each x is the middle of its slot. Since y grows downwards, a gain is subtracted: 2.0 is half
  // the largest size and gives 42 - 16 = 26, -4.0 gives 42 + 32 = 74, and 1.0 gives 42 - 8 = 34.
  EXPECT_EQ(driftPoints(eras, 300, 110),
            (std::vector<DriftPoint>{{50, 42 - 0.5 * 32}, {150, 42 + 32}, {250, 42 - 0.25 * 32}}));
  EXPECT_FALSE(driftRose(eras));  // 1.0 ends below 2.0
  const MonthDrift flat{json::parse(R"({"eras": [{"years": 3, "avgPct": 0}, {"years": 3,
      "avgPct": 0}]})")};
  // With all averages 0 the largest is 0 too, and the points must rest on the zero line instead of
  // coming from 0 / 0.
  EXPECT_EQ(driftPoints(flat.observedEras(), 100, 110),
            (std::vector<DriftPoint>{{25, 42}, {75, 42}}));
  // Equal first and last eras count as a rise.
  EXPECT_TRUE(driftRose(flat.observedEras()));
  EXPECT_EQ(seasonSectorNotFoundText(" nabil "),
            "Couldn't find the sector of NABIL, so the NEPSE index is shown.");
}

TEST(SeasonalityReadsTest, FocusDriftAndLeaders) {
  const SeasonalityReport r{json::parse(R"({"months": [{"bsMonth": 3}, {"bsMonth": 9}],
      "drift": [{"bsMonth": 9, "eras": [{"years": 1, "avgPct": 1}]}]})")};
  EXPECT_EQ(r.currentMonth(), 1);  // no summary
  EXPECT_EQ(focusedMonth(r.months(), 9, 1)->bsMonth(), 9);
  // The third argument, month 1, is not in the list either, so it cannot serve as the fallback
  // here.
  EXPECT_EQ(focusedMonth(r.months(), 5, 1)->bsMonth(), 3);  // not listed: the first month
  EXPECT_EQ(driftFor(r, 9).eras().size(), 1u);
  // A month without a drift entry gets an empty drift, so the result can be read without a check.
  EXPECT_TRUE(driftFor(r, 3).eras().empty());

  const SeasonalityGrid g{json::parse(R"({"upcoming": [{"bsMonth": 9, "monthName": "Poush"},
        {"bsMonth": 10, "monthName": "Magh"}],
      "rows": [{"name": "Banking", "months": [{"bsMonth": 9, "avgPct": 2.0}, {"bsMonth": 10}]},
               {"name": "Hydro", "months": [{"bsMonth": 9, "avgPct": 2.0}, {"bsMonth": 10}]}]})")};
  const auto leaders = aheadLeaders(g);
  ASSERT_EQ(leaders.size(), 1u);  // Magh has no average anywhere
  // Banking and Hydro tie at 2.0 for Poush; the row listed first wins.
  EXPECT_EQ(leaders[0].rowName, "Banking");
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

// Twelve slots of 30 degrees start at the top. At (c + 80, c + 1) the angle is just over 90
// degrees, so the index is 3, and with only 3 months listed that is past the end. The disc's
// radius is 0.34 x 105 = 35.7, so a point 20 right and 20 up, 28.3 from the centre, still misses
// the ring.
TEST(SeasonalityReadsTest, TheWheelHitsTheRingClockwiseFromTheTop) {
  const double side = 210;
  const double c = side / 2;
  struct Case {
    double x, y;
    int count;
    std::optional<int> index;
  } cases[] = {
      {c + 5, c - 80, 12, 0},    // just right of 12 o'clock
      {c + 80, c + 1, 12, 3},    // 3 o'clock starts the fourth slot
      {c - 5, c - 80, 12, 11},   // just left of the top
      {c, c, 12, std::nullopt},  // the centre disc
      {c + 20, c - 20, 12, std::nullopt},
      {0, 0, 12, std::nullopt},          // outside the circle
      {c + 80, c + 1, 3, std::nullopt},  // past the months listed
  };
  for (const Case& k : cases)
    EXPECT_EQ(wheelIndexAt(k.x, k.y, side, k.count), k.index) << k.x << "," << k.y;
  // Every value 0: the minimum fraction 0.12.
  const double r0 = 0.34 * c;
  // In numbers, 35.7 + 0.12 x (84 - 9 - 35.7) = 40.416, so a month at 0 still shows a sliver
  // outside the disc.
  EXPECT_NEAR(wheelWedgeRadius(0, 1, side), r0 + 0.12 * (0.8 * c - 9 - r0), 1e-9);
  // The bars: equal slots, the right edge picks the last month.
  EXPECT_EQ(monthBarIndexAt(0, 240, 12), 0);
  // Slots are 240 / 12 = 20 wide, so 39.9 is still in slot 1. The right edge works out as 12 and
  // is held to 11; with no months there is no slot to pick.
  EXPECT_EQ(monthBarIndexAt(39.9, 240, 12), 1);
  EXPECT_EQ(monthBarIndexAt(240, 240, 12), 11);
  EXPECT_EQ(monthBarIndexAt(10, 240, 0), std::nullopt);
}

}  // namespace
}  // namespace veltaro
