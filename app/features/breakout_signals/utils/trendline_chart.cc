/*
 * Turns bars, a row and a progress value into finished coordinates and labels. The plot size and
 * price scale are set first because `y()` depends on them; the price line, trendline, break marker
 * and last point are then placed on that scale. Phases overlap: prices appear over the whole of t,
 * the trendline from 0.5 and the break from 0.85.
 */
#include "app/features/breakout_signals/utils/trendline_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "app/features/class_scans/models/class_scan.h"

namespace veltaro {

// The highest price lands on kTop and the lowest on the bottom, as y grows downwards. With a scale
// of 100 to 200 and a height of 90, 150 gives 10 + 90 * 0.5 = 55. min and max must differ.
double TrendlineChartPlan::y(double price) const {
  return kTop + plotHeight * (1 - (price - min) / (max - min));
}

std::optional<TrendlineChartPlan> trendlineChartPlan(const std::vector<DowChartBar>& bars,
                                                     const DowRow& row, double width, double height,
                                                     double t) {
  using P = TrendlineChartPlan;
  P plan;
  plan.plotWidth = width - P::kGutter;
  plan.plotHeight = height - P::kTop - P::kBottom;
  // Two bars are the minimum because `x()` divides by n - 1.
  if (plan.plotWidth <= 0 || plan.plotHeight <= 0 || bars.size() < 2) return std::nullopt;
  t = std::clamp(t, 0.0, 1.0);

  const auto anchorA = row.anchorA();
  const auto anchorB = row.anchorB();
  // A projection that is not finite is treated as 0, which means none further down.
  const double projected = std::isfinite(row.projected()) ? row.projected() : 0;
  std::vector<double> marks{projected};
  if (anchorA) marks.push_back(anchorA->price);
  if (anchorB) marks.push_back(anchorB->price);
  std::tie(plan.min, plan.max) = dowChartScale(bars, marks);

  const std::size_t n = bars.size();
  auto x = [&](int i) {
    return plan.plotWidth * static_cast<double>(i) / static_cast<double>(n - 1);
  };
  for (int k = 0; k <= 3; ++k) plan.gridY.push_back(P::kTop + plan.plotHeight * k / 3.0);

  // Rounds up and keeps at least two points, so there is a segment even at t = 0. With 60 bars, t
  // = 0.5 shows 30.
  const std::size_t shown = std::clamp<std::size_t>(
      static_cast<std::size_t>(std::ceil(static_cast<double>(n) * t)), 2, n);
  for (std::size_t i = 0; i < shown; ++i)
    plan.line.push_back({x(static_cast<int>(i)), plan.y(bars[i].price)});

  // Maps the second half of t onto 0 to 1: t = 0.75 gives 0.5, half the trendline.
  const double s = std::clamp((t - 0.5) / 0.5, 0.0, 1.0);
  if (anchorA && anchorB && s > 0) {
    const int ia = dowIndexForDate(bars, anchorA->date);
    const int ib = dowIndexForDate(bars, anchorB->date);
    P::Trend trend;
    // An anchor whose date finds no bar still gets a place: A at the left edge, B in the middle.
    // Its height stays true to its price.
    trend.a = {ia < 0 ? 0 : x(ia), plan.y(anchorA->price)};
    trend.b = {ib < 0 ? plan.plotWidth / 2 : x(ib), plan.y(anchorB->price)};
    trend.end = {trend.a.x + (trend.b.x - trend.a.x) * s, trend.a.y + (trend.b.y - trend.a.y) * s};
    trend.complete = s >= 1;
    if (trend.complete && projected != 0) {
      trend.projected = DowChartPoint{plan.plotWidth, plan.y(projected)};
      trend.projectedLabel = dowShortPrice(projected);
    }
    plan.markerA = trend.a;
    if (trend.complete) plan.markerB = trend.b;
    plan.trend = trend;
  }

  if (t >= 0.85 && !row.brokeOn().empty()) {
    const int v = dowIndexForDate(bars, row.brokeOn());
    // Unlike the anchors, a break date without a bar draws nothing.
    if (v >= 0) {
      // At t = 0.925, u is 0.5, so the radius is 7 and the opacity 0.125.
      const double u = std::min(1.0, (t - 0.85) / 0.15);  // t = 1 ends it exactly
      plan.brk = P::Break{
          {x(v), plan.y(bars[static_cast<std::size_t>(v)].price)}, 4 + 6 * u, 0.25 * (1 - u)};
    }
  }

  plan.last = {plan.plotWidth, plan.y(bars.back().price)};
  auto dateOf = [](Day d) {
    const std::chrono::year_month_day ymd{d};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return class_scan::monthDay(buf);
  };
  plan.firstDate = dateOf(bars.front().date);
  plan.lastDate = dateOf(bars.back().date);
  return plan;
}

// The line follows rising alone and the path follows bullish and breaks, so the combinations are
// independent. Near paths end at mid-height; breaks run on to the top or bottom right.
TrendlineSchematic trendlineSchematic(double w, double h, bool bullish, bool breaks, bool rising) {
  TrendlineSchematic s;
  if (rising) {
    s.lineFrom = {6, h - 6};
    s.lineTo = {w - 6, 10};
  } else {
    s.lineFrom = {6, 10};
    s.lineTo = {w - 6, h - 6};
  }
  const double m = h / 2;
  if (breaks && bullish) {
    s.path = {{6, h - 8}, {0.42 * w, m + 6}, {0.66 * w, m - 2}, {w - 6, 8}};
  } else if (breaks) {
    s.path = {{6, 8}, {0.42 * w, m - 6}, {0.66 * w, m + 2}, {w - 6, h - 8}};
  } else if (bullish) {
    s.path = {{6, h - 10}, {0.45 * w, m + 4}, {0.7 * w, m + 1}, {w - 6, m}};
  } else {
    s.path = {{6, 10}, {0.45 * w, m - 4}, {0.7 * w, m - 1}, {w - 6, m}};
  }
  return s;
}

}  // namespace veltaro
