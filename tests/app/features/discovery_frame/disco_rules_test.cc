// The discovery pages' rules: column fitting with spacers, the panes beside a table, the click
// rule with its keyboard activation, the selected row, the market freshness pill, the bar and
// rank texts, and the trending page's nearest steps, step labels, alike queries and period titles.
#include "app/features/discovery_frame/kit/disco_rules.h"
#include "app/features/desk_discovery/kit/trending_desk_rules.h"

#include <gtest/gtest.h>

#include "app/desk_kit/theme/desk_format.h"

#include <chrono>
#include <cmath>

namespace veltaro {
namespace {

using namespace std::chrono_literals;

// The trending table's ten candidates: #, Stock, Sector, LTP, Change, Activity, Driver,
// Turnover, Trades, Vol.
std::vector<DiscoFitSpec> trendingColumns() {
  return {
      {.width = 34},
      {.minWidth = 140},
      {.width = 116, .priority = 6},
      {.width = 88, .numeric = true},
      {.width = 88, .numeric = true},
      {.width = 124, .numeric = true},
      {.width = 104, .priority = 5},
      {.width = 108, .numeric = true, .priority = 2},
      {.width = 80, .numeric = true, .priority = 3},
      {.width = 84, .numeric = true, .priority = 4},
  };
}

std::vector<std::size_t> indices(const std::vector<DiscoFitted>& fitted) {
  std::vector<std::size_t> out;
  for (const auto& f : fitted) out.push_back(f.index);
  return out;
}

TEST(DiscoRules, FitDropsByPriorityAndCountsSpacers) {
  const auto cols = trendingColumns();
  struct Case {
    double width;
    std::vector<std::size_t> kept;
    double fitted;
  } cases[] = {
      {1006, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1006},
      {900, {0, 1, 3, 4, 5, 6, 7, 8, 9}, 890},
      {880, {0, 1, 3, 4, 5, 7, 8, 9}, 770},
      {605, {0, 1, 3, 4, 5}, 498},
      {300, {0, 1, 3, 4, 5}, 498},  // nothing left to drop
  };
  for (const Case& c : cases) {
    const auto fitted = discoFitIndices(c.width, cols);
    EXPECT_EQ(indices(fitted), c.kept) << c.width;
    EXPECT_DOUBLE_EQ(discoFitWidth(cols, fitted), c.fitted) << c.width;
  }
  // Only Driver (not numeric, after the 124 px Activity) stands behind a spacer.
  const auto all = discoFitIndices(2000, cols);
  for (const auto& f : all) EXPECT_EQ(f.gapBefore, f.index == 6) << f.index;
}

TEST(DiscoRules, FitDropsTheRightmostOfEqualPriorities) {
  // The leaderboard's Bonus % and Cash % share priority 2: Cash % (the right one) goes first.
  const std::vector<DiscoFitSpec> cols = {
      {.width = 38},
      {.minWidth = 150},
      {.width = 78, .numeric = true, .priority = 2},
      {.width = 78, .numeric = true, .priority = 2},
  };
  EXPECT_EQ(indices(discoFitIndices(24 + 38 + 150 + 78, cols)),
            (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(indices(discoFitIndices(100, cols)), (std::vector<std::size_t>{0, 1}));
}

// The least table is what is never dropped; beside the inspector, the filter pane gives up to
// 44 px for it, and below that the inspector goes.
TEST(DiscoRules, PanesGiveWayBeforeTheTableIsCut) {
  EXPECT_DOUBLE_EQ(discoLeastWidth(trendingColumns()), 498);
  struct Case {
    double frame, leastTable;
    DiscoPanes panes;
  } cases[] = {
      {1044, 0, {.side = 264, .inspector = true}},     // any width will do
      {1039, 0, {.side = 264, .inspector = false}},    // below the frames that keep it
      {1100, 420, {.side = 264, .inspector = true}},   // room to spare
      {1056, 420, {.side = 230, .inspector = true}},   // the side pane narrows
      {1046, 420, {.side = 220, .inspector = true}},   // to its least
      {1045, 420, {.side = 264, .inspector = false}},  // then the inspector goes
      {1300, 700, {.side = 264, .inspector = false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frame) + " px, table " + std::to_string(c.leastTable));
    const DiscoPanes got = discoPanes(c.frame, c.leastTable);
    EXPECT_EQ(got.inspector, c.panes.inspector);
    EXPECT_DOUBLE_EQ(got.side, c.panes.side);
    if (got.inspector && c.leastTable > 0) {
      // What the results get beside the side pane, its handle, the inspector and its divider.
      EXPECT_GE(c.frame - got.side - 5 - 361 - 40, c.leastTable);
    }
  }
}

TEST(DiscoRules, ClickRule) {
  const auto t0 = std::chrono::steady_clock::time_point{} + 10s;
  struct Step {
    const char* key;
    std::chrono::milliseconds at;
    bool pointer;  // a pointer release over the results just before
    bool open, changed, preview;
  };
  struct Case {
    const char* name;
    bool wide;
    std::vector<Step> steps;
  } cases[] = {
      {"double click at 349 ms opens",
       false,
       {{"A", 0ms, true, false, true, true}, {"A", 349ms, true, true, false, false}}},
      {"350 ms apart are two first clicks",
       false,
       {{"A", 0ms, true, false, true, true}, {"A", 350ms, true, false, false, true}}},
      {"a third quick click starts over",
       true,
       {{"A", 0ms, true, false, true, false},
        {"A", 100ms, true, true, false, false},
        {"A", 200ms, true, false, false, false}}},
      {"another row within 350 ms only selects it",
       true,
       {{"A", 0ms, true, false, true, false}, {"B", 100ms, true, false, true, false}}},
      {"keyboard activation opens at once", true, {{"B", 0ms, false, true, true, false}}},
  };
  for (const Case& c : cases) {
    DiscoClickRule rule;
    std::optional<std::string> selected;
    for (const Step& s : c.steps) {
      const auto now = t0 + s.at;
      if (s.pointer) rule.pointerUp(now - 5ms);
      const auto out = rule.tap(s.key, now, c.wide, selected);
      EXPECT_EQ(out.open, s.open) << c.name << " at " << s.at.count();
      EXPECT_EQ(out.selectionChanged, s.changed) << c.name << " at " << s.at.count();
      EXPECT_EQ(out.preview, s.preview) << c.name << " at " << s.at.count();
      EXPECT_EQ(selected, std::optional<std::string>(s.key)) << c.name;
    }
  }
  // A release 500 ms or more before the activation does not count as a click.
  DiscoClickRule rule;
  std::optional<std::string> selected;
  rule.pointerUp(t0);
  EXPECT_TRUE(rule.tap("A", t0 + 500ms, false, selected).open);
  EXPECT_FALSE(rule.tap("A", t0 + 499ms, false, selected).open);
}

TEST(DiscoRules, SelectedRowKeepsItsKey) {
  const std::vector<std::string> rows = {"A", "B", "C"};
  EXPECT_EQ(discoSelectedIndex(rows, std::nullopt, true), 0u);
  EXPECT_EQ(discoSelectedIndex(rows, std::nullopt, false), std::nullopt);
  EXPECT_EQ(discoSelectedIndex(rows, std::string("C"), false), 2u);
  // A picked row that left the list falls back to the first while wide.
  EXPECT_EQ(discoSelectedIndex({"A", "B"}, std::string("C"), true), 0u);
  EXPECT_EQ(discoSelectedIndex({}, std::string("C"), true), std::nullopt);
}

TEST(DiscoRules, MarketFreshness) {
  struct Case {
    const char* status;
    std::optional<std::string> asOf;
    std::optional<DiscoFreshness> want;
  } cases[] = {
      {"open", "2026-01-05 1:45 PM", DiscoFreshness{.live = true, .label = "1:45 PM"}},
      {"open", "2026-01-05", DiscoFreshness{.live = true}},
      {"open", std::nullopt, DiscoFreshness{.live = true}},
      {"closed", "Jan 5, 2:59 PM", DiscoFreshness{.live = false, .label = "Jan 5"}},
      {"closed", "  ", std::nullopt},
      {"closed", std::nullopt, std::nullopt},
      {"closed", "2:59 pm", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(discoFreshnessOf(c.status, c.asOf), c.want) << c.asOf.value_or("(none)");
  }
  // A dated stamp of a closed market shows its day.
  const auto dated = discoFreshnessOf("closed", "2025-03-14 3:00 PM");
  ASSERT_TRUE(dated);
  EXPECT_FALSE(dated->live);
  EXPECT_NE(dated->label.find("Mar 14"), std::string::npos) << dated->label;
}

TEST(DiscoRules, BarAndRank) {
  EXPECT_DOUBLE_EQ(discoBarFraction(1.7), 1.0);
  EXPECT_DOUBLE_EQ(discoBarFraction(-0.2), 0.0);
  EXPECT_DOUBLE_EQ(discoBarFraction(std::nan("")), 0.0);
  EXPECT_DOUBLE_EQ(discoBarFraction(0.4), 0.4);
  EXPECT_EQ(discoRankText(0), "-");
  EXPECT_EQ(discoRankText(-3), "-");
  EXPECT_EQ(discoRankText(3), "3");
}

TEST(DiscoRules, DatesAndPercents) {
  const auto midYear = DeskFormat::localDate(2025, 9, 14);
  ASSERT_TRUE(midYear);
  const std::string shown = discoDateText("2025-09-14");
  EXPECT_EQ(shown, DeskFormat::thisYear(*midYear) ? "Sep 14" : "Sep 14, 2025");
  EXPECT_EQ(discoDateText("soon"), "soon");
  EXPECT_EQ(discoDateText("  "), "-");
  EXPECT_EQ(discoDateText(std::nullopt), "-");
  EXPECT_EQ(discoDateText("2025-02-30"), "2025-02-30");
  EXPECT_EQ(discoPercent2(12.5), "12.50%");
  EXPECT_EQ(discoPercent2(0), "0.00%");
}

TEST(DiscoRules, TrendingSteps) {
  struct LimitCase {
    std::int64_t limit, want;
  } limits[] = {{30, 30}, {40, 30}, {75, 50}, {76, 100}, {1, 10}, {500, 100}};
  for (const auto& c : limits) EXPECT_EQ(trendingNearestLimit(c.limit), c.want) << c.limit;
  EXPECT_EQ(trendingNearestPeriod(10), TrendingPeriod::twoWeeks);
  EXPECT_EQ(trendingNearestPeriod(15), TrendingPeriod::twoWeeks);  // a tie goes to the shorter
  EXPECT_EQ(trendingNearestPeriod(40), TrendingPeriod::month);
  EXPECT_EQ(trendingNearestPeriod(200), TrendingPeriod::quarter);
  EXPECT_EQ(trendingWithCurrent({0, 1000000, 10000000}, 5000000),
            (std::vector<double>{0, 1000000, 5000000, 10000000}));
  EXPECT_EQ(trendingWithCurrent({0, 50}, 50), (std::vector<double>{0, 50}));
  EXPECT_EQ(trendingTurnoverLabel(0), "Any");
  EXPECT_EQ(trendingTurnoverLabel(1000000), "10 L");
  EXPECT_EQ(trendingTurnoverLabel(5000000), "50 L");
  EXPECT_EQ(trendingTurnoverLabel(10000000), "1 Cr");
  EXPECT_EQ(trendingTradesLabel(0), "Any");
  EXPECT_EQ(trendingTradesLabel(200), "200");
  EXPECT_EQ(trendingTradesLabel(1000), "1K");
  EXPECT_EQ(trendingTradesLabel(1500), "1.5K");
  EXPECT_EQ(trendingPeriodTitle(10), "Last 2 weeks");
  EXPECT_EQ(trendingPeriodTitle(1), "Latest session");
  EXPECT_EQ(trendingPeriodTitle(15), "Last 15 sessions");
}

TEST(DiscoRules, TrendingQueriesAlikeButForTheWindow) {
  TrendingQuery a;
  TrendingQuery b = a;
  b.windowDays = 60;
  EXPECT_TRUE(trendingSameOptions(a, b));
  b = a.withRange("marketCap", 300000000000.0, std::nullopt);
  EXPECT_FALSE(trendingSameOptions(a, b));
  EXPECT_EQ(b.filter("marketCapMin"), 300000000000.0);
  // The same ranges in another order filter alike; a range cleared again is undone.
  TrendingQuery c = a.withRange("pe", 1, 20).withRange("eps", 5, std::nullopt);
  TrendingQuery d = a.withRange("eps", 5, std::nullopt).withRange("pe", 1, 20);
  EXPECT_TRUE(trendingSameOptions(c, d));
  EXPECT_TRUE(trendingSameOptions(a, b.withRange("marketCap", std::nullopt, std::nullopt)));
  b = a;
  b.limit = 50;
  EXPECT_FALSE(trendingSameOptions(a, b));
}

}  // namespace
}  // namespace veltaro
