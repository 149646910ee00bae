/*
 * Turns price bars and one signal row into canvas coordinates, without drawing anything.
 * `dowChartPlan` collects the row's prices, has `dowChartScale` fit them and the bars into one
 * range, then places the line and the shapes of the given kind. Prices become heights through
 * `DowChartPlan::y`, and dates become bar indexes through `dowIndexForDate`, so shapes and line
 * share the same axes.
 */
#include "app/features/breakout_signals/utils/dow_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "app/core/models/json_values.h"
#include "app/features/signals/utils/technical_reads.h"

namespace veltaro {

std::vector<DowChartBar> dowChartBars(const std::vector<OhlcPoint>& points) {
  std::vector<DowChartBar> bars;
  bars.reserve(points.size());
  for (const OhlcPoint& p : points) {
    // A dropped bar shifts the later ones, so an index into `points` does not fit the result; look
    // dates up in the result instead.
    if (const auto price = p.effectiveClose()) bars.push_back({p.date, *price});
  }
  return bars;
}

int dowIndexForDate(const std::vector<DowChartBar>& bars, const std::string& text) {
  if (text.empty()) return -1;
  const auto day = parseIsoDay(text);
  if (!day) return -1;
  int best = -1;
  long long bestDiff = 0;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const long long diff = std::llabs((bars[i].date - *day).count());
    // The strict comparison keeps the first of two equally near bars: with bars on the 3rd and
    // 5th, the 4th gives index 0.
    if (best < 0 || diff < bestDiff) {
      best = static_cast<int>(i);
      bestDiff = diff;
    }
  }
  return best;
}

std::string dowShortPrice(double price) {
  return technicals::shortPrice(price);
}

std::pair<double, double> dowChartScale(const std::vector<DowChartBar>& bars,
                                        const std::vector<double>& marks) {
  // `front()` needs at least one bar; `dowChartPlan` turns away fewer than two before calling.
  double lo = bars.front().price, hi = lo;
  for (const DowChartBar& b : bars) {
    lo = std::min(lo, b.price);
    hi = std::max(hi, b.price);
  }
  for (double v : marks) {
    if (v == 0 || !std::isfinite(v)) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // Without this a flat series would make `DowChartPlan::y` divide by zero. Prices all at 50 open
  // to 49..51, and the padding makes that 48.84..51.16.
  if (hi - lo < 1e-9) {
    lo -= 1;
    hi += 1;
  }
  const double pad = 0.08 * (hi - lo);
  return {lo - pad, hi + pad};
}

double DowChartPlan::y(double price) const {
  // Canvas y grows downwards, hence the `1 -`. On a scale of 90..110 with a plot height of 100, a
  // price of 105 lands at 6 + 100 * 0.25 = 31.
  return kTop + plotHeight * (1 - (price - min) / (max - min));
}

std::optional<DowChartPlan> dowChartPlan(const std::vector<DowChartBar>& bars, DowKind kind,
                                         const DowRow& row, double width, double height,
                                         double labelColumn) {
  DowChartPlan plan;
  plan.plotWidth = width - labelColumn;
  plan.plotHeight = height - 2 * DowChartPlan::kTop;
  plan.labelX = width - labelColumn + 3;
  // Two bars are the least that work: `x` below divides by `n - 1`.
  if (plan.plotWidth <= 0 || plan.plotHeight <= 0 || bars.size() < 2) return std::nullopt;

  // The scale: the bars, then every mark the row has (a missing one, 0, adds nothing).
  std::vector<double> marks;
  const std::vector<DowTarget> targets = row.targets();
  const auto anchorA = row.anchorA();
  const auto anchorB = row.anchorB();
  const auto zone = row.zone();
  if (kind == DowKind::level || kind == DowKind::swing) {
    marks.push_back(row.level());
    for (const DowTarget& t : targets) marks.push_back(t.price());
  } else if (kind == DowKind::trendline) {
    if (anchorA) marks.push_back(anchorA->price);
    if (anchorB) marks.push_back(anchorB->price);
    marks.push_back(row.projected());
  } else if (zone) {
    marks.push_back(zone->low());
    marks.push_back(zone->high());
  }
  // Must come before any call of `plan.y`, which reads `min` and `max`.
  std::tie(plan.min, plan.max) = dowChartScale(bars, marks);

  const std::size_t n = bars.size();
  auto x = [&](int i) {
    // Bars are spaced by index, not date, so days without a bar take no width. Five bars on a plot
    // 200 wide stand 50 apart.
    return static_cast<double>(i) / static_cast<double>(n - 1) * plan.plotWidth;
  };
  plan.line.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    plan.line.push_back({x(static_cast<int>(i)), plan.y(bars[i].price)});
  }

  // A level, target or projection the row does not carry comes as 0: it is left out rather than
  // drawn at a price of 0, far below the scale, with a "0" tag at the plot's edge.
  auto level = [&](double price, DowChartInk ink, std::optional<std::string> tag) {
    if (price == 0 || !std::isfinite(price)) return;
    plan.levels.push_back({plan.y(price), dowShortPrice(price), std::move(tag), ink});
  };
  switch (kind) {
    case DowKind::level:
      level(row.level(), DowChartInk::signal, "level");
      break;
    case DowKind::swing:
      level(row.level(), DowChartInk::signal, "swing");
      for (const DowTarget& t : targets) level(t.price(), DowChartInk::target, t.label());
      break;
    case DowKind::trendline:
      if (anchorA && anchorB) {
        const int ia = dowIndexForDate(bars, anchorA->date);
        const int ib = dowIndexForDate(bars, anchorB->date);
        DowChartTrend trend;
        // An unreadable date still gets a place: the first anchor goes to the left edge, the
        // second to mid-plot. A readable date outside the bars snaps to the nearest end.
        trend.a = {ia < 0 ? 0 : x(ia), plan.y(anchorA->price)};
        trend.b = {ib < 0 ? plan.plotWidth / 2 : x(ib), plan.y(anchorB->price)};
        const double projected = row.projected();
        if (projected != 0 && std::isfinite(projected)) {
          trend.projected = DowChartPoint{plan.plotWidth, plan.y(projected)};
          trend.projectedValue = dowShortPrice(projected);
        }
        plan.trend = trend;
      }
      break;
    case DowKind::range:
      if (zone) {
        const int from = dowIndexForDate(bars, zone->fromDate());
        const int to = dowIndexForDate(bars, zone->toDate());
        // The zone's high gives the top because higher prices have smaller y. An unreadable date
        // stretches the box to that side's plot edge.
        plan.box = DowChartBox{from < 0 ? 0 : x(from), plan.y(zone->high()),
                               to < 0 ? plan.plotWidth : x(to), plan.y(zone->low())};
      }
      break;
  }
  return plan;
}

std::string dowChartLegend(DowKind kind) {
  switch (kind) {
    case DowKind::level:
      return "level";
    case DowKind::swing:
      return "swing + targets";
    case DowKind::trendline:
      return "trendline";
    case DowKind::range:
      break;
  }
  return "range box";
}

}  // namespace veltaro
