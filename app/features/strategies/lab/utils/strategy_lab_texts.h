#pragma once

// What the strategy lab's pages decide without a display: the flagship plan's today card, money
// split and trend card, the deadline rows, the change texts, which body a plan's page shows, the
// stock sheet's table of figures and its chart legend.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/charts/models/feature_overlay.h"
#include "app/features/strategies/lab/models/strategies_models.h"

namespace veltaro {

// The three steps of a deadline or a countdown: loss at 2 days or less, amber at 3 or 4, gain
// from 5.
enum class StrategyTone { gain, amber, loss };
StrategyTone strategyDeadlineTone(std::int64_t days);
// "Deadline today" at 0 days or less, else "1 day left to act", "3 days left to act".
std::string strategyDeadlineText(std::int64_t days);
// "+0.00%", "-1.50%" (two decimals, a plus for 0 or more).
std::string strategyChangeText(double pct);
// Exactly two decimals and "%": 3.456 -> "3.46%"; signed puts "+" before 0 or more.
std::string strategyPercentText(double v, bool withSign = false);
// Exactly `decimals` decimals, never trimmed: 15 -> "15.0" at one.
std::string strategyDecimalText(double v, int decimals);
// "stock" for exactly one, else "stocks".
std::string strategyCountWord(std::size_t n);

struct AlphaTodayText {
  std::string title, body;
  bool operator==(const AlphaTodayText&) const = default;
};
// The today card's title and body from the sell-now count, the holdings count, the cash share
// and the market state. The market is called healthy only when it is.
AlphaTodayText alphaTodayText(std::size_t exitNow, std::size_t holdings, double cashPct,
                              bool riskOn);

struct AlphaMoneySplit {
  double cash = 0, stocks = 0;  // percent, each within 0..100
  bool operator==(const AlphaMoneySplit&) const = default;
};
AlphaMoneySplit alphaMoneySplit(double cashPct);
// A percent with no decimals and "%", rounded half away from zero.
std::string strategyWholePercent(double v);

// The breadth series' health scores, oldest first; the trend card is shown from two points.
std::vector<double> alphaTrendValues(const BreadthResponse& breadth);
bool alphaTrendRising(const std::vector<double>& values);

// The detail rows of one flagship holding, each only when its value is present.
std::vector<std::pair<std::string, std::string>> alphaSlotDetails(const AlphaSlot& slot);

// What a plan's page shows in place of its list, or the list itself.
enum class StrategyBodyState { loading, error, nothing, list };
StrategyBodyState strategyBodyState(bool loading, bool hasError, bool hasResult);
// The one card a plan's list shows where its picks would be, or none (the picks themselves).
enum class StrategyListCard { resting, cash, empty, picks };
StrategyListCard strategyListCard(const StrategyResult& result);
std::string strategyPicksHeading(StrategyKind kind);
// Under a pick's symbol: the company name, else the sector, else "—".
std::string strategyRowSubtitle(const StrategyRow& row);
// "Show next in line (3)" closed, "Hide next in line" open.
std::string strategyCandidatesToggle(std::size_t count, bool open);

// The stock sheet's table of every figure the backend sent for a pick; empty: nothing to list.
std::vector<std::pair<std::string, std::string>> strategyRowNumbers(StrategyKind kind,
                                                                    const StrategyRow& row);

struct StrategyLegendEntry {
  Color color;
  std::string text;  // "Floor (Rs 412.5)"
  bool operator==(const StrategyLegendEntry&) const = default;
};
// The chart legend of a pick's own levels: one entry per labelled line, in order.
std::vector<StrategyLegendEntry> strategyLegend(const std::optional<FeatureChartOverlay>& overlay);

// The lab hub's banner fold from a list's offset and the banner's full height (none: not measured
// yet): offset / height within 0..1, 0 while the height is unknown.
double strategyLabCollapse(double offset, std::optional<double> bannerHeight);
// The banner's opacity at a fold: 1 - 1.5 c within 0..1.
double strategyLabBannerOpacity(double collapse);

inline constexpr const char* kStrategyDisclaimer =
    "This is a guide, not a promise. Past results do not guarantee future returns. This is not "
    "personal investment advice.";

}  // namespace veltaro
