// The home index line chart's scale, grid step, time labels in Nepal time, hover and the
// previous-close label's side.
#include "app/features/market_views/kit/home_line_chart_rules.h"

#include <gtest/gtest.h>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {
namespace {

std::int64_t utcMs(const char* iso) {
  return parseDateTimeText(iso).microsecondsSinceEpoch / 1000;
}

TEST(HomeLineChartRules, ScaleAndGridStep) {
  // A flat series of 100 gets h = 2, so 99.84 to 100.24; of 0, h = 1.
  auto flat = homeLineScale({100, 100}, std::nullopt, ChartTimeframe::oneDay);
  EXPECT_NEAR(flat.lo, 99.84, 1e-9);
  EXPECT_NEAR(flat.hi, 100.24, 1e-9);
  auto zero = homeLineScale({0}, std::nullopt, ChartTimeframe::oneMonth);
  EXPECT_NEAR(zero.hi, 0.12, 1e-9);
  // The previous close joins the range only on one day and when positive.
  auto day = homeLineScale({2000, 2010}, 1990.0, ChartTimeframe::oneDay);
  EXPECT_TRUE(day.previousCloseLine);
  EXPECT_NEAR(day.lo, 1990 - 0.08 * 20, 1e-9);
  EXPECT_FALSE(homeLineScale({2000, 2010}, 1990.0, ChartTimeframe::oneWeek).previousCloseLine);
  EXPECT_FALSE(homeLineScale({2000, 2010}, 0.0, ChartTimeframe::oneDay).previousCloseLine);

  const struct {
    double range, step;
  } steps[] = {{37, 10}, {0.5, 0.2}, {0, 1},  {-3, 1},  {4, 1},
               {8, 2},   {10, 2.5},  {20, 5}, {21, 10}, {1000, 250}};
  for (const auto& c : steps) EXPECT_NEAR(homeNiceStep(c.range), c.step, 1e-9) << c.range;
}

TEST(HomeLineChartRules, TimeLabelsAndTexts) {
  // One day, a point a minute from 11:07 to 14:58 Nepal time: one label per hour from noon.
  std::vector<std::int64_t> times;
  for (std::int64_t t = utcMs("2025-03-05T05:22:00Z"); t <= utcMs("2025-03-05T09:13:00Z");
       t += 60000) {
    times.push_back(t);
  }
  auto idx = homeTimeLabelIndices(times, times.size(), ChartTimeframe::oneDay, 600);
  std::vector<std::string> labels;
  for (auto i : idx) labels.push_back(homeAxisLabel(times[i], ChartTimeframe::oneDay));
  EXPECT_EQ(labels, (std::vector<std::string>{"12:00 PM", "1:00 PM", "2:00 PM"}));
  // Starting at 11:02 adds a first label.
  std::vector<std::int64_t> early = {utcMs("2025-03-05T05:17:00Z")};
  early.insert(early.end(), times.begin(), times.end());
  idx = homeTimeLabelIndices(early, early.size(), ChartTimeframe::oneDay, 600);
  EXPECT_EQ(homeAxisLabel(early[idx.front()], ChartTimeframe::oneDay), "11:02 AM");
  EXPECT_EQ(idx.size(), 4u);
  // Longer timeframes: evenly spaced, 2 at 300 px, 6 at 700 px; fewer than two hour marks too.
  EXPECT_EQ(homeTimeLabelIndices(times, times.size(), ChartTimeframe::oneMonth, 300).size(), 2u);
  EXPECT_EQ(homeTimeLabelIndices(times, times.size(), ChartTimeframe::oneMonth, 700),
            (std::vector<std::size_t>{0, 46, 92, 139, 185, 231}));
  const std::vector<std::int64_t> twoMinutes = {utcMs("2025-03-05T05:22:00Z"),
                                                utcMs("2025-03-05T05:23:00Z")};
  EXPECT_EQ(homeTimeLabelIndices(twoMinutes, 2, ChartTimeframe::oneDay, 300),
            (std::vector<std::size_t>{0, 1}));
  EXPECT_TRUE(homeTimeLabelIndices({}, 0, ChartTimeframe::oneDay, 300).empty());

  const std::int64_t t = utcMs("2025-03-05T18:20:00Z");  // 00:05 on Thursday 6 March in Nepal
  EXPECT_EQ(homeClock(t), "12:05 AM");
  EXPECT_EQ(homeAxisLabel(t, ChartTimeframe::threeMonths), "Mar 6");
  EXPECT_EQ(homeAxisLabel(t, ChartTimeframe::oneYear), "Mar '25");
  EXPECT_EQ(homeTooltipLabel(t, ChartTimeframe::oneWeek), "Thu, Mar 6, 12:05 AM");
  EXPECT_EQ(homeTooltipLabel(t, ChartTimeframe::sixMonths), "Thu, Mar 6, 2025");
}

TEST(HomeLineChartRules, HoverPrevCloseSideAndChange) {
  // Plot 0..436 wide in a 500 x 300 area.
  EXPECT_EQ(homeLineIndexAt(500, 300, 0, 0), std::nullopt);
  EXPECT_EQ(homeLineIndexAt(500, 300, 250, 1), 0u);
  EXPECT_EQ(homeLineIndexAt(500, 300, -20, 5), 0u);
  EXPECT_EQ(homeLineIndexAt(500, 300, 218, 5), 2u);
  EXPECT_EQ(homeLineIndexAt(500, 300, 480, 5), 4u);

  const HomeLinePlot plot = homeLinePlotRect(500, 300);
  // Points just above the line under the label, none below: the label goes under the line.
  EXPECT_TRUE(homePrevCloseLabelBelow({250, 145, 140}, plot, 150, 360, 14));
  // A point close below too: over the line.
  EXPECT_FALSE(homePrevCloseLabelBelow({250, 145, 158}, plot, 150, 360, 14));
  // Far points do not count.
  EXPECT_FALSE(homePrevCloseLabelBelow({20, 30, 40}, plot, 150, 360, 14));

  EXPECT_NEAR(homeLineChange(2020, 2000).percent, 1.0, 1e-9);
  EXPECT_EQ(homeLineChange(5, 0).percent, 0);
}

}  // namespace
}  // namespace veltaro
