// The breakout signal chart's placement and the detail sheet's texts, without a display.
#include <gtest/gtest.h>

#include "app/features/breakout_signals/utils/dow_chart.h"
#include "app/features/breakout_signals/utils/dow_texts.h"

namespace veltaro {
namespace {

using nlohmann::json;

Day chartDay(int y, unsigned m, unsigned d) {
  return std::chrono::sys_days{std::chrono::year{y} / m / d};
}

// Bars on consecutive days from 2026-03-02 with the given prices.
std::vector<DowChartBar> chartBars(const std::vector<double>& prices) {
  std::vector<DowChartBar> out;
  // Bar i falls i days after 2 March, so dates in the tests turn straight into indexes: 2026-03-04
  // is bar 2.
  for (std::size_t i = 0; i < prices.size(); ++i)
    out.push_back({chartDay(2026, 3, 2) + std::chrono::days(static_cast<int>(i)), prices[i]});
  return out;
}

TEST(DowChartTest, BarsTakeTheCloseElseTheHighAndDatesFindTheNearestBar) {
  std::vector<OhlcPoint> points(3);
  points[0].date = chartDay(2026, 3, 2);
  points[0].close = 100;
  points[1].date = chartDay(2026, 3, 3);
  points[1].high = 104;                   // no close: charted at its high
  points[2].date = chartDay(2026, 3, 5);  // neither: dropped before indexing
  const auto charted = dowChartBars(points);
  // The third point is gone, so indexes count charted bars and not the points that came in.
  ASSERT_EQ(charted.size(), 2u);
  EXPECT_EQ(charted[1].price, 104);

  // Bars on Mar 2 and Mar 4: Mar 3 lies a day from each, and the earlier wins.
  const std::vector<DowChartBar> gap = {{chartDay(2026, 3, 2), 1}, {chartDay(2026, 3, 4), 2}};
  EXPECT_EQ(dowIndexForDate(gap, "2026-03-03"), 0);
  // The time after the date does not matter: 10:00 on 4 March is still that day's bar.
  EXPECT_EQ(dowIndexForDate(gap, "2026-03-04T10:00:00"), 1);
  // Nearest has no limit of distance, so a date long after the last bar lands on the last bar.
  EXPECT_EQ(dowIndexForDate(gap, "2027-01-01"), 1);
  // -1 stands for no bar: an empty text, one that is no date, or a good date with no bars to
  // search. Callers must check it before indexing.
  EXPECT_EQ(dowIndexForDate(gap, ""), -1);
  EXPECT_EQ(dowIndexForDate(gap, "soon"), -1);
  EXPECT_EQ(dowIndexForDate({}, "2026-03-03"), -1);
}

TEST(DowChartTest, ShortPriceLabels) {
  // The larger the price, the fewer digits: one decimal at 99.94, none at 452.6, a comma at 1234.4
  // and thousands as k at 125000. This keeps the labels short enough for the margin.
  const std::vector<std::pair<double, std::string>> cases = {
      {99.94, "99.9"}, {452.6, "453"}, {1234.4, "1,234"}, {125000, "125k"}};
  for (const auto& [price, text] : cases) EXPECT_EQ(dowShortPrice(price), text) << price;
}

TEST(DowChartTest, ScaleFlatPricesAndRoom) {
  // All prices equal: one either side, then 8 % of the range.
  const auto flat = dowChartPlan(chartBars({50, 50, 50}), DowKind::range, DowRow{}, 244, 112);
  ASSERT_TRUE(flat);
  // Equal prices would give a range of zero to divide by. One either side makes it 49 to 51, and 8
  // % of that range of 2 is the 0.16.
  EXPECT_NEAR(flat->min, 49 - 0.16, 1e-9);
  EXPECT_NEAR(flat->max, 51 + 0.16, 1e-9);
  EXPECT_NEAR(flat->line[1].y, 6 + 50, 1e-9);  // flat in the middle
  EXPECT_EQ(flat->line.front().x, 0);
  EXPECT_EQ(flat->line.back().x, 200);  // the last bar at the plot's right edge
  // No plan at all comes back when there is a single bar, or when the width of 44 or the height of
  // 12 is wholly used up by the margins.
  EXPECT_FALSE(dowChartPlan(chartBars({50}), DowKind::level, DowRow{}, 244, 112));
  EXPECT_FALSE(dowChartPlan(chartBars({50, 51}), DowKind::level, DowRow{}, 44, 112));
  EXPECT_FALSE(dowChartPlan(chartBars({50, 51}), DowKind::level, DowRow{}, 244, 12));
}

TEST(DowChartTest, SwingDrawsItsLevelAndEveryTargetAndLevelsWidenTheScale) {
  // The same row is charted twice below, as a swing and as a level, so any difference comes from
  // the kind alone.
  const DowRow swing{json{{"level", 120},
                          {"targets", json::array({json{{"label", "T1"}, {"price", 130}},
                                                   json{{"label", "T2"}, {"price", 140}},
                                                   json{{"label", "T3"}, {"price", 150}}})}}};
  const auto plan = dowChartPlan(chartBars({100, 110}), DowKind::swing, swing, 244, 112);
  ASSERT_TRUE(plan);
  // The row's own level comes first, then the targets in the order given, so index 3 is T3.
  ASSERT_EQ(plan->levels.size(), 4u);
  EXPECT_EQ(plan->levels[0].tag, "swing");
  EXPECT_EQ(plan->levels[0].ink, DowChartInk::signal);
  EXPECT_EQ(plan->levels[3].tag, "T3");
  EXPECT_EQ(plan->levels[3].ink, DowChartInk::target);
  EXPECT_EQ(plan->levels[3].value, "150");
  // Bars from 100 and a top target of 150 make a range of 50; 8 % of it is 4, so the scale ends at
  // 154.
  EXPECT_NEAR(plan->max, 150 + 0.08 * 50, 1e-9);

  // A level row's targets widen the scale but are not drawn.
  const auto level = dowChartPlan(chartBars({100, 110}), DowKind::level, swing, 244, 112);
  ASSERT_EQ(level->levels.size(), 1u);
  EXPECT_EQ(level->levels[0].tag, "level");
  EXPECT_NEAR(level->max, 150 + 0.08 * 50, 1e-9);
}

TEST(DowChartTest, MissingMarksAreNeitherScaledNorDrawnAtZero) {
  // No level, and a target with a label but no price: neither has a place on the scale.
  const DowRow noLevel{json{{"targets", json::array({json{{"label", "T1"}}})}}};
  const auto swing = dowChartPlan(chartBars({100, 110}), DowKind::swing, noLevel, 244, 112);
  ASSERT_TRUE(swing);
  EXPECT_TRUE(swing->levels.empty());
  // The bars alone give 100 less 8 % of 10, or 99.2. A missing price read as 0 would drag the
  // minimum below zero and flatten the line.
  EXPECT_GT(swing->min, 90);

  const DowRow noProjection{json{{"anchorA", json{{"date", "2026-03-02"}, {"price", 100}}},
                                 {"anchorB", json{{"date", "2026-03-03"}, {"price", 104}}}}};
  const auto trend =
      dowChartPlan(chartBars({100, 104, 108}), DowKind::trendline, noProjection, 244, 112);
  ASSERT_TRUE(trend && trend->trend);
  // Both anchors are there, so the trend line is drawn; just its extension to today is left out.
  EXPECT_FALSE(trend->trend->projected);
  EXPECT_GT(trend->min, 90);
}

TEST(DowChartTest, TrendlineAnchorsAndTheirFallbacks) {
  // Both anchor prices lie below all the bars, so the scale shows whether they were counted.
  const json a{{"date", "2026-03-02"}, {"price", 90}};
  const json b{{"date", "2026-03-04"}, {"price", 95}};
  const DowRow both{json{{"anchorA", a}, {"anchorB", b}, {"projected", 99}}};
  const auto plan =
      dowChartPlan(chartBars({100, 101, 102, 103, 104}), DowKind::trendline, both, 244, 112);
  ASSERT_TRUE(plan && plan->trend);
  EXPECT_EQ(plan->trend->a.x, 0);
  // 4 March is bar 2 of bars 0 to 4, so it stands at 2/4 of 200. The projection belongs to the
  // last bar and sits at 200.
  EXPECT_EQ(plan->trend->b.x, 100);
  ASSERT_TRUE(plan->trend->projected);
  EXPECT_EQ(plan->trend->projected->x, 200);
  EXPECT_EQ(plan->trend->projectedValue, "99.0");
  // The lowest anchor is 90 and the highest bar 104; 8 % of that range of 14 is 1.12, so the scale
  // starts at 88.88.
  EXPECT_NEAR(plan->min, 90 - 0.08 * 14, 1e-9);  // the anchors widen the scale

  // Unmatched dates: A at the left edge, B in the middle.
  const DowRow undated{json{{"anchorA", json{{"price", 90}}}, {"anchorB", json{{"price", 95}}}}};
  const auto fallback = dowChartPlan(chartBars({100, 104}), DowKind::trendline, undated, 244, 112);
  EXPECT_EQ(fallback->trend->a.x, 0);
  // With two bars the middle of the plot is no bar's position, so 100 can come only from the
  // fallback and not from a date match.
  EXPECT_EQ(fallback->trend->b.x, 100);

  // One anchor: no line, but it still widens the scale.
  const DowRow one{json{{"anchorA", a}, {"projected", 99}}};
  const auto single = dowChartPlan(chartBars({100, 104}), DowKind::trendline, one, 244, 112);
  EXPECT_FALSE(single->trend);
  EXPECT_LT(single->min, 90);
}

TEST(DowChartTest, RangeBoxSpansItsDatesOrTheWholePlot) {
  const DowRow dated{json{
      {"zone",
       json{{"low", 98}, {"high", 102}, {"fromDate", "2026-03-03"}, {"toDate", "2026-03-05"}}}}};
  // Five bars over 200 stand 50 apart, so 3 March, bar 1, is at 50 and 5 March, bar 3, at 150.
  const auto plan =
      dowChartPlan(chartBars({100, 101, 99, 100, 103}), DowKind::range, dated, 244, 112);
  ASSERT_TRUE(plan && plan->box);
  EXPECT_EQ(plan->box->left, 50);
  EXPECT_EQ(plan->box->right, 150);
  // y grows downwards, so the zone's high of 102 is the smaller number.
  EXPECT_LT(plan->box->top, plan->box->bottom);
  // Without dates the box runs from edge to edge instead of being dropped.
  const DowRow undated{json{{"zone", json{{"low", 98}, {"high", 102}}}}};
  const auto wide = dowChartPlan(chartBars({100, 101}), DowKind::range, undated, 244, 112);
  EXPECT_EQ(wide->box->left, 0);
  EXPECT_EQ(wide->box->right, 200);
}

TEST(DowDetailTextsTest, ThirdStatNamesTheStructure) {
  // The words follow the row's kind for levels and swings: a breakdown has a floor, a breakout or
  // a near swing high a ceiling. Trend lines read the projected price and ranges the broken edge.
  // A missing price shows a dash, not Rs 0.
  const struct {
    DowKind kind;
    json row;
    DowStat stat;
  } cases[] = {
      {DowKind::level, {{"kind", "breakdown"}, {"level", 500}}, {"FLOOR", "Rs 500"}},
      {DowKind::swing, {{"kind", "nearSwingHigh"}, {"level", 512.5}}, {"CEILING", "Rs 512.5"}},
      {DowKind::level, {{"kind", "breakout"}}, {"CEILING", "\u2014"}},
      {DowKind::trendline, {{"projected", 88}}, {"LINE NOW", "Rs 88"}},
      {DowKind::range, {{"brokenEdge", 1234}}, {"EDGE", "Rs 1,234"}},
  };
  for (const auto& c : cases) EXPECT_EQ(dowDetailThirdStat(c.kind, DowRow{c.row}), c.stat);
}

TEST(DowDetailTextsTest, CellsFollowNearOrBroken) {
  // distancePct is a fraction and is shown without its sign, so -0.012 reads 1.20%.
  // breakoutMovePct below is already in percent: 2.5 reads 2.50%.
  const DowRow nearLevel{json{{"level", 100}, {"touches", 3}, {"distancePct", -0.012}}};
  EXPECT_EQ(dowDetailCells(DowKind::level, nearLevel),
            (std::vector<DowStat>{{"Level", "Rs 100"}, {"Bounces", "3"}, {"Away", "1.20%"}}));
  // Having brokeOn is what sets this row apart from nearLevel. The level's cells show that date,
  // while the swing's count days, with 0 read as Today.
  const DowRow broken{json{{"brokeOn", "2026-03-04"},
                           {"brokeDaysAgo", 0},
                           {"swingAgeDays", 12},
                           {"breakoutMovePct", 2.5}}};
  EXPECT_EQ(dowDetailCells(DowKind::level, broken)[2], (DowStat{"Broke on", "Mar 4"}));
  EXPECT_EQ(
      dowDetailCells(DowKind::swing, broken),
      (std::vector<DowStat>{{"Move past", "2.50%"}, {"Peak age", "12d"}, {"Broke", "Today"}}));
  // The swing cell needs the day count: with the date alone it shows a dash and does not work the
  // days out.
  const DowRow brokenUndated{json{{"brokeOn", "2026-03-04"}}};
  EXPECT_EQ(dowDetailCells(DowKind::swing, brokenUndated)[2], (DowStat{"Broke", "\u2014"}));
  EXPECT_EQ(dowDetailCells(DowKind::swing, nearLevel)[2], (DowStat{"Watching", "Not yet"}));
  EXPECT_EQ(dowDetailCells(DowKind::trendline, DowRow{json{{"slopePerBar", -0.2}}})[1],
            (DowStat{"Direction", "Falling"}));
  // With no direction and no scope in the row the words are Downward and Regular. The next row
  // names both, "up" and "long", and gets Upward and Big.
  const DowRow rangeDown{json{{"zone", json::object()}, {"breakoutMovePct", -1.5}}};
  EXPECT_EQ(dowDetailCells(DowKind::range, rangeDown),
            (std::vector<DowStat>{
                {"Move past", "-1.50%"}, {"Broke", "Downward"}, {"Box size", "Regular"}}));
  const DowRow rangeUp{json{
      {"zone", json::object()}, {"breakoutMovePct", 1.5}, {"direction", "up"}, {"scope", "long"}}};
  // A range's move carries its sign, +1.50% here, unlike the swing's 2.50% above, since a box can
  // break either way.
  EXPECT_EQ(
      dowDetailCells(DowKind::range, rangeUp),
      (std::vector<DowStat>{{"Move past", "+1.50%"}, {"Broke", "Upward"}, {"Box size", "Big"}}));
  // Zero takes the plus sign, and an upside is shown with one decimal.
  EXPECT_EQ(dowTargetUpside(0), "+0.0%");
  EXPECT_EQ(dowOpenDetailsLabel("ABC"), "Open ABC details");
}

}  // namespace
}  // namespace veltaro
