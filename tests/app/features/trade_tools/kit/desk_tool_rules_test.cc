/*
 * Checks the desk tools' rules as plain functions, without building any widget. A field's text is
 * read into an optional number, the numbers and fees become a calculator input, and the result is
 * turned back into the text shown. An empty optional stands for a blank or refused field along the
 * whole path, so many cases check that it yields no result rather than a zero. The later tests
 * cover the comparison and risk-reward rules, including the positions used for drawing.
 */
#include "app/features/trade_tools/kit/desk_tool_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/features/trade_tools/kit/desk_compare_rules.h"
#include "app/features/trade_tools/kit/desk_risk_reward_rules.h"

namespace veltaro::trade_desk {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(DeskTradeToolRules, MoneyText) {
  // Missing and non-finite values share the dash, so no "nan" or "inf" reaches the screen.
  // Negative zero loses its sign, a real minus stands before the Rs, and digits group as three and
  // then pairs: 12,34,567.
  const std::pair<std::optional<double>, std::string> cases[] = {
      {std::nullopt, "-"},
      {kNaN, "-"},
      {kInf, "-"},
      {-kInf, "-"},
      {0.0, "Rs 0.00"},
      {-0.0, "Rs 0.00"},
      {-1250.0, "-Rs 1,250.00"},
      {1234567.5, "Rs 12,34,567.50"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(deskRs(value), text);
}

TEST(DeskTradeToolRules, FieldNumbersAndTexts) {
  // A whole value becomes an integer so that it shows as 25 and not 25.0. 1e15 is whole too but
  // stays a double, as does NaN, which has no integer form.
  EXPECT_EQ(std::get<std::int64_t>(*deskFieldNum(25.0)), 25);
  EXPECT_DOUBLE_EQ(std::get<double>(*deskFieldNum(0.33)), 0.33);
  EXPECT_TRUE(std::holds_alternative<double>(*deskFieldNum(1e15)));
  EXPECT_TRUE(std::isnan(std::get<double>(*deskFieldNum(kNaN))));
  EXPECT_FALSE(deskFieldNum(std::nullopt));
  EXPECT_EQ(deskFieldText(0.0015), "0.0015");
  EXPECT_EQ(deskFieldText(25.0), "25");
  EXPECT_EQ(deskFieldText(std::nullopt), "");
  // Half-typed forms such as "12." must read as numbers, or the result would vanish between
  // keystrokes.
  EXPECT_EQ(deskFieldParse("12."), 12.0);
  EXPECT_EQ(deskFieldParse(".5"), 0.5);
  EXPECT_FALSE(deskFieldParse("1.2.3"));
  EXPECT_FALSE(deskFieldParse("."));
  EXPECT_FALSE(deskFieldParse(""));
  // An owner echoing what was typed leaves the text as typed; a new value replaces it.
  const DeskNumberRule decimal = deskFieldRule(true);
  EXPECT_EQ(deskFieldSync("12.", 12.0, 12.0, decimal), "12.");
  // The earlier value was 1, yet the text stays, because it already reads as the owner's 12.
  // Rewriting it as "12" would delete the point just typed.
  EXPECT_EQ(deskFieldSync("12.", 1.0, 12.0, decimal), "12.");
  EXPECT_EQ(deskFieldSync("12", 12.0, 500.25, decimal), "500.25");
  EXPECT_EQ(deskFieldSync("12", 12.0, std::nullopt, decimal), "");
  // A refused text reads as none: echoed back, it stays as typed and is named.
  EXPECT_EQ(deskFieldSync("-5", 5.0, std::nullopt, decimal), "-5");
  EXPECT_EQ(deskNumberRead("1a2", deskFieldRule(false)).message,
            "Enter a whole number of 0 or more");
  EXPECT_EQ(deskNumberRead("1.5", deskFieldRule(false)).value, std::nullopt);
}

TEST(DeskTradeToolRules, LayoutBreakAndShares) {
  // The break is inclusive: a width equal to the limit already fits both columns.
  EXPECT_TRUE(deskFormSideBySide(760, 760));
  EXPECT_FALSE(deskFormSideBySide(759, 760));
  EXPECT_EQ(deskPctOf(0.4321, 100), "0.43%");
  // A total of 0 gives an empty text instead of a division by zero.
  EXPECT_EQ(deskPctOf(1, 0), "");
}

// The buy and sell calculators over the service, with the regulator's 0.015 % by default.
TEST(DeskTradeToolRules, BuyAndSellWithDefaultFees) {
  const CalculatorFees fees = deskCalcFees(std::nullopt, std::nullopt, std::nullopt);
  EXPECT_DOUBLE_EQ(fees.sebonRate, 0.00015);
  const auto buy =
      StockCalculatorService::instance().calculateBuy(*deskBuyInput(100.0, 500.0, fees));
  EXPECT_EQ(deskRs(buy.totalShareAmount), "Rs 50,000.00");
  EXPECT_EQ(deskRs(buy.brokerCommission), "Rs 165.00");
  EXPECT_EQ(deskRs(buy.sebonCommission), "Rs 7.50");
  EXPECT_EQ(deskRs(buy.totalPayingAmount), "Rs 50,197.50");
  EXPECT_FALSE(deskBuyInput(100.0, std::nullopt, fees));

  const auto sellAt = [&](HoldTime hold, SellerType seller) {
    return StockCalculatorService::instance().calculateSell(
        *deskSellInput(200.0, 400.0, 450.0, seller, hold, fees));
  };
  // The rate is 0 on a loss, so the sale has to stay profitable for these checks: 90,000 - 80,000
  // - 335.50 in fees leaves 9,664.50 to tax.
  const auto sell = sellAt(HoldTime::moreThanOneYear, SellerType::individual);
  EXPECT_EQ(deskRs(sell.totalShareAmount), "Rs 90,000.00");
  EXPECT_EQ(deskRs(sell.brokerCommission), "Rs 297.00");
  EXPECT_EQ(deskRs(sell.sebonCommission), "Rs 13.50");
  EXPECT_DOUBLE_EQ(sell.capitalGainTaxRate, 0.05);
  EXPECT_DOUBLE_EQ(sellAt(HoldTime::lessThanOneYear, SellerType::individual).capitalGainTaxRate,
                   0.075);
  EXPECT_DOUBLE_EQ(sellAt(HoldTime::lessThanOneYear, SellerType::institutional).capitalGainTaxRate,
                   0.10);
  // A cleared DP fee still counts Rs 25; a typed 0 counts none.
  EXPECT_DOUBLE_EQ(deskCalcFees(0.015, 0.33, std::nullopt).dpFee, 25);
  EXPECT_DOUBLE_EQ(deskCalcFees(0.015, 0.33, 0.0).dpFee, 0);
}

TEST(DeskTradeToolRules, SipPlanAndYearLabels) {
  // The yearly return comes first here and the monthly payment second, the reverse of sipPlan.
  // Swapping them still compiles.
  const auto plan = DeskCalcMath::sip(12.0, 1000.0, 1.0);
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->months.size(), 12u);
  EXPECT_EQ(deskRs(plan->invested), "Rs 12,000.00");
  EXPECT_EQ(deskRs(plan->value), "Rs 12,682.50");
  EXPECT_EQ(deskRs(plan->months[0].interest), "Rs 0.00");
  EXPECT_EQ(deskRs(plan->months[1].interest), "Rs 10.00");
  EXPECT_EQ(deskRs(plan->months[1].balance), "Rs 2,010.00");
  EXPECT_TRUE(DeskCalcMath::sip(12.0, 1000.0, 0.05)->months.empty());
  EXPECT_FALSE(DeskCalcMath::sip(12.0, 1000.0, std::nullopt));
  // Bounded: a plan past 50 years is refused and said so.
  EXPECT_FALSE(DeskCalcMath::sip(12.0, 1000.0, 1e9));
  EXPECT_TRUE(DeskCalcMath::sipTooLong(51.0));
  EXPECT_FALSE(DeskCalcMath::sipTooLong(50.0));
  EXPECT_EQ(deskSipYearLabels(120), (std::vector<int>{2, 4, 6, 8, 10}));
  EXPECT_EQ(deskSipYearLabels(72), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // A plan of one month sits at the right edge, like the last month of any plan. Spacing by index
  // over count minus one would be 0 / 0 here.
  EXPECT_DOUBLE_EQ(deskSipMonthX(0, 1, 400), 400);
  EXPECT_DOUBLE_EQ(deskSipMonthX(11, 12, 400), 400);
}

TEST(DeskTradeToolRules, AdjustmentGrahamAndAverage) {
  EXPECT_EQ(deskRs(adjustedPriceOf(AdjustmentKind::bonus, 600.0, 20.0, std::nullopt)), "Rs 500.00");
  // A right share is paid for: 600 with 20 % rights at Rs 100 gives (600 + 20) / 1.2.
  EXPECT_NEAR(*adjustedPriceOf(AdjustmentKind::right, 600.0, 20.0, 100.0), 516.6667, 1e-3);
  EXPECT_EQ(deskRs(grahamNumberOf(20.0, 150.0)), "Rs 259.81");
  EXPECT_FALSE(grahamNumberOf(0.0, 150.0));
  // The pair holds the total units, then the average: (20,000 + 30,000) / 400 = 125. The row
  // without a price is left out of both.
  const auto avg = DeskCalcMath::average({{100.0, 200.0}, {300.0, 100.0}, {50.0, std::nullopt}});
  ASSERT_TRUE(avg);
  EXPECT_DOUBLE_EQ(avg->first, 400);
  EXPECT_DOUBLE_EQ(avg->second, 125);
  EXPECT_FALSE(DeskCalcMath::average({{std::nullopt, 10.0}}));
}

TEST(DeskTradeToolRules, CompareWinners) {
  const auto H = DeskBetter::higher;
  const auto L = DeskBetter::lower;
  EXPECT_EQ(deskCompareWinner(L, 12.5, 18.0), 0);
  // When lower is better, a negative figure can't win, so 18 beats -4. Against 0 neither side
  // wins, and a tie or a missing value names no winner either. The result is the index of the
  // winning side.
  EXPECT_EQ(deskCompareWinner(L, -4.0, 18.0), 1);
  EXPECT_EQ(deskCompareWinner(L, -4.0, 0.0), std::nullopt);
  EXPECT_EQ(deskCompareWinner(L, 18.0, 18.0), std::nullopt);
  EXPECT_EQ(deskCompareWinner(H, 2.1, -0.5), 0);
  EXPECT_EQ(deskCompareWinner(H, 2.1, std::nullopt), std::nullopt);
  EXPECT_EQ(deskCompareWinner(DeskBetter::none, 1.0, 2.0), std::nullopt);
  EXPECT_EQ(deskListedText("2008-05-12"), "May 12, 2008");
  EXPECT_EQ(deskListedText("2045-01-01"), "2045-01-01");
  EXPECT_EQ(deskListedText("  "), "-");
  EXPECT_EQ(deskListedText("soon"), "soon");
  std::vector<StockModel> stocks(10);
  // The values rise from 0 to 90, so the input is in the reverse of the expected order and the two
  // smallest must fall away.
  for (int i = 0; i < 10; ++i) {
    stocks[i].symbol = "S" + std::to_string(i);
    stocks[i].totalTradeValue = i * 10;
  }
  const auto top = deskMostTraded(stocks);
  ASSERT_EQ(top.size(), 8u);
  EXPECT_EQ(top.front().symbol, "S9");
}

TEST(DeskTradeToolRules, RiskRewardOrderAndTones) {
  // Nothing until all four are positive; the stop-loss rule comes first.
  EXPECT_FALSE(deskRiskRewardOutcome(0.0, 100.0, 90.0, 110.0).message);
  // Both rules are broken here, which shows that the stop loss is tested first. Equality counts as
  // broken, since a stop at the entry leaves no risk to divide by.
  EXPECT_EQ(deskRiskRewardOutcome(1000.0, 100.0, 100.0, 90.0).message,
            "Stop loss must be below entry");
  EXPECT_EQ(deskRiskRewardOutcome(1000.0, 100.0, 90.0, 100.0).message,
            "Target must be above entry");
  const auto out = deskRiskRewardOutcome(5000.0, 1000.0, 950.0, 1100.0);
  ASSERT_TRUE(out.result);
  // 10 shares at 1,000 cost 10,000, twice the capital of 5,000. The quantity isn't cut to fit; the
  // result is still given, with a flag.
  EXPECT_EQ(out.result->quantity, 10);
  EXPECT_TRUE(out.result->exceedsCapital);
  EXPECT_EQ(deskRs(out.result->totalInvestment), "Rs 10,000.00");
  EXPECT_EQ(deskRrTone(2.5), DeskRrTone::gain);
  // Exactly 2.0 is not yet a gain; that tone starts above it.
  EXPECT_EQ(deskRrTone(2.0), DeskRrTone::accent);
  EXPECT_EQ(deskRrTone(1.5), DeskRrTone::warning);
  EXPECT_EQ(deskRrTone(0.8), DeskRrTone::loss);
  // Only the stop differs between the two cases: 20 % below entry is flagged and 15 % is not. The
  // target, 50 % above entry in both, doesn't set the flag.
  EXPECT_TRUE(deskRrPastCircuit(*deskRiskRewardOutcome(10000.0, 100.0, 80.0, 150.0).result));
  EXPECT_FALSE(deskRrPastCircuit(*deskRiskRewardOutcome(10000.0, 100.0, 85.0, 150.0).result));
  EXPECT_EQ(deskRrGap(95.0, 100.0, true), "-5.00%  \u00b7  Rs 5.00");
  // A price on the wrong side of entry gives no text, rather than a gap with the sign turned
  // round.
  EXPECT_FALSE(deskRrGap(105.0, 100.0, true));
  // Both figures fit 400 of the 410 shared between risk and reward, plus 5: 400 / 2 + 5 = 205 and
  // 400 / 4 + 5 = 105.
  EXPECT_DOUBLE_EQ(deskTradeMapEntryX(1, 1, 410), 205);
  EXPECT_DOUBLE_EQ(deskTradeMapEntryX(1, 3, 410), 105);
  // The price offered is rounded to two decimals, and nothing is offered when it already equals
  // the entry.
  EXPECT_EQ(deskRrUseLtp(512.345, 500.0), 512.35);
  EXPECT_FALSE(deskRrUseLtp(500.0, 500.0));
}

}  // namespace
}  // namespace veltaro::trade_desk
