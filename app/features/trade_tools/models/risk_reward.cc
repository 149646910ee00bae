/*
 * Plans one long trade: reads the four fields, checks them, sizes the position and sets the loss
 * at the stop against the gain at the target, fees included. The order is readRiskRewardInputs,
 * then riskRewardCheck, then calculateRiskReward, which divides by differences that only the check
 * guarantees to be above 0. The warnings work on the finished result, while the previews take raw
 * prices and do their own checks.
 */
#include "app/features/trade_tools/models/risk_reward.h"

#include <cmath>

#include "app/features/brokers/models/broker_formats.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/trade_tools/models/calculator_rules.h"

namespace veltaro {

double readCapital(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (char c : text) {
    // Commas are dropped wherever they stand, so "1,00,000" and "100,000" both read as 100000.
    if (c != ',') plain += c;
  }
  // Unreadable text becomes 0, which riskRewardCheck then turns into a message for the user.
  return readTypedNumber(plain).value_or(0);
}

double readPrice(const std::string& text) {
  return readTypedNumber(text).value_or(0);
}

RiskRewardInputs readRiskRewardInputs(const std::string& capital, const std::string& entry,
                                      const std::string& stopLoss, const std::string& target) {
  return {readCapital(capital), readPrice(entry), readPrice(stopLoss), readPrice(target)};
}

std::optional<std::string> riskRewardCheck(const RiskRewardInputs& in) {
  if (in.capital <= 0) return "Please enter valid total capital";
  if (in.entryPrice <= 0) return "Please enter valid entry price";
  if (in.stopLoss <= 0) return "Please enter valid stop loss price";
  if (in.target <= 0) return "Please enter valid target price";
  // The comparisons come after the tests against 0, so a missing stop loss is reported as such and
  // does not pass as one below the entry.
  if (in.stopLoss >= in.entryPrice) return "Stop loss must be below entry price";
  if (in.target <= in.entryPrice) return "Target must be above entry price";
  // Capital is above 0 by now, so this catches only a share count too large for maxQuantity.
  if (!maxQuantity(in.capital, in.entryPrice)) return "Please enter valid total capital";
  return std::nullopt;
}

std::optional<std::int64_t> maxQuantity(double capital, double entryPrice) {
  if (!(capital > 0) || !(entryPrice > 0)) return std::nullopt;
  const double shares = std::floor(capital / entryPrice);
  // Beyond a whole share count the app can hold: no position to plan.
  if (!(shares < 1e15)) return std::nullopt;
  const auto whole = static_cast<std::int64_t>(shares);
  // The minimum applies even when the capital cannot pay for it: 2000 at an entry of 500 buys 4
  // shares but gives 10, and calculateRiskReward then marks 5000 as exceeding the capital.
  return whole < kRiskRewardMinimumShares ? kRiskRewardMinimumShares : whole;
}

RiskRewardResult calculateRiskReward(double capital, double entryPrice, double stopLoss,
                                     double target) {
  RiskRewardResult r;
  r.quantity = maxQuantity(capital, entryPrice).value_or(kRiskRewardMinimumShares);
  const auto q = static_cast<double>(r.quantity);
  r.totalInvestment = q * entryPrice;
  r.exceedsCapital = r.totalInvestment > capital;
  r.riskPerShare = entryPrice - stopLoss;
  r.rewardPerShare = target - entryPrice;
  // Compares prices only, without fees: entry 500, stop 480 and target 550 give 50 / 20 = 2.5.
  r.riskRewardRatio = r.rewardPerShare / r.riskPerShare;
  r.buyCommission = CommissionUtils::calculateBuyCommission(r.totalInvestment);
  // A sale at the stop and one at the target bring different amounts, so each gets its own fees.
  // This one enters only totalRisk; the stored sellCommission is that of the target sale.
  const CommissionBreakdown stopLossSale = CommissionUtils::calculateSellCommission(q * stopLoss);
  // The gain passed in is the price difference times the quantity, before any fees are taken off.
  r.sellCommission = CommissionUtils::calculateSellCommission(
      q * target, q * r.rewardPerShare, /*isLongTerm=*/false, /*isInstitutional=*/false);
  // The buying fees are paid in either outcome, so they add to the loss here and reduce the gain
  // below.
  r.totalRisk = q * r.riskPerShare + r.buyCommission.total + stopLossSale.total;
  r.netReward = q * r.rewardPerShare - r.buyCommission.total - r.sellCommission.total;
  r.riskPercentOfCapital = r.totalRisk / capital * 100;
  r.rewardPercentOfCapital = r.netReward / capital * 100;
  r.stopLossPercent = r.riskPerShare / entryPrice * 100;
  r.targetPercent = r.rewardPerShare / entryPrice * 100;
  r.capitalGainsTax = r.sellCommission.capitalGainsTax;
  return r;
}

RiskRewardTone riskRewardTone(double ratio) {
  // Tested from the highest grade down, so the first match decides; NaN matches none and grades as
  // bad.
  if (ratio >= 2.5) return RiskRewardTone::excellent;
  if (ratio >= 2) return RiskRewardTone::good;
  if (ratio >= 1.5) return RiskRewardTone::acceptable;
  if (ratio >= 1) return RiskRewardTone::poor;
  return RiskRewardTone::bad;
}

std::string riskRewardLabel(double ratio) {
  switch (riskRewardTone(ratio)) {
    case RiskRewardTone::excellent:
      return "Excellent";
    case RiskRewardTone::good:
      return "Good";
    case RiskRewardTone::acceptable:
      return "Acceptable";
    case RiskRewardTone::poor:
      return "Poor";
    case RiskRewardTone::bad:
      break;
  }
  return "Bad";
}

std::string riskRewardAdvice(double ratio) {
  switch (riskRewardTone(ratio)) {
    case RiskRewardTone::excellent:
    case RiskRewardTone::good:
      return "This is a favorable setup!";
    case RiskRewardTone::acceptable:
      return "Acceptable, but aim for higher.";
    default:
      return "Consider adjusting your targets.";
  }
}

std::optional<std::string> exceedsCapitalWarning(const RiskRewardResult& r) {
  if (!r.exceedsCapital) return std::nullopt;
  return "Total investment (" + nprMoney(r.totalInvestment) +
         ") is more than your available capital.";
}

std::optional<std::string> circuitWarning(const RiskRewardResult& r) {
  // A stop exactly at the limit gives no warning. The message spells out its own 15, so it must
  // change together with kCircuitLimitPercent.
  if (!(r.stopLossPercent > kCircuitLimitPercent)) return std::nullopt;
  return "Your stop loss (" + toFixed(r.stopLossPercent, 2) +
         "%) exceeds NEPSE's daily circuit limit of 15%.";
}

std::optional<PriceDistance> riskPreview(double entryPrice, double stopLoss) {
  // Unfinished or contradictory input gives no preview rather than a message. Entry 1250 and stop
  // 1200 give 50 / 1250 = 4 % and 50 per share.
  if (!(entryPrice > 0) || !(stopLoss > 0) || !(stopLoss < entryPrice)) return std::nullopt;
  return PriceDistance{(entryPrice - stopLoss) / entryPrice * 100, entryPrice - stopLoss};
}

std::optional<PriceDistance> rewardPreview(double entryPrice, double target) {
  if (!(entryPrice > 0) || !(target > 0) || !(target > entryPrice)) return std::nullopt;
  return PriceDistance{(target - entryPrice) / entryPrice * 100, target - entryPrice};
}

std::string distanceText(const PriceDistance& d) {
  return toFixed(d.percent, 2) + "% (NPR " + toFixed(d.amount, 2) + ")";
}

std::string nprMoney(double amount) {
  return "NPR " + groupedMoney(amount);
}

std::string unitsText(std::int64_t units) {
  return groupedWhole(units);
}

}  // namespace veltaro
