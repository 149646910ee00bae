/*
 * Builds the content of a pick card: StrategyRowSpec::of chooses a builder by plan, and the
 * builder fills a fresh spec from the row. Short figures, pictures and price lines are added when
 * the fields they need are present, so a sparse row gives a smaller card. The two setup builders,
 * trendPullback and supportBounce, also name the chart for the stock sheet. Nothing is shared
 * between calls except constants.
 */
#include "app/features/strategies/lab/utils/strategy_row_spec.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/utils/plain_number.h"
#include "app/features/trending/models/trending_format.h"

namespace veltaro {

namespace {

constexpr const char* kHold = "check";
constexpr const char* kSell = "arrow-up-from-line";
constexpr const char* kWatch = "eye";

std::string lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which the bytes of non-ASCII text can have where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string one(double v) {
  return TrendingFormat::oneDp(v);
}

// Adds just the plus, for zero or more; a negative number's minus is left to the formatter.
std::string signedOne(double v) {
  return (v >= 0 ? "+" : "") + one(v);
}

std::string fixedOne(double v) {
  return plainFixed(v, 1);
}

// Buy pills use this as well as hold pills: they differ in label and colour and share the icon.
RowAction hold(const std::string& label, Color color) {
  return {label, kHold, color};
}

StrategyRowSpec lowVol(const StrategyRow& r) {
  StrategyRowSpec s;
  s.action = hold("Hold", AppColors::info());
  if (r.annVolPct) s.stats.push_back({"Yearly swing", one(*r.annVolPct) + "%"});
  if (r.avgTurnover20)
    s.stats.push_back({"Daily traded", TrendingFormat::compactRs(*r.avgTurnover20)});
  if (r.annVolPct) {
    // Only the value is set, so the meter keeps its default ends of 8 and 40, the same defaults
    // strategyCalmness has. A change to one pair needs the other changed too.
    s.visual = CalmnessMeter{.value = *r.annVolPct};
    s.tradeNote = "One of the calmest stocks right now, moving about " + one(*r.annVolPct) +
                  "% over a year. Hold it as a steady part of your money. It is meant to be "
                  "boring, in a good way.";
  } else {
    s.tradeNote = "A calm, steady stock to hold as a stable part of your money.";
  }
  return s;
}

StrategyRowSpec conservative(const StrategyRow& r) {
  StrategyRowSpec s;
  s.action = hold("Hold", AppColors::info());
  if (r.divYieldPct) s.stats.push_back({"Dividend", one(*r.divYieldPct) + "%"});
  if (r.momPct) s.stats.push_back({"12-mo trend", signedOne(*r.momPct) + "%"});
  // One known rank is enough to show all three bars, and a missing rank draws at strength 0. With
  // just a volRank of 7, Calm stands at 0.9 and the other two at 0.
  if (r.volRank || r.momRank || r.yieldRank) {
    s.visual = FactorBars{{{"Calm", AppColors::info(), strategyFactorStrength(r.volRank)},
                           {"Rising", AppColors::gain(), strategyFactorStrength(r.momRank)},
                           {"Pays well", kBrandGreen, strategyFactorStrength(r.yieldRank)}}};
  }
  s.tradeNote =
      "A safe, steady pick that scores well on three things at once: it stays calm, it has been "
      "rising, and it pays a good dividend. Hold it and collect the dividend while it grows "
      "slowly.";
  return s;
}

StrategyRowSpec bookClosure(const StrategyRow& r) {
  StrategyRowSpec s;
  const std::string phase = lower(r.phase.value_or(""));
  // Matches part of the lower-cased text, so a phase such as "Exit_now" counts. Either the phase
  // or the action is enough to make it a sell; absent fields become empty strings and match
  // nothing.
  const bool sell = phase.find("exit") != std::string::npos ||
                    lower(r.action.value_or("")).find("sell") != std::string::npos;
  // Sell outranks upcoming when a row fits both. A row that fits neither, including one without a
  // phase, takes the buy and hold branch.
  const bool upcoming = !sell && phase.find("upcoming") != std::string::npos;
  if (sell) {
    s.action = {"Sell now", kSell, AppColors::loss()};
    s.tradeNote =
        "The deadline is almost here. Sell now, before the ex-date, to keep your gain. Holding "
        "past it usually loses money.";
  } else if (upcoming) {
    s.action = {"Watch", kWatch, AppColors::info()};
    s.tradeNote =
        "Not yet. This one is coming up soon. Keep it on your watchlist and get ready to buy when "
        "it enters the window.";
  } else {
    s.action = hold("Buy and hold", kBrandGreen);
    // The sentence is left open so that the day count can be added if known; the last piece then
    // closes it either way. With 5 days it ends "before the deadline in about 5 days. Never hold
    // past the ex-date."
    s.tradeNote = "Buy now and hold for the " + one(r.totalDividendPct.value_or(0)) +
                  "% dividend. Then sell before the deadline";
    if (r.daysToBookClose) {
      s.tradeNote += " in about " + std::to_string(*r.daysToBookClose) +
                     (*r.daysToBookClose == 1 ? " day" : " days");
    }
    s.tradeNote += ". Never hold past the ex-date.";
  }
  if (r.totalDividendPct) s.stats.push_back({"Dividend", one(*r.totalDividendPct) + "%"});
  if (r.daysToBookClose) {
    // A count of 0 or below reads "Today", while 3 reads "In 3d".
    s.stats.push_back({"Deadline", *r.daysToBookClose > 0
                                       ? "In " + std::to_string(*r.daysToBookClose) + "d"
                                       : std::string("Today")});
  }
  return s;
}

StrategyRowSpec trendPullback(const StrategyRow& r) {
  StrategyRowSpec s;
  s.action = hold("Buy the dip", kBrandGreen);
  // An unknown slope counts as not rising, and so does a slope of exactly 0.
  const bool rising = r.maSlope20dPct.value_or(0) > 0;
  // The figure and the note show the distance without its sign, while the picture below receives
  // it signed: -1.2 is shown as 1.2 but passed on as -1.2.
  if (r.distanceToMaPct) s.stats.push_back({"From line", one(std::fabs(*r.distanceToMaPct)) + "%"});
  if (r.maSlope20dPct) s.stats.push_back({"Line trend", signedOne(*r.maSlope20dPct) + "%"});
  if (r.distanceToMaPct)
    s.visual = TrendlineProximity{.distancePct = *r.distanceToMaPct, .rising = rising};
  // The chart kind is set whether or not the line's price is known. Without that price the overlay
  // stays absent, so the sheet has a chart kind but no price line from here.
  s.chartKind = FeatureChartKind::emaSma;
  if (r.ma) {
    FeatureChartOverlay o;
    o.lines.push_back(
        {.price = *r.ma, .color = AppColors::info(), .label = "50-day line", .bold = true});
    s.overlay = o;
  }
  s.tradeNote = r.distanceToMaPct
                    ? "This stock is in an uptrend and has dipped back close to its rising trend "
                      "line (about " +
                          one(std::fabs(*r.distanceToMaPct)) +
                          "% away). That is a good spot to buy. Sell if it closes below the line."
                    : "An uptrending stock near its rising trend line. Buy the dip; exit if it "
                      "closes below the line.";
  return s;
}

StrategyRowSpec supportBounce(const StrategyRow& r) {
  StrategyRowSpec s;
  s.action = hold("Buy the bounce", kBrandGreen);
  if (r.support) s.stats.push_back({"Floor", "Rs " + TrendingFormat::price(*r.support)});
  if (r.touches) s.stats.push_back({"Held", std::to_string(*r.touches) + "x"});
  if (r.rewardRisk) s.stats.push_back({"Reward:Risk", fixedOne(*r.rewardRisk) + "x"});
  // The ladder needs both ends, so a row with just a stop or just a target gets no picture, though
  // its one level is still added to the overlay below.
  if (r.stop && r.target)
    s.visual = PriceLadder{.stop = *r.stop, .ltp = r.ltp, .target = *r.target};
  s.chartKind = FeatureChartKind::supportResistance;
  FeatureChartOverlay o;
  if (r.support)
    o.lines.push_back(
        {.price = *r.support, .color = AppColors::info(), .label = "Floor", .bold = true});
  if (r.stop)
    o.lines.push_back(
        {.price = *r.stop, .color = AppColors::loss(), .label = "Stop", .dashed = true});
  if (r.target)
    o.lines.push_back(
        {.price = *r.target, .color = AppColors::gain(), .label = "Target", .dashed = true});
  // Set even if none of the three levels was present, so here the overlay can exist with no lines,
  // unlike in trendPullback. Code that reads it must check the lines and not just the optional.
  s.overlay = o;
  // Both levels are tested because the other branch dereferences both. An unknown touch count does
  // not block that branch: the text then says "several".
  if (!r.stop || !r.target) {
    s.tradeNote =
        "A stock bouncing off a well-tested price floor. Buy the bounce and use a stop just below "
        "the floor.";
  } else {
    s.tradeNote = "This stock is bouncing up off a price floor it has held " +
                  (r.touches ? std::to_string(*r.touches) : std::string("several")) +
                  " times. Buy now near Rs " + TrendingFormat::price(r.ltp) + ", aim for Rs " +
                  TrendingFormat::price(*r.target) + ", and sell if it drops below Rs " +
                  TrendingFormat::price(*r.stop) + " to keep your loss small.";
  }
  return s;
}

}  // namespace

double strategyFactorStrength(std::optional<std::int64_t> rank) {
  if (!rank) return 0;
  // Lower ranks are stronger: 7 gives 0.9, 35 gives 0.5, and 70 or more gives 0.
  return std::clamp(1 - static_cast<double>(*rank) / 70.0, 0.0, 1.0);
}

StrategyRowSpec StrategyRowSpec::of(StrategyKind kind, const StrategyRow& row) {
  switch (kind) {
    case StrategyKind::lowVol:
      return lowVol(row);
    case StrategyKind::conservative:
      return conservative(row);
    case StrategyKind::bookClosure:
      return bookClosure(row);
    case StrategyKind::trendPullback:
      return trendPullback(row);
    case StrategyKind::supportBounce:
      return supportBounce(row);
    // Has no builder of its own and leaves the switch for the plain hold pill below, with no
    // figures, picture, note or chart.
    case StrategyKind::alpha:
      break;
  }
  StrategyRowSpec s;
  s.action = hold("Hold", AppColors::info());
  return s;
}

}  // namespace veltaro
