// What the strategy lab's pages work out without a display: the today card (a weak market is
// never called healthy), the money split, the deadline steps, the change and percent texts, the
// body a plan shows, the stock sheet's figures and legend, and the small charts' geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/features/strategies/lab/utils/strategies_chart_geometry.h"
#include "app/features/strategies/lab/utils/strategy_lab_texts.h"

namespace veltaro {
namespace {

// Calls the lab's text and geometry functions with fixed inputs and compares what they return,
// with no widget or display involved. Cases with many input combinations run from a table inside
// the test, while the rest are single calls picked at a limit or on either side of one. The text
// tests pin exact wording, so a changed sentence in the app has to be changed here too. The
// geometry tests compare exactly where the arithmetic allows and within 1e-9 elsewhere. No state
// passes from one test to another.
TEST(StrategyLabTextsTest, TodayCardFollowsSellsHoldingsCashAndTheMarket) {
  // Rows follow the order of precedence: a pending sell wins over everything, then holdings are
  // judged by the cash share, and with neither the plan waits. A row with 3 sells and 2 holdings
  // therefore still says to sell.
  const struct {
    std::size_t exitNow, holdings;
    // Percent of the money in cash. The switch is at 60 inclusive: 60 reads as holding a little,
    // 59.9 as invested.
    double cash;
    // Changes the body only, never the title.
    bool riskOn;
    const char* title;
    const char* body;
  } cases[] = {
      {1, 0, 100, true, "Time to sell some stocks",
       "A deadline is close for 1 stock. Check the \"Sell these now\" list below."},
      {3, 2, 10, false, "Time to sell some stocks",
       "A deadline is close for 3 stocks. Check the \"Sell these now\" list below."},
      {0, 2, 60, true, "Hold a little, wait with the rest",
       "The plan is holding 2 stocks and keeping most of the money in cash for now."},
      {0, 1, 59.9, true, "Good time to be invested",
       "The market looks healthy. The plan is holding 1 stock below."},
      // A weak market keeps the holdings but is not called healthy.
      {0, 4, 20, false, "Good time to be invested", "The plan is holding 4 stocks below."},
      {0, 2, 120, true, "Hold a little, wait with the rest",
       "The plan is holding 2 stocks and keeping most of the money in cash for now."},
      {0, 0, 100, true, "Best to wait today",
       "No strong picks right now. The plan is waiting in cash for a better chance."},
      {0, 0, 100, false, "Best to wait today",
       "The market is weak, so the plan is staying safe in cash. That patience is on purpose."},
  };
  for (const auto& c : cases) {
    const AlphaTodayText t = alphaTodayText(c.exitNow, c.holdings, c.cash, c.riskOn);
    // The inputs are streamed because the loop runs on after a failure, and they tell which row
    // broke.
    EXPECT_EQ(t.title, c.title) << c.exitNow << " " << c.holdings << " " << c.cash;
    EXPECT_EQ(t.body, c.body) << c.exitNow << " " << c.holdings << " " << c.cash;
  }
}

TEST(StrategyLabTextsTest, MoneySplitTrendAndNumberTexts) {
  // The share is clamped to 0..100 before the split, so the two parts add up to 100 even for 120
  // or -5.
  EXPECT_EQ(alphaMoneySplit(120), (AlphaMoneySplit{100, 0}));
  EXPECT_EQ(alphaMoneySplit(-5), (AlphaMoneySplit{0, 100}));
  EXPECT_EQ(alphaMoneySplit(35), (AlphaMoneySplit{35, 65}));
  // A half rounds up; rounding to the even neighbour would give 64%.
  EXPECT_EQ(strategyWholePercent(64.5), "65%");
  // A flat trend counts as rising.
  EXPECT_TRUE(alphaTrendRising({40, 40}));
  EXPECT_FALSE(alphaTrendRising({50, 60, 49}));
  EXPECT_EQ(strategyChangeText(0), "+0.00%");
  EXPECT_EQ(strategyChangeText(-1.5), "-1.50%");
  // The sign has to follow the rounded value: -0.001 rounds to zero, and taking the sign first
  // would show "-0.00%".
  EXPECT_EQ(strategyChangeText(-0.001), "+0.00%");
  EXPECT_EQ(strategyPercentText(3.456), "3.46%");
  EXPECT_EQ(strategyPercentText(-2, true), "-2.00%");
}

TEST(StrategyLabTextsTest, DeadlineStepsAndWords) {
  // The tone steps at 2/3 and 4/5 days. The bar is days / 7 held within 0..1, so 12 days fill it
  // and a passed deadline empties it.
  const struct {
    std::int64_t days;
    StrategyTone tone;
    const char* text;
    double bar;
  } cases[] = {
      {-3, StrategyTone::loss, "Deadline today", 0},
      {0, StrategyTone::loss, "Deadline today", 0},
      {1, StrategyTone::loss, "1 day left to act", 1 / 7.0},
      {2, StrategyTone::loss, "2 days left to act", 2 / 7.0},
      {3, StrategyTone::amber, "3 days left to act", 3 / 7.0},
      {4, StrategyTone::amber, "4 days left to act", 4 / 7.0},
      {5, StrategyTone::gain, "5 days left to act", 5 / 7.0},
      {12, StrategyTone::gain, "12 days left to act", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(strategyDeadlineTone(c.days), c.tone) << c.days;
    EXPECT_EQ(strategyDeadlineText(c.days), c.text);
    EXPECT_DOUBLE_EQ(strategyCountdownFraction(c.days), c.bar) << c.days;
  }
}

// Builds a result whose rows carry only a symbol. The signal and the resting flag are set
// independently, so a test can combine them freely and see which one wins.
StrategyResult labResult(std::vector<const char*> rows, const char* signal, bool resting) {
  StrategyResult r;
  for (const char* s : rows) r.rows.push_back(StrategyRow{.symbol = s});
  r.signal = signal;
  r.isResting = resting;
  return r;
}

TEST(StrategyLabTextsTest, WhatAPlanShowsInPlaceOfItsPicks) {
  // Resting outranks the cash signal when there are no rows.
  EXPECT_EQ(strategyListCard(labResult({}, "cash", true)), StrategyListCard::resting);
  // The signal is matched whatever its letter case.
  EXPECT_EQ(strategyListCard(labResult({}, "CASH", false)), StrategyListCard::cash);
  // Rows win over a cash signal, so picks are not hidden behind the cash card.
  EXPECT_EQ(strategyListCard(labResult({"NABIL"}, "cash", false)), StrategyListCard::picks);
  EXPECT_EQ(strategyListCard(labResult({}, "", false)), StrategyListCard::empty);
  EXPECT_EQ(strategyBodyState(true, false, false), StrategyBodyState::loading);
  EXPECT_EQ(strategyBodyState(false, true, false), StrategyBodyState::error);
  EXPECT_EQ(strategyBodyState(false, false, false), StrategyBodyState::nothing);
  // With the third flag set the list stays up even though the error flag is set too.
  EXPECT_EQ(strategyBodyState(false, true, true), StrategyBodyState::list);
  EXPECT_EQ(strategyPicksHeading(StrategyKind::bookClosure), "Dividend picks");
  EXPECT_EQ(strategyPicksHeading(StrategyKind::supportBounce), "Setups to watch");
  EXPECT_EQ(strategyPicksHeading(StrategyKind::alpha), "Stocks to hold");
  EXPECT_EQ(strategyRowSubtitle(StrategyRow{.symbol = "X"}), "\u2014");
  EXPECT_EQ(strategyRowSubtitle(StrategyRow{.symbol = "X", .sector = "Hydro"}), "Hydro");
  EXPECT_EQ(strategyCandidatesToggle(3, false), "Show next in line (3)");
  EXPECT_EQ(strategyCandidatesToggle(3, true), "Hide next in line");
}

TEST(StrategyLabTextsTest, StockSheetNumbersAndLegend) {
  StrategyRow row{.symbol = "NABIL"};
  EXPECT_TRUE(strategyRowNumbers(StrategyKind::lowVol, row).empty());
  // Empty strings count as missing and add no line. The same row is filled further below, and
  // these two stay empty there.
  row.bookClosureDate = "";
  row.candle = "";
  EXPECT_TRUE(strategyRowNumbers(StrategyKind::bookClosure, row).empty());
  // The trend-pullback plan always says when to sell.
  const auto pullback = strategyRowNumbers(StrategyKind::trendPullback, row);
  // Stops the test here on a wrong size, since the next line indexes the first entry.
  ASSERT_EQ(pullback.size(), 1u);
  EXPECT_EQ(pullback[0].first, "When to sell");

  row.sector = "Banking";
  // Zero is a real value, not a missing one, so it must still get its line.
  row.momPct = 0;
  row.divYieldPct = 3.456;
  row.distanceToMaPct = -2;
  row.support = 412.5;
  row.touches = 3;
  const auto numbers = strategyRowNumbers(StrategyKind::supportBounce, row);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Sector", "Banking"},         {"12-month momentum", "+0.00%"},
      {"Dividend yield", "3.46%"},   {"Distance from line", "-2.00%"},
      {"Support floor", "Rs 412.5"}, {"Times it held", "3"}};
  // Compares the order of the lines as well as their content.
  EXPECT_EQ(numbers, expected);

  FeatureChartOverlay o;
  o.lines.push_back({.price = 412.5, .color = Color::hex(0x112233), .label = "Floor"});
  // Has no label, so it is left out: three lines give two legend entries, in their original order.
  o.lines.push_back({.price = 400, .color = Color::hex(0x445566)});
  o.lines.push_back({.price = 455, .color = Color::hex(0x778899), .label = "Target"});
  const auto legend = strategyLegend(o);
  ASSERT_EQ(legend.size(), 2u);
  EXPECT_EQ(legend[0].text, "Floor (Rs 412.5)");
  EXPECT_EQ(legend[1].text, "Target (Rs 455.0)");
  EXPECT_TRUE(strategyLegend(FeatureChartOverlay{}).empty());
  EXPECT_TRUE(strategyLegend(std::nullopt).empty());
}

TEST(StrategyChartGeometryTest, GaugeAndDonutClamp) {
  // Clamped to 100. The arc ends at pi for 0 (needle left) and at 2 pi for 100 (needle right), the
  // tip lying at 0.82 of the radius: 60 + 45.1 = 105.1.
  const GaugeGeometry full = strategyGaugeGeometry(150, 120, 60);
  EXPECT_DOUBLE_EQ(full.radius, 55);
  EXPECT_DOUBLE_EQ(full.end, 2 * std::numbers::pi);
  EXPECT_NEAR(full.needleTip.x, 60 + 55 * 0.82, 1e-9);
  EXPECT_NEAR(full.needleTip.y, 60, 1e-9);
  const GaugeGeometry none = strategyGaugeGeometry(-5, 120, 60);
  EXPECT_DOUBLE_EQ(none.end, std::numbers::pi);
  EXPECT_NEAR(none.needleTip.x, 60 - 55 * 0.82, 1e-9);

  // A part with no share is absent, and the other closes the full circle without gaps.
  const DonutGeometry empty = strategyDonutGeometry(0);
  EXPECT_FALSE(empty.stocks);
  ASSERT_TRUE(empty.rest);
  EXPECT_DOUBLE_EQ(empty.rest->sweep, 2 * std::numbers::pi);
  const DonutGeometry whole = strategyDonutGeometry(1.2);
  EXPECT_FALSE(whole.rest);
  EXPECT_DOUBLE_EQ(whole.stocks->start, 0);
  EXPECT_DOUBLE_EQ(whole.stocks->sweep, 2 * std::numbers::pi);
  const DonutGeometry half = strategyDonutGeometry(0.5);
  // With both parts present each gives up 0.04 radians at either end, hence a sweep of pi - 0.08.
  EXPECT_DOUBLE_EQ(half.stocks->start, 0.04);
  EXPECT_DOUBLE_EQ(half.stocks->sweep, std::numbers::pi - 0.08);
  EXPECT_DOUBLE_EQ(half.rest->start, std::numbers::pi + 0.04);
  EXPECT_DOUBLE_EQ(half.rest->sweep, std::numbers::pi - 0.08);
}

TEST(StrategyChartGeometryTest, TrendBarsLadderAndProximity) {
  // One value makes no line.
  EXPECT_TRUE(strategyTrendPoints({50}, 100, 64).empty());
  // Values are clamped to 0..100 and y grows downwards: 0 sits at 64, 150 at 0 and 50 at 32, with
  // x spread evenly over the width.
  const auto pts = strategyTrendPoints({0, 150, 50}, 100, 64);
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[0], (StrategyPlotPoint{0, 64}));
  EXPECT_EQ(pts[1], (StrategyPlotPoint{50, 0}));
  EXPECT_EQ(pts[2], (StrategyPlotPoint{100, 32}));

  // These figures fit (40 - value) / 32 held to at most 1: 24 gives 0.5, 30 gives 0.3125, and 5
  // would give 1.09.
  EXPECT_DOUBLE_EQ(strategyCalmness(24), 0.5);
  EXPECT_EQ(strategyCalmnessTone(strategyCalmness(24)), StrategyTone::amber);
  EXPECT_NEAR(strategyCalmness(30), 0.3125, 1e-9);
  EXPECT_EQ(strategyCalmnessTone(strategyCalmness(30)), StrategyTone::loss);
  EXPECT_DOUBLE_EQ(strategyCalmness(5), 1);
  EXPECT_EQ(strategyCalmnessTone(1), StrategyTone::gain);
  EXPECT_DOUBLE_EQ(strategyBarFraction(-1), 0);

  // Equal prices leave no span to scale by, so there is no ladder.
  EXPECT_FALSE(strategyLadderGeometry(10, 10, 10, 200));
  const auto ladder = strategyLadderGeometry(90, 120, 110, 200);  // price above the target
  ASSERT_TRUE(ladder);
  EXPECT_DOUBLE_EQ(ladder->stopX, 0);
  EXPECT_DOUBLE_EQ(ladder->priceX, 200);
  // The scale runs from the lowest to the highest of the three, here 90 to 120, so the target at
  // 110 lies 20/30 of the way along.
  EXPECT_NEAR(ladder->targetX, 200.0 * 2 / 3, 1e-9);

  const ProximityGeometry on = strategyProximityGeometry(0, 100, 30);
  EXPECT_DOUBLE_EQ(on.anchor.y - on.dot.y, 4);
  const ProximityGeometry minus = strategyProximityGeometry(-3, 100, 30);
  const ProximityGeometry plus = strategyProximityGeometry(3, 100, 30);
  EXPECT_DOUBLE_EQ(minus.dot.y, plus.dot.y);
  // The distance counts without its sign and up to 5: 3 / 5 = 0.6 of 30 * 0.55, plus the 4 that
  // remain at distance zero, makes 13.9.
  EXPECT_NEAR(minus.anchor.y - minus.dot.y, 0.6 * 30 * 0.55 + 4, 1e-9);
  EXPECT_DOUBLE_EQ(strategyProximityGeometry(9, 100, 30).dot.y,
                   strategyProximityGeometry(5, 100, 30).dot.y);
}

TEST(StrategyChartGeometryTest, BannerFoldsOverItsOwnHeight) {
  // Until the banner's height is known it stays unfolded, whatever the scroll offset.
  EXPECT_DOUBLE_EQ(strategyLabCollapse(40, std::nullopt), 0);
  EXPECT_DOUBLE_EQ(strategyLabCollapse(50, 100.0), 0.5);
  EXPECT_DOUBLE_EQ(strategyLabCollapse(-20, 100.0), 0);
  EXPECT_DOUBLE_EQ(strategyLabCollapse(300, 100.0), 1);
  // Opacity falls as 1 - 1.5 * collapse, so the banner is fully faded at two thirds of the fold,
  // before it has closed.
  EXPECT_DOUBLE_EQ(strategyLabBannerOpacity(0.5), 0.25);
  EXPECT_DOUBLE_EQ(strategyLabBannerOpacity(2.0 / 3.0), 0);
  EXPECT_DOUBLE_EQ(strategyLabBannerOpacity(0), 1);
}

}  // namespace
}  // namespace veltaro
