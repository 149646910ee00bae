/*
 * Turns model values into the lab's sentences, labelled figures and choices of what to show,
 * keeping no state between calls. Percent texts go through labFixed, and rupee amounts through
 * TrendingFormat. Where several cases could apply, the tests run in order of priority and the
 * first match wins, so reordering them changes what the user sees. The detail tables add a row as
 * they find a value, so the order of the statements is the order of the rows.
 */
#include "app/features/strategies/lab/utils/strategy_lab_texts.h"

#include <algorithm>
#include <cmath>

#include "app/core/utils/plain_number.h"
#include "app/features/trending/models/trending_format.h"

namespace veltaro {

namespace {

// A small negative can round to zero and keep its minus: -0.004 at two decimals would read
// "-0.00". The minus is cut for zeros of up to two decimals.
std::string labFixed(double v, int decimals) {
  std::string s = plainFixed(v, decimals);
  if (s == "-0.00" || s == "-0.0" || s == "-0") s.erase(0, 1);
  return s;
}

std::string labRs(double v) {
  return "Rs " + TrendingFormat::price(v);
}

}  // namespace

std::string strategyDecimalText(double v, int decimals) {
  return labFixed(v, decimals);
}

StrategyTone strategyDeadlineTone(std::int64_t days) {
  if (days <= 2) return StrategyTone::loss;
  if (days <= 4) return StrategyTone::amber;
  return StrategyTone::gain;
}

std::string strategyDeadlineText(std::int64_t days) {
  if (days <= 0) return "Deadline today";
  return std::to_string(days) + (days == 1 ? " day" : " days") + " left to act";
}

std::string strategyPercentText(double v, bool withSign) {
  const std::string text = labFixed(v, 2);
  // The plus is decided from the finished text, not from v. So -0.004, whose minus labFixed has
  // already removed, reads "+0.00%".
  return (withSign && text[0] != '-' ? "+" : "") + text + "%";
}

std::string strategyChangeText(double pct) {
  return strategyPercentText(pct, true);
}

std::string strategyCountWord(std::size_t n) {
  return n == 1 ? "stock" : "stocks";
}

AlphaTodayText alphaTodayText(std::size_t exitNow, std::size_t holdings, double cashPct,
                              bool riskOn) {
  const double cash = std::clamp(cashPct, 0.0, 100.0);
  // A sell deadline outranks the other cards, whatever the holdings, cash share or market state.
  if (exitNow > 0) {
    return {"Time to sell some stocks", "A deadline is close for " + std::to_string(exitNow) + " " +
                                            strategyCountWord(exitNow) +
                                            ". Check the \"Sell these now\" list below."};
  }
  // The cash share matters only while something is held: 2 holdings with 60 percent cash get this
  // card, with 59.9 the next one. With no holdings the last card is used even at 100 percent cash.
  if (holdings > 0 && cash >= 60) {
    return {"Hold a little, wait with the rest",
            "The plan is holding " + std::to_string(holdings) + " " + strategyCountWord(holdings) +
                " and keeping most of the money in cash for now."};
  }
  if (holdings > 0) {
    const std::string holding =
        "The plan is holding " + std::to_string(holdings) + " " + strategyCountWord(holdings);
    // A weak market is not called healthy: the holdings are named without the praise.
    return {"Good time to be invested",
            riskOn ? "The market looks healthy. " + holding + " below." : holding + " below."};
  }
  return {"Best to wait today",
          riskOn ? "No strong picks right now. The plan is waiting in cash for a better chance."
                 : "The market is weak, so the plan is staying safe in cash. That patience is on "
                   "purpose."};
}

// Cash is clamped before it is subtracted, so the two shares add up to 100: an input of 130 gives
// 100 and 0, and -5 gives 0 and 100.
AlphaMoneySplit alphaMoneySplit(double cashPct) {
  const double cash = std::clamp(cashPct, 0.0, 100.0);
  return {cash, std::clamp(100 - cash, 0.0, 100.0)};
}

std::string strategyWholePercent(double v) {
  return std::to_string(static_cast<long long>(std::round(v))) + "%";
}

std::vector<double> alphaTrendValues(const BreadthResponse& breadth) {
  std::vector<double> out;
  out.reserve(breadth.series.size());
  for (const BreadthPoint& p : breadth.series) out.push_back(p.pctAbove);
  return out;
}

// Compares just the two ends, so 60, 40, 61 counts as rising, and so do equal ends. The empty test
// must come first, because front() and back() need an element.
bool alphaTrendRising(const std::vector<double>& values) {
  return values.empty() || values.back() >= values.front();
}

std::vector<std::pair<std::string, std::string>> alphaSlotDetails(const AlphaSlot& s) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!s.sector.empty()) out.emplace_back("Sector", s.sector);
  if (s.totalDividendPct)
    out.emplace_back("Total dividend", strategyPercentText(*s.totalDividendPct));
  if (s.bonusPct) out.emplace_back("Bonus shares", strategyPercentText(*s.bonusPct));
  if (s.cashPct) out.emplace_back("Cash dividend", strategyPercentText(*s.cashPct));
  // The date may be absent or present but empty; both leave the row out.
  if (s.bookClosureDate && !s.bookClosureDate->empty())
    out.emplace_back("Deadline date", *s.bookClosureDate);
  if (s.annVolPct) out.emplace_back("Price swing (volatility)", labFixed(*s.annVolPct, 1) + "%");
  if (s.avgTurnover20)
    out.emplace_back("Daily trading value", TrendingFormat::compactRs(*s.avgTurnover20));
  return out;
}

// A result in hand wins over the other flags, so the list stays up during a reload or after one
// that failed. Loading comes before the error, so a retry replaces the error view.
StrategyBodyState strategyBodyState(bool loading, bool hasError, bool hasResult) {
  if (hasResult) return StrategyBodyState::list;
  if (loading) return StrategyBodyState::loading;
  if (hasError) return StrategyBodyState::error;
  return StrategyBodyState::nothing;
}

// Resting is tested first and hides rows if there are any. The cash card needs an empty list too,
// so a plan in cash that still has rows shows its picks.
StrategyListCard strategyListCard(const StrategyResult& r) {
  if (r.isResting) return StrategyListCard::resting;
  if (r.isCash() && r.rows.empty()) return StrategyListCard::cash;
  if (r.rows.empty()) return StrategyListCard::empty;
  return StrategyListCard::picks;
}

std::string strategyPicksHeading(StrategyKind kind) {
  switch (kind) {
    case StrategyKind::bookClosure:
      return "Dividend picks";
    case StrategyKind::trendPullback:
    case StrategyKind::supportBounce:
      return "Setups to watch";
    // Kinds not named above, such as lowVol, conservative and alpha, get the holding words.
    default:
      return "Stocks to hold";
  }
}

std::string strategyRowSubtitle(const StrategyRow& row) {
  if (!row.companyName.empty()) return row.companyName;
  if (!row.sector.empty()) return row.sector;
  return "\u2014";
}

std::string strategyCandidatesToggle(std::size_t count, bool open) {
  return open ? "Hide next in line" : "Show next in line (" + std::to_string(count) + ")";
}

std::vector<std::pair<std::string, std::string>> strategyRowNumbers(StrategyKind kind,
                                                                    const StrategyRow& r) {
  std::vector<std::pair<std::string, std::string>> out;
  // Both helpers append straight to out and add nothing for an absent value, so the calls below
  // need no checks of their own. The sign flag puts a plus before zero or more; momentum and
  // distance from the line ask for it.
  auto pct = [&out](const char* label, const std::optional<double>& v, bool sign = false) {
    if (v) out.emplace_back(label, strategyPercentText(*v, sign));
  };
  auto rs = [&out](const char* label, const std::optional<double>& v) {
    if (v) out.emplace_back(label, labRs(*v));
  };
  if (!r.sector.empty()) out.emplace_back("Sector", r.sector);
  pct("Price swing (volatility)", r.annVolPct);
  pct("Daily swing", r.dailyVolPct);
  pct("12-month momentum", r.momPct, true);
  pct("Dividend yield", r.divYieldPct);
  if (r.avgTurnover20)
    out.emplace_back("Daily trading value", TrendingFormat::compactRs(*r.avgTurnover20));
  pct("Total dividend", r.totalDividendPct);
  pct("Bonus shares", r.bonusPct);
  pct("Cash dividend", r.cashPct);
  if (r.bookClosureDate && !r.bookClosureDate->empty())
    out.emplace_back("Deadline date", *r.bookClosureDate);
  rs("Trend line price", r.ma);
  pct("Distance from line", r.distanceToMaPct, true);
  // This row depends on the plan and not on a value, so a pullback pick's table has at least one
  // row even when the backend sent no figures.
  if (kind == StrategyKind::trendPullback)
    out.emplace_back("When to sell", "If it closes below the trend line");
  rs("Support floor", r.support);
  if (r.touches) out.emplace_back("Times it held", std::to_string(*r.touches));
  if (r.candle && !r.candle->empty()) out.emplace_back("Candle signal", *r.candle);
  rs("Stop-loss", r.stop);
  rs("Target price", r.target);
  return out;
}

std::vector<StrategyLegendEntry> strategyLegend(const std::optional<FeatureChartOverlay>& overlay) {
  std::vector<StrategyLegendEntry> out;
  if (!overlay) return out;
  for (const FeatureChartLine& line : overlay->lines) {
    // A line without a label gets no entry, so the legend can be shorter than the overlay's list
    // of lines; do not match the two by index.
    if (!line.label) continue;
    out.push_back({line.color, *line.label + " (Rs " + TrendingFormat::price(line.price) + ")"});
  }
  return out;
}

double strategyLabCollapse(double offset, std::optional<double> bannerHeight) {
  // A height of 0 is treated like an unknown one, which keeps it out of the division. An offset of
  // 30 over 120 gives 0.25, and a negative offset gives 0.
  if (!bannerHeight || *bannerHeight <= 0) return 0;
  return std::clamp(offset / *bannerHeight, 0.0, 1.0);
}

// The banner fades faster than it folds: a fold of 0.5 leaves 0.25, and from two thirds on it is
// fully transparent.
double strategyLabBannerOpacity(double collapse) {
  return std::clamp(1 - 1.5 * std::clamp(collapse, 0.0, 1.0), 0.0, 1.0);
}

}  // namespace veltaro
