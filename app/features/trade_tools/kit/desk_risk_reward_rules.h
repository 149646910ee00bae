#pragma once

// The desktop risk/reward view's decisions without a display: which check the four inputs fail
// first, the note under the stop-loss and target rows, the colour tone of a ratio and where the
// trade map puts the entry.

#include <optional>
#include <string>

#include "app/features/trade_tools/models/risk_reward.h"

namespace veltaro::trade_desk {

struct DeskRrOutcome {
  std::optional<RiskRewardResult> result;
  std::optional<std::string> message;
};
// No result and no message until all four are above 0; then "Stop loss must be below entry"
// (checked first), the result, or "Target must be above entry". None counts as 0.
DeskRrOutcome deskRiskRewardOutcome(std::optional<double> capital, std::optional<double> entry,
                                    std::optional<double> stopLoss, std::optional<double> target);

// The note under a level's row: "-5.00%  ·  Rs 50.00" when the level lies on its side of a
// positive entry; none otherwise.
std::optional<std::string> deskRrGap(std::optional<double> level, std::optional<double> entry,
                                     bool isStop);

// The colour of a ratio: gain from 2.5, accent from 2, warning from 1.5, loss below.
enum class DeskRrTone { gain, accent, warning, loss };
DeskRrTone deskRrTone(double ratio);

// Whether the stop loss lies past the exchange's 15 % band.
inline bool deskRrPastCircuit(const RiskRewardResult& r) {
  return r.stopLossPercent > kCircuitLimitPercent;
}

// The trade map: the entry's x in a strip `width` wide, and the left edge of its 104 px label.
double deskTradeMapEntryX(double riskPerShare, double rewardPerShare, double width);
double deskTradeMapEntryLabelLeft(double entryX, double width);

// The price the "Use LTP" link offers (two decimals), none when it is not above 0 or is the
// entry already.
std::optional<double> deskRrUseLtp(double ltp, std::optional<double> entry);
double deskRound2(double v);

}  // namespace veltaro::trade_desk
