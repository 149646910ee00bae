// The trendline breakout pages without a display: their words and figures, the desktop table's
// columns at the widths where they drop, and the chart's reveal as it draws in.
#include <gtest/gtest.h>

#include "app/features/breakout_signals/utils/trendline_chart.h"
#include "app/features/breakout_signals/utils/trendline_texts.h"

namespace veltaro {
namespace {

using nlohmann::json;
using C = TrendlineDeskColumn;

// Goes through a calendar date to a count of days, so a caller can add plain days to the result
// and cross a month end without extra work.
Day tlDay(int y, unsigned m, unsigned d) {
  return std::chrono::sys_days{std::chrono::year{y} / m / d};
}

// Bars on consecutive days from 2026-03-02 with the given prices.
std::vector<DowChartBar> tlBars(const std::vector<double>& prices) {
  std::vector<DowChartBar> out;
  // The index is the day offset, weekends included, so a date maps straight to a bar: 2026-03-09
  // is index 7. The chart tests below rely on this when they work out x positions by hand.
  for (std::size_t i = 0; i < prices.size(); ++i)
    out.push_back({tlDay(2026, 3, 2) + std::chrono::days(static_cast<int>(i)), prices[i]});
  return out;
}

// The expected strings are what the user reads, so a change of wording in the helpers has to be
// made here too.
TEST(TrendlineTextsTest, FormattersAndWords) {
  EXPECT_EQ(trendlineFreshLabel(0), "today");
  EXPECT_EQ(trendlineFreshLabel(1), "yesterday");
  EXPECT_EQ(trendlineFreshLabel(2), "2 days ago");
  EXPECT_EQ(trendlineSortLabel("change"), "Change %");
  EXPECT_EQ(trendlineSortLabel("ltp"), "Price");
  EXPECT_EQ(trendlineSortLabel("strength"), "strength");  // not offered: the key itself
  // The two day counts start differently: the fresh label counts days ago, so today is 0, while
  // the recency label counts the days in a window, so today alone is 1.
  EXPECT_EQ(trendlineRecencyLabel(1), "Today");
  EXPECT_EQ(trendlineRecencyLabel(10), "10d");
  EXPECT_EQ(trendlineCountText(0), "0 stocks");
  EXPECT_EQ(trendlineCountText(1), "1 stock");
  // The empty title uses the lower-case tab wording, "near floor", while the badge for the same
  // type says "NEAR SUPPORT". The two vocabularies are separate and neither can be derived from
  // the other.
  EXPECT_EQ(trendlineEmptyTitle("nearSupport"), "No near floor stocks right now");
  EXPECT_EQ(trendlineEmptyTitle("breaksResistance"), "No broke up stocks right now");
  const std::pair<std::string, std::string> badges[] = {{"breaksResistance", "BROKE UP"},
                                                        {"breaksSupport", "BROKE DOWN"},
                                                        {"nearResistance", "NEAR RESISTANCE"},
                                                        {"nearSupport", "NEAR SUPPORT"}};
  for (const auto& [type, word] : badges) EXPECT_EQ(trendlineBadgeWord(type), word) << type;
  EXPECT_EQ(trendlineTabSubline("breaksSupport"), "Crossed the line");
  EXPECT_EQ(trendlineTabSubline("nearSupport"), "Coiled at the line");
}

TEST(TrendlineTextsTest, CardFiguresAndTheBreakLine) {
  // A break row on its edge values: the move and the slope are exactly zero, anchor B is absent
  // and there is no days-ago count. Each of these must still give a readable figure.
  const DowRow brk{json{{"kind", "breaksResistance"},
                        {"breakoutMovePct", 0},
                        {"slopePerBar", 0},
                        {"trendlineAgeDays", 34},
                        {"touches", 3},
                        {"ltp", 123456},
                        {"changePct", -0.4},
                        {"brokeOn", "2024-12-05"},
                        {"anchorA", json{{"date", "2024-10-01"}, {"price", 1234.5}}}}};
  const auto lines = trendlineCardLines(brk);
  // A zero move keeps its plus sign and two decimals, and the whole figure is compared, so caption
  // and tone are pinned as well as the value.
  EXPECT_EQ(lines[0], (TrendlineFigure{"Move past line", "+0.00%", TrendlineTone::signal}));
  EXPECT_EQ(lines[1].value, "Rising floor");  // a slope of exactly 0 rises
  EXPECT_EQ(lines[2].value, "34 days");
  const auto footer = trendlineCardFooter(brk);
  EXPECT_EQ(footer[0].value, "Rs 1,234.5");
  EXPECT_EQ(footer[1].value, "\u2014");  // no anchor B
  // Large prices are shortened to thousands, so 123456 reads 123k, while 1234.5 above keeps its
  // grouping and its decimal.
  EXPECT_EQ(footer[3].value, "Rs 123k");
  // No days-ago: read as today.
  EXPECT_EQ(trendlineBrokeLine(brk), "Broke today \u00b7 Dec 5");

  const DowRow near{json{{"kind", "nearSupport"},
                         {"distancePct", -0.012},
                         {"slopePerBar", -0.2},
                         {"brokeOn", "2024-12-05"}}};
  // The distance is stored as a signed fraction and shown as an unsigned percentage: -0.012 times
  // 100, without the sign, is 1.20%.
  EXPECT_EQ(trendlineCardLines(near)[0].value, "1.20%");
  EXPECT_EQ(trendlineCardLines(near)[1].value, "Falling ceiling");  // also on a support line
  // The kind decides, not the date: this row carries a brokeOn and still gets no break line. The
  // next check is the reverse case, a break kind with no date to show.
  EXPECT_FALSE(trendlineBrokeLine(near));
  EXPECT_FALSE(trendlineBrokeLine(DowRow{json{{"kind", "breaksSupport"}}}));

  const auto cells = trendlineStatCells(near);
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[0].caption, "Distance to line");
  EXPECT_EQ(cells[2].value, "Falling");
  EXPECT_EQ(cells[4].value, "Rs 0");  // no projected value
  const auto anchors = trendlineAnchorRows(brk);
  EXPECT_EQ(anchors[0], (TrendlineAnchorRow{"A", "First point", "Oct 1", "Rs 1,234.5"}));
  // A missing anchor keeps its row, with an empty date and a dash for the price, so the caller can
  // index both rows without checking.
  EXPECT_EQ(anchors[1], (TrendlineAnchorRow{"B", "Second point", "", "\u2014"}));
}

TEST(TrendlineTextsTest, DeskTitleLineWhenAndWhyFacts) {
  EXPECT_EQ(trendlineDeskTitle("breaksResistance", 73), "73 stocks broke up through a trendline");
  EXPECT_EQ(trendlineDeskTitle("nearSupport", 1), "1 stock just above a trendline floor");
  EXPECT_EQ(trendlineDeskTitle("nearResistance", 0), "0 stocks just under a trendline ceiling");
  // An unknown type falls back to a neutral phrase and still shows the count.
  EXPECT_EQ(trendlineDeskTitle("other", 2), "2 stocks match");

  const std::pair<json, std::string> whens[] = {{json{{"brokeDaysAgo", 0}}, "Today"},
                                                {json{{"brokeDaysAgo", 1}}, "Yesterday"},
                                                {json{{"brokeDaysAgo", 4}}, "4 days ago"},
                                                {json::object(), ""}};
  for (const auto& [row, text] : whens) EXPECT_EQ(trendlineLineWhen(DowRow{row}), text) << row;

  // Without days-ago the short date stands on both sides of the comma.
  const DowRow dated{json{{"kind", "breaksSupport"},
                          {"brokeOn", "2026-03-04"},
                          {"volumeConfirmed", true},
                          {"anchorB", json{{"date", "2026-02-10"}, {"price", 250}}}}};
  const auto facts = trendlineWhyFacts(dated);
  // The expected "Broke" text is built from this result, so the check ties the two functions
  // together instead of fixing a date format.
  const std::string day = trendlineLineWhen(dated);
  // Flags are used because the position of these facts is not part of the contract; the first fact
  // is the one whose place is checked, further down.
  bool broke = false, volume = false, anchorB = false;
  for (const TrendlineFigure& f : facts) {
    if (f.caption == "Broke") broke = f.value == day + ", " + day;
    if (f.caption == "Volume") volume = f.value == "Above avg" && f.tone == TrendlineTone::gain;
    // rfind with position 0 matches at the start of the string alone, so this is a prefix test;
    // the rest of the caption is left open.
    if (f.caption.rfind("B, ", 0) == 0) anchorB = true;
  }
  EXPECT_TRUE(broke);
  EXPECT_TRUE(volume);
  EXPECT_TRUE(anchorB);
  EXPECT_EQ(facts.front().caption, "Past the line");
  // A near row has no break or volume facts.
  for (const TrendlineFigure& f : trendlineWhyFacts(DowRow{json{{"kind", "nearResistance"}}}))
    EXPECT_TRUE(f.caption != "Broke" && f.caption != "Volume") << f.caption;
}

TEST(TrendlineTextsTest, DeskColumnsDropByRankAsTheTableNarrows) {
  const std::vector<C> breakAll{C::stock, C::ltp,  C::change, C::pastLine, C::lineNow,
                                C::broke, C::line, C::age,    C::volume,   C::touches};
  const std::vector<C> nearAll{C::stock,   C::ltp,  C::change, C::toLine,
                               C::lineNow, C::line, C::age,    C::touches};
  // A near table has no Broke or Volume column, so it fits in 200 px less than the 1006 px a break
  // table needs.
  EXPECT_EQ(trendlineDeskColumns("breaksResistance", 1006), breakAll);
  EXPECT_EQ(trendlineDeskColumns("nearSupport", 806), nearAll);
  auto without = [](std::vector<C> all, std::initializer_list<C> gone) {
    // Every column in gone must be present in all: erasing the end iterator that find returns for
    // an absent one is undefined behaviour. Volume, for instance, cannot be removed from nearAll.
    for (C g : gone) all.erase(std::find(all.begin(), all.end(), g));
    return all;
  };
  // One pixel under the full width drops a whole column. The next limit lies at 926, so losing
  // Touches frees 80 px.
  EXPECT_EQ(trendlineDeskColumns("breaksResistance", 1005), without(breakAll, {C::touches}));
  EXPECT_EQ(trendlineDeskColumns("nearResistance", 805), without(nearAll, {C::touches}));
  // Narrower: Age, Line, Volume, Line now, then Broke, Change and LTP; Stock and Past line stay.
  const std::pair<double, std::vector<C>> steps[] = {
      {926, without(breakAll, {C::touches})},
      {925, without(breakAll, {C::touches, C::age})},
      {809, without(breakAll, {C::touches, C::age, C::line})},
      {713, without(breakAll, {C::touches, C::age, C::line, C::volume})},
      {617, without(breakAll, {C::touches, C::age, C::line, C::volume, C::lineNow})},
      {517, {C::stock, C::ltp, C::change, C::pastLine}},
      {437, {C::stock, C::ltp, C::pastLine}},
      {100, {C::stock, C::pastLine}}};
  // The full set was checked with breaksResistance and the steps use breaksSupport, so both break
  // types are held to the same widths.
  for (const auto& [width, columns] : steps)
    EXPECT_EQ(trendlineDeskColumns("breaksSupport", width), columns) << width;
}

TEST(TrendlineChartTest, RevealGrowsThePriceThenTheLineThenTheProjectionAndBreak) {
  const DowRow row{json{{"kind", "breaksResistance"},
                        {"anchorA", json{{"date", "2026-03-02"}, {"price", 104}}},
                        {"anchorB", json{{"date", "2026-03-06"}, {"price", 102}}},
                        {"projected", 101},
                        {"brokeOn", "2026-03-09"}}};
  const auto bars = tlBars({100, 101, 102, 103, 102, 101, 100, 104, 105, 106});
  // The plan is dereferenced unchecked, which holds because ten bars in a 244 by 128 area give a
  // plan at each t used here.
  auto at = [&](double t) { return *trendlineChartPlan(bars, row, 244, 128, t); };

  const auto start = at(0);
  EXPECT_EQ(start.line.size(), 2u);  // two bars at least, from the start
  EXPECT_FALSE(start.trend);
  EXPECT_FALSE(start.brk);
  EXPECT_EQ(start.gridY.size(), 4u);
  EXPECT_EQ(start.last.x, 200);  // the last price at every t
  EXPECT_EQ(start.firstDate, "Mar 2");
  EXPECT_EQ(start.lastDate, "Mar 11");

  const auto half = at(0.75);  // the line half-way from A to B, only A marked
  EXPECT_EQ(half.line.size(), 8u);
  ASSERT_TRUE(half.trend);
  EXPECT_FALSE(half.trend->complete);
  // A is bar 0 at x 0 and B is bar 4 at 4 * 200 / 9, about 88.9, so the line's end stands near
  // 44.4.
  EXPECT_NEAR(half.trend->end.x, (half.trend->a.x + half.trend->b.x) / 2, 1e-9);
  EXPECT_TRUE(half.markerA);
  EXPECT_FALSE(half.markerB);
  EXPECT_FALSE(half.trend->projected);

  const auto ripple = at(0.9);
  ASSERT_TRUE(ripple.brk);
  // The ripple starts at t 0.85 and lasts the remaining 0.15. At 0.9 a third of that has passed,
  // so the radius is 4 + 2 = 6.
  EXPECT_NEAR(ripple.brk->rippleRadius, 4 + 6 * (0.05 / 0.15), 1e-9);
  // Ten bars leave nine gaps across the 200 px plot, and bar 7 lies at about 155.6.
  EXPECT_EQ(ripple.brk->at.x, 7 * 200.0 / 9);  // the bar of Mar 9

  const auto done = at(1);
  EXPECT_EQ(done.line.size(), bars.size());
  ASSERT_TRUE(done.trend && done.trend->complete && done.trend->projected);
  EXPECT_EQ(done.trend->projected->x, 200);
  EXPECT_EQ(done.trend->projectedLabel, "101");
  EXPECT_TRUE(done.markerB);
  EXPECT_EQ(done.brk->rippleOpacity, 0);  // only the dot is left
}

TEST(TrendlineChartTest, ScaleAndMissingMarks) {
  // Flat, no anchors, no projection: the price ± 1, widened by 8 %.
  const auto flat = trendlineChartPlan(tlBars({50, 50}), DowRow{}, 244, 128, 1);
  ASSERT_TRUE(flat);
  // The range 49 to 51 spans 2, and 8 % of that is 0.16 on each side. Without the extra 1 either
  // way a flat price would have no span to scale by.
  EXPECT_NEAR(flat->min, 49 - 0.16, 1e-9);
  EXPECT_NEAR(flat->max, 51 + 0.16, 1e-9);
  // The plot is 28 px lower and 44 px narrower than the area passed in, here 200 by 100.
  EXPECT_EQ(flat->plotHeight, 100);
  EXPECT_FALSE(flat->trend);

  // Anchor prices and a projection of 0 do not widen the range; without a projection the line
  // is drawn but not projected to zero; one anchor draws no line.
  const DowRow zeros{json{{"anchorA", json{{"date", "2026-03-02"}, {"price", 0}}},
                          {"anchorB", json{{"date", "soon"}, {"price", 0}}},
                          {"projected", 0}}};
  const auto z = trendlineChartPlan(tlBars({100, 110}), zeros, 244, 128, 1);
  // The prices alone give a range of 100 to 110. Had a zero anchor or projection been counted, the
  // minimum would have dropped to zero or below and squashed the price line.
  EXPECT_GT(z->min, 90);
  ASSERT_TRUE(z->trend);
  EXPECT_FALSE(z->trend->projected);
  EXPECT_EQ(z->trend->b.x, 100);  // an unreadable date: the middle of the plot
  const DowRow one{json{{"anchorA", json{{"date", "2026-03-02"}, {"price", 100}}}}};
  EXPECT_FALSE(trendlineChartPlan(tlBars({100, 110}), one, 244, 128, 1)->trend);

  // A break dated before the window marks the first bar.
  const DowRow early{json{{"brokeOn", "2025-12-01"}}};
  EXPECT_EQ(trendlineChartPlan(tlBars({100, 110}), early, 244, 128, 1)->brk->at.x, 0);

  // There is no plan for a single bar, nor when the margins use up the whole width (44) or height
  // (28), so callers must test the result before using it.
  EXPECT_FALSE(trendlineChartPlan(tlBars({100}), DowRow{}, 244, 128, 1));
  EXPECT_FALSE(trendlineChartPlan(tlBars({100, 101}), DowRow{}, 44, 128, 1));
  EXPECT_FALSE(trendlineChartPlan(tlBars({100, 101}), DowRow{}, 244, 28, 1));
}

TEST(TrendlineChartTest, ProjectedLabelIsShort) {
  // The decimals shrink as the price grows: one below a hundred, none in the hundreds, grouping in
  // the thousands and a "k" for the largest case.
  const std::pair<double, std::string> cases[] = {
      {123456, "123k"}, {1234.6, "1,235"}, {456.7, "457"}, {45.67, "45.7"}};
  for (const auto& [price, text] : cases) EXPECT_EQ(dowShortPrice(price), text) << price;
}

TEST(TrendlineChartTest, SchematicFollowsTheSlopeAndTheSignal) {
  // y grows downwards, so a line starting at y 10 begins near the top and falls, and one starting
  // at 58 rises. The price path ends high at 8 for a break up, low at 56 for a break down, and at
  // mid-height, 32, for a near signal.
  const auto upBreak = trendlineSchematic(96, 64, true, true, false);
  EXPECT_EQ(upBreak.lineFrom, (DowChartPoint{6, 10}));  // falling line
  EXPECT_EQ(upBreak.path.back(), (DowChartPoint{90, 8}));
  const auto nearFloor = trendlineSchematic(96, 64, true, false, true);
  EXPECT_EQ(nearFloor.lineFrom, (DowChartPoint{6, 58}));
  EXPECT_EQ(nearFloor.path.back(), (DowChartPoint{90, 32}));
  EXPECT_EQ(trendlineSchematic(96, 64, false, true, true).path.back(), (DowChartPoint{90, 56}));
}

}  // namespace
}  // namespace veltaro
