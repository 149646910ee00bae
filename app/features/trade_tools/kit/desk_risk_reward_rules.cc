/*
 * Decides what the risk/reward view says and where its map draws things, as functions of their
 * arguments with no state kept between calls. Missing inputs are read as 0, which the checks treat
 * as not yet entered.
 */
#include "app/features/trade_tools/kit/desk_risk_reward_rules.h"

#include <algorithm>
#include <cmath>

#include "app/desk_kit/theme/desk_format.h"
#include "app/features/trade_tools/kit/desk_tool_rules.h"

namespace veltaro::trade_desk {

DeskRrOutcome deskRiskRewardOutcome(std::optional<double> capital, std::optional<double> entry,
                                    std::optional<double> stopLoss, std::optional<double> target) {
  const double c = capital.value_or(0);
  const double e = entry.value_or(0);
  const double s = stopLoss.value_or(0);
  const double t = target.value_or(0);
  // Written as negated comparisons so that NaN, which fails every comparison, also stops here.
  if (!(c > 0) || !(e > 0) || !(s > 0) || !(t > 0)) return {};
  if (!(e > s)) return {std::nullopt, "Stop loss must be below entry"};
  if (e < t) return {calculateRiskReward(c, e, s, t), std::nullopt};
  return {std::nullopt, "Target must be above entry"};
}

std::optional<std::string> deskRrGap(std::optional<double> level, std::optional<double> entry,
                                     bool isStop) {
  const double l = level.value_or(0);
  const double e = entry.value_or(0);
  if (!(e > 0) || !(l > 0)) return std::nullopt;
  // A level equal to the entry gets no note on either side.
  if (isStop ? !(l < e) : !(l > e)) return std::nullopt;
  return DeskFormat::percent((l - e) / e * 100) + "  \u00b7  " + deskRs(std::fabs(l - e));
}

DeskRrTone deskRrTone(double ratio) {
  if (ratio >= 2.5) return DeskRrTone::gain;
  if (ratio >= 2) return DeskRrTone::accent;
  if (ratio >= 1.5) return DeskRrTone::warning;
  return DeskRrTone::loss;
}

double deskTradeMapEntryX(double riskPerShare, double rewardPerShare, double width) {
  const double sum = riskPerShare + rewardPerShare;
  // The entry divides the strip by risk against reward, with 5 px kept free at each end. Risk 10,
  // reward 30 and width 210 give 200 * 0.25 + 5 = 55. The middle stands in when the sum is not
  // positive, avoiding a division by zero.
  const double f = sum > 0 ? riskPerShare / sum : 0.5;
  return (width - 10) * f + 5;
}

double deskTradeMapEntryLabelLeft(double entryX, double width) {
  // Centres the label on the entry but keeps 110 px free on both sides. std::clamp needs its lower
  // bound not above the upper, hence the test, which holds from width 324; narrower strips centre
  // the label.
  if (width - 214 >= 110) return std::clamp(entryX - 52, 110.0, width - 214);
  return (width - 104) / 2;
}

double deskRound2(double v) {
  return std::round(v * 100) / 100;
}

std::optional<double> deskRrUseLtp(double ltp, std::optional<double> entry) {
  // Rounding comes before the comparison, so 100.004 counts as the same price as an entry of 100.
  const double price = deskRound2(ltp);
  if (!(price > 0) || (entry && *entry == price)) return std::nullopt;
  return price;
}

}  // namespace veltaro::trade_desk
