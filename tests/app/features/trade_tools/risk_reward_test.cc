// The risk/reward planner: its checks, a position worked out by hand against the exchange's
// fee schedule, the grades and the warnings.

#include <gtest/gtest.h>

#include "app/features/trade_tools/models/risk_reward.h"

namespace veltaro {
namespace {

// Feeds the four field texts through the reader and returns the first complaint of the check. An
// empty optional means that the plan can be calculated.
std::optional<std::string> check(const char* capital, const char* entry, const char* stop,
                                 const char* target) {
  return riskRewardCheck(readRiskRewardInputs(capital, entry, stop, target));
}

TEST(RiskReward, ChecksRunInOrderAndRefuseUnreadableNumbers) {
  struct Case {
    const char* capital;
    const char* entry;
    const char* stop;
    const char* target;
    std::optional<std::string> message;
  };
  // The capital is judged first, then entry, stop loss and target, and the order between the
  // prices comes last, so four empty fields report only the capital. Grouping commas pass in the
  // capital, "500,000", but not in the entry price, "1,234.50". Both comparisons are strict: a
  // stop loss or a target equal to the entry of 1000 is refused.
  const Case cases[] = {
      {"", "", "", "", "Please enter valid total capital"},
      {"inf", "100", "90", "120", "Please enter valid total capital"},
      {"1e300", "0.001", "0.0005", "0.002", "Please enter valid total capital"},
      {"500,000", "1,234.50", "1180", "1350", "Please enter valid entry price"},
      {"500000", "nan", "1180", "1350", "Please enter valid entry price"},
      {"500000", "1234.5", "0", "1350", "Please enter valid stop loss price"},
      {"500000", "1234.5", "1180", "-1", "Please enter valid target price"},
      {"500000", "1000", "1000", "1200", "Stop loss must be below entry price"},
      {"500000", "1000", "900", "1000", "Target must be above entry price"},
      {"500,000", "1234.50", "1180", "1350", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check(c.capital, c.entry, c.stop, c.target), c.message)
        << c.capital << " " << c.entry;
  }
}

TEST(RiskReward, PositionFeesAndTaxFromTheExchangeSchedule) {
  const auto r = calculateRiskReward(100000, 100, 90, 130);
  // The quantity is capital over entry price, 100,000 / 100, with nothing set aside for the buying
  // charges.
  EXPECT_EQ(r.quantity, 1000);
  EXPECT_DOUBLE_EQ(r.totalInvestment, 100000);
  EXPECT_FALSE(r.exceedsCapital);  // equal to the capital is not more
  // The ratio compares gross distances per share, (130 - 100) / (100 - 90). With fees and tax in
  // it, 26,906.50 over 10,705.50 would give about 2.51.
  EXPECT_DOUBLE_EQ(r.riskRewardRatio, 3);
  // Buy 100,000: 0.33 % brokerage 330, SEBON 15, DP 25.
  EXPECT_NEAR(r.buyCommission.total, 370, 1e-9);
  // Sell 130,000 at the target: 429 + 19.5 + 25, and 7.5 % of the 30,000 gain.
  EXPECT_NEAR(r.capitalGainsTax, 2250, 1e-9);
  // This total already holds the tax: 473.50 of charges plus 2,250. The net reward therefore takes
  // it off once and must not subtract capitalGainsTax again.
  EXPECT_NEAR(r.sellCommission.total, 2723.5, 1e-9);
  // The stop-loss sale of 90,000: 297 + 13.5 + 25 and no tax.
  EXPECT_NEAR(r.totalRisk, 10000 + 370 + 335.5, 1e-9);
  EXPECT_NEAR(r.netReward, 30000 - 370 - 2723.5, 1e-9);
  // Both shares of the capital rest on the amounts after fees: 10,705.50 and 26,906.50 of 100,000.
  // The two percentages below them are plain price distances from the entry.
  EXPECT_NEAR(r.riskPercentOfCapital, 10.7055, 1e-9);
  EXPECT_NEAR(r.rewardPercentOfCapital, 26.9065, 1e-9);
  EXPECT_DOUBLE_EQ(r.stopLossPercent, 10);
  EXPECT_DOUBLE_EQ(r.targetPercent, 30);
  EXPECT_EQ(nprMoney(r.netReward), "NPR 26,906.50");
}

TEST(RiskReward, AtLeastTenSharesEvenBeyondTheCapital) {
  const auto in = readRiskRewardInputs("5,000", "1000", "950", "1100");
  // The capital pays for 5,000 / 1,000 = 5 shares, and the minimum lifts that to 10. The position
  // then costs twice the capital, which is why it carries a warning instead of being refused.
  EXPECT_EQ(maxQuantity(in.capital, in.entryPrice), 10);
  const auto r = calculateRiskReward(in.capital, in.entryPrice, in.stopLoss, in.target);
  EXPECT_EQ(r.quantity, 10);
  EXPECT_DOUBLE_EQ(r.totalInvestment, 10000);
  EXPECT_TRUE(r.exceedsCapital);
  EXPECT_EQ(exceedsCapitalWarning(r),
            "Total investment (NPR 10,000.00) is more than your available capital.");
  EXPECT_EQ(nprMoney(10 * in.entryPrice), "NPR 10,000.00");

  // 500,000 / 1,234.50 is about 405.02, and the part of a share is dropped. A capital or price of
  // zero gives no quantity, not the minimum of ten.
  EXPECT_EQ(maxQuantity(readCapital("500,000"), 1234.50), 405);
  EXPECT_FALSE(maxQuantity(0, 100));
  EXPECT_FALSE(maxQuantity(1000, 0));
}

TEST(RiskReward, CircuitWarningOnlyBeyondFifteenPercent) {
  EXPECT_DOUBLE_EQ(calculateRiskReward(100000, 1000, 850, 1200).stopLossPercent, 15);
  EXPECT_FALSE(circuitWarning(calculateRiskReward(100000, 1000, 850, 1200)));
  EXPECT_EQ(circuitWarning(calculateRiskReward(100000, 1000, 849, 1200)),
            "Your stop loss (15.10%) exceeds NEPSE's daily circuit limit of 15%.");
  // 100 shares at 1,000 use up exactly 100,000, and the warning needs more than the capital.
  EXPECT_FALSE(exceedsCapitalWarning(calculateRiskReward(100000, 1000, 849, 1200)));
}

TEST(RiskReward, GradeBoundsTakeTheHigherGrade) {
  struct Case {
    double ratio;
    const char* label;
    const char* advice;
  };
  // A bound belongs to the grade above it, and the ratio is not rounded first, so 2.4999 stays
  // "Good". Advice changes at fewer bounds than the label: it differs at 2 and 1.5 and below 1.5,
  // but not at 2.5 or 1.
  for (const Case& c : {Case{2.5, "Excellent", "This is a favorable setup!"},
                        Case{2.4999, "Good", "This is a favorable setup!"},
                        Case{2, "Good", "This is a favorable setup!"},
                        Case{1.5, "Acceptable", "Acceptable, but aim for higher."},
                        Case{1, "Poor", "Consider adjusting your targets."},
                        Case{0.99, "Bad", "Consider adjusting your targets."}}) {
    EXPECT_EQ(riskRewardLabel(c.ratio), c.label) << c.ratio;
    EXPECT_EQ(riskRewardAdvice(c.ratio), c.advice) << c.ratio;
  }
}

TEST(RiskReward, FeesAboveTheGrossGainMakeTheRewardNegative) {
  // Ten shares, Rs 5 gross gain; the minimum brokerage and the DP charge alone cost more.
  const auto r = calculateRiskReward(1000, 100, 99, 100.5);
  EXPECT_EQ(r.quantity, 10);
  // The loss is passed on with its sign, not cut off at zero, and the percentage follows it.
  EXPECT_LT(r.netReward, 0);
  EXPECT_LT(r.rewardPercentOfCapital, 0);
}

TEST(RiskReward, PreviewChipsShowPerShareDistances) {
  // The distance is measured against the entry, the first argument: 50 / 1,250 is 4 %.
  // Dereferencing is fine here because the stop lies below the entry; the cases further down give
  // no preview.
  EXPECT_EQ(distanceText(*riskPreview(1250, 1200)), "4.00% (NPR 50.00)");
  EXPECT_EQ(distanceText(*rewardPreview(1000, 1234.5)), "23.45% (NPR 234.50)");
  EXPECT_FALSE(riskPreview(1000, 1000));
  EXPECT_FALSE(riskPreview(0, 10));
  EXPECT_FALSE(rewardPreview(1000, 900));
  EXPECT_EQ(unitsText(1234567), "1,234,567");
}

}  // namespace
}  // namespace veltaro
