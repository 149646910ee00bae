/*
 * Checks the rules that turn a seasonality report into the texts, sizes and choices the desktop
 * view shows, without building a widget. Report-based cases wrap literal JSON in a report and read
 * it back through the same accessors and functions the view's data goes through. The sizing and
 * text cases pass plain numbers, with an empty optional standing for a figure that is absent.
 */
#include "app/features/seasonality/kit/desk_season_rules.h"

#include <gtest/gtest.h>

#include "app/features/seasonality/kit/seasonality_reads.h"

namespace veltaro {
namespace {

TEST(DeskSeasonRules, ShortMonthNames) {
  // Spellings of one month must share a short form, so cutting to three letters is not enough:
  // Ashwin and Ashadh would both become "Ash", and Asoj would part from Ashwin.
  const std::pair<const char*, const char*> cases[] = {
      {"Ashwin", "Asw"}, {"Asoj", "Asw"},   {"ASWINI", "Asw"}, {"Asar", "Asa"}, {"Ashadh", "Asa"},
      {"asadh", "Asa"},  {"Jestha", "Jes"}, {"Pus", "Pus"},    {"Magh", "Mag"}, {"", ""}};
  for (const auto& [name, want] : cases) EXPECT_EQ(deskBsMonthShort(name), want) << name;
}

TEST(DeskSeasonRules, PercentTexts) {
  EXPECT_EQ(deskSeasonSigned(std::nullopt), "-");
  EXPECT_EQ(deskSeasonSigned(2.44), "+2.4%");
  EXPECT_EQ(deskSeasonSigned(-1.3), "-1.3%");
  EXPECT_EQ(deskSeasonPlain(std::nullopt), "-");
  EXPECT_EQ(deskSeasonPlain(62.5, 1), "62.5%");
}

// Fills only the raw JSON, so whatever the accessors return here is derived from it.
SeasonalityReport report(const nlohmann::json& raw) {
  SeasonalityReport r;
  r.raw = raw;
  return r;
}

TEST(DeskSeasonRules, StatsStripKeepsTheLowestRanks) {
  const auto r = report(
      {{"target", {{"slug", "nepse"}, {"name", "NEPSE"}, {"kind", "index"}}},
       {"coverage",
        {{"bsYearsCovered", 12},
         {"tradingDays", 2890},
         {"firstBsYear", 2069},
         {"lastBsYear", 2081}}},
       {"summary", {{"today", {{"bsYear", 2082}, {"bsMonth", 9}, {"monthName", "Poush"}}}}}});
  const auto items = deskSeasonStats(r);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0], (DeskSeasonStat{"Index", "NEPSE", 0}));
  EXPECT_EQ(items[2], (DeskSeasonStat{"Trading days", "2,890", 4}));
  EXPECT_EQ(items[4], (DeskSeasonStat{"Now", "Poush 2082", 1}));
  auto labels = [](const std::vector<DeskSeasonStat>& v) {
    std::vector<std::string> out;
    for (const auto& i : v) out.push_back(i.label);
    return out;
  };
  // Cells drop out by rank but keep their strip order: at 520 only rank 4, the trading days, goes,
  // while at 300 and even at 100 ranks 0 and 1 stay.
  EXPECT_EQ(labels(deskSeasonStatsFit(items, 300)), (std::vector<std::string>{"Index", "Now"}));
  EXPECT_EQ(labels(deskSeasonStatsFit(items, 100)), (std::vector<std::string>{"Index", "Now"}));
  EXPECT_EQ(labels(deskSeasonStatsFit(items, 520)),
            (std::vector<std::string>{"Index", "Years", "BS years", "Now"}));
  // Without coverage or a target: a sector cell of "-".
  const auto bare = deskSeasonStats(report(nlohmann::json::object()));
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0], (DeskSeasonStat{"Sector", "-", 0}));
}

TEST(DeskSeasonRules, FocusFollowsThePickThenTodayThenTheFirstMonth) {
  const auto months = nlohmann::json::array(
      {{{"bsMonth", 2}, {"monthName", "Jestha"}}, {{"bsMonth", 9}, {"monthName", "Poush"}}});
  auto withToday = report({{"months", months}, {"summary", {{"today", {{"bsMonth", 9}}}}}});
  EXPECT_EQ(focusedMonth(withToday.months(), std::nullopt, withToday.currentMonth())->bsMonth(), 9);
  // The pick of month 2 wins although today's month, 9, is also in the list.
  EXPECT_EQ(focusedMonth(withToday.months(), 2, withToday.currentMonth())->bsMonth(), 2);
  // No today block: month 1, missing here, so the first month.
  auto bare = report({{"months", months}});
  EXPECT_EQ(bare.currentMonth(), 1);
  EXPECT_EQ(focusedMonth(bare.months(), std::nullopt, bare.currentMonth())->bsMonth(), 2);
  EXPECT_FALSE(focusedMonth({}, std::nullopt, 1));
}

TEST(DeskSeasonRules, BarAndEraLengths) {
  // A month of -4.0 and one of +2.0 on a 250 px chart: zero line at 105.
  EXPECT_DOUBLE_EQ(deskSeasonBarLength(-4.0, 4.0, 105), 83);
  EXPECT_DOUBLE_EQ(deskSeasonBarLength(2.0, 4.0, 105), 41.5);
  // No move and a largest move of 0 still give a 2 px bar, not a division by zero.
  EXPECT_DOUBLE_EQ(deskSeasonBarLength(std::nullopt, 0, 105), 2);
  // The largest drift fills half of the 200 less 2, so 98; half that drift, whatever its sign,
  // gets 49.
  EXPECT_DOUBLE_EQ(deskSeasonDriftLength(3.0, 3.0, 200), 98);
  EXPECT_DOUBLE_EQ(deskSeasonDriftLength(-1.5, 3.0, 200), 49);
}

TEST(DeskSeasonRules, HeatmapCells) {
  // The width here is 700 / 12; 50 px less gives 650 / 12, and full month names stop fitting
  // somewhere between the two.
  EXPECT_NEAR(deskHeatCellWidth(900, 12, 92), 58.33, 0.01);
  EXPECT_TRUE(deskHeatFullNames(deskHeatCellWidth(900, 12, 92)));
  EXPECT_NEAR(deskHeatCellWidth(850, 12, 92), 54.17, 0.01);
  EXPECT_FALSE(deskHeatFullNames(deskHeatCellWidth(850, 12, 92)));
  EXPECT_DOUBLE_EQ(deskHeatCellWidth(1400, 4, 120), 120);
  const auto top = deskHeatCell(-6.2, 6.2);
  EXPECT_DOUBLE_EQ(*top.alpha, 0.72);
  EXPECT_TRUE(top.whiteText);
  EXPECT_TRUE(top.loss);
  EXPECT_EQ(top.text, "-6.2");
  // A zero move keeps a faint fill and counts as no loss, unlike a missing one, which has no alpha
  // at all.
  const auto zero = deskHeatCell(0.0, 6.2);
  EXPECT_DOUBLE_EQ(*zero.alpha, 0.08);
  EXPECT_FALSE(zero.loss);
  EXPECT_FALSE(zero.whiteText);
  EXPECT_EQ(zero.text, "0.0");
  const auto none = deskHeatCell(std::nullopt, 6.2);
  EXPECT_FALSE(none.alpha);
  EXPECT_EQ(none.text, "-");
}

}  // namespace
}  // namespace veltaro
