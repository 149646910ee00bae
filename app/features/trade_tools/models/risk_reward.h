#pragma once

// The risk/reward planner of one long trade, without a display: the checks of its four inputs,
// the position it sizes (at least 10 shares) with the exchange's fees and tax of
// `CommissionUtils`, the grade of a ratio, the warnings and the live previews. Both layouts use
// these, so they compute and grade alike.

#include <cstdint>
#include <optional>
#include <string>

#include "app/features/portfolio/utils/commission_utils.h"

namespace veltaro {

struct RiskRewardResult {
  double riskPerShare = 0;
  double rewardPerShare = 0;
  std::int64_t quantity = 0;
  double totalInvestment = 0;
  double riskRewardRatio = 0;
  CommissionBreakdown buyCommission;
  CommissionBreakdown sellCommission;
  double totalRisk = 0;
  double netReward = 0;
  double riskPercentOfCapital = 0;
  double rewardPercentOfCapital = 0;
  double stopLossPercent = 0;
  double targetPercent = 0;
  bool exceedsCapital = false;
  double capitalGainsTax = 0;
  bool operator==(const RiskRewardResult&) const = default;
};

inline constexpr std::int64_t kRiskRewardMinimumShares = 10;
// The exchange's daily price band: a stop loss further away cannot be hit in one session.
inline constexpr double kCircuitLimitPercent = 15;

// The four inputs as read: the capital with its commas removed, the prices as typed (a comma
// makes them unreadable); unreadable or non-finite text reads as 0.
struct RiskRewardInputs {
  double capital = 0;
  double entryPrice = 0;
  double stopLoss = 0;
  double target = 0;
};
RiskRewardInputs readRiskRewardInputs(const std::string& capital, const std::string& entry,
                                      const std::string& stopLoss, const std::string& target);
// The capital field's number (commas removed); 0 when unreadable.
double readCapital(const std::string& text);
// A price field's number as typed; 0 when unreadable.
double readPrice(const std::string& text);

// The message of the first check the inputs fail, none when all pass.
std::optional<std::string> riskRewardCheck(const RiskRewardInputs& in);

// The calculation; callers pass inputs that passed `riskRewardCheck`.
RiskRewardResult calculateRiskReward(double capital, double entryPrice, double stopLoss,
                                     double target);

// "Excellent" from 2.5, "Good" from 2, "Acceptable" from 1.5, "Poor" from 1, else "Bad".
std::string riskRewardLabel(double ratio);
enum class RiskRewardTone { excellent, good, acceptable, poor, bad };
RiskRewardTone riskRewardTone(double ratio);
std::string riskRewardAdvice(double ratio);

// The warning texts over the results (none when they do not apply).
std::optional<std::string> exceedsCapitalWarning(const RiskRewardResult& r);
std::optional<std::string> circuitWarning(const RiskRewardResult& r);

// Live previews: the shares the capital buys at the entry (at least 10), and the per-share
// distance to the stop loss or target with its percentage of the entry.
std::optional<std::int64_t> maxQuantity(double capital, double entryPrice);
struct PriceDistance {
  double percent = 0;
  double amount = 0;
};
std::optional<PriceDistance> riskPreview(double entryPrice, double stopLoss);
std::optional<PriceDistance> rewardPreview(double entryPrice, double target);
// "4.00% (NPR 50.00)".
std::string distanceText(const PriceDistance& d);

// "NPR " and the amount with commas between groups of three and two decimals.
std::string nprMoney(double amount);
// "#,##0".
std::string unitsText(std::int64_t units);

}  // namespace veltaro
