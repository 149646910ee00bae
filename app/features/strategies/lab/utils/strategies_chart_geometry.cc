/*
 * Turns chart inputs into points, angles and fractions by plain arithmetic; the functions keep no
 * state and do not call one another. Values are clamped to their scale, so one that is out of
 * range lands at an end of the drawing.
 */
#include "app/features/strategies/lab/utils/strategies_chart_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veltaro {

// The centre sits on the bottom edge, and half the stroke is taken off the radius so the arc's
// outer edge stays in the box. At 50 percent in 200 by 100 the radius is 95, the end angle 1.5 pi
// and the needle 77.9 long, with its tip at (100, 22.1).
GaugeGeometry strategyGaugeGeometry(double percent, double width, double height) {
  constexpr double kStroke = 10;
  GaugeGeometry g;
  g.centre = {width / 2, height};
  g.radius = std::max(0.0, std::min(height, width / 2) - kStroke / 2);
  const double fraction = std::clamp(percent / 100, 0.0, 1.0);
  g.start = std::numbers::pi;
  g.end = std::numbers::pi + fraction * std::numbers::pi;
  const double needle = g.radius * 0.82;
  g.needleTip = {g.centre.x + needle * std::cos(g.end), g.centre.y + needle * std::sin(g.end)};
  return g;
}

// Each arc gives up 0.04 radians at both ends, but only when the other arc exists; a lone arc is a
// full circle. At 0.25 stocks start at 0.04 and sweep about 1.49, and the rest starts at about
// 1.61 and sweeps 4.63. A share thinner than its gaps sweeps 0, not a negative angle.
DonutGeometry strategyDonutGeometry(double stocksFraction) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  const double v = std::clamp(stocksFraction, 0.0, 1.0);
  const double rest = 1 - v;
  DonutGeometry d;
  if (rest > 0) {
    const double start = kTwoPi * v + (v > 0 ? 0.04 : 0);
    const double sweep = std::max(0.0, kTwoPi * rest - (v > 0 ? 0.08 : 0));
    d.rest = DonutArc{start, sweep};
  }
  if (v > 0) {
    const double start = rest > 0 ? 0.04 : 0;
    const double sweep = std::max(0.0, kTwoPi * v - (rest > 0 ? 0.08 : 0));
    d.stocks = DonutArc{start, sweep};
  }
  return d;
}

std::vector<StrategyPlotPoint> strategyTrendPoints(const std::vector<double>& values, double width,
                                            double height) {
  std::vector<StrategyPlotPoint> out;
  // Also keeps the divisor below from being 0. Values 0, 50 and 100 in 100 by 40 give (0, 40),
  // (50, 20) and (100, 0).
  if (values.size() < 2) return out;
  const double last = static_cast<double>(values.size() - 1);
  for (std::size_t i = 0; i < values.size(); ++i) {
    out.push_back({width * static_cast<double>(i) / last,
                   height * (1 - std::clamp(values[i] / 100, 0.0, 1.0))});
  }
  return out;
}

double strategyBarFraction(double fraction) {
  return std::clamp(fraction, 0.0, 1.0);
}

// The window must be above 0, as it is both the upper clamp and the divisor.
double strategyCountdownFraction(std::int64_t days, double window) {
  return std::clamp(static_cast<double>(days), 0.0, window) / window;
}

// Falls in a straight line between the two ends, which must differ: with 8 and 40, a volatility of
// 24 gives 0.5, which strategyCalmnessTone colours amber.
double strategyCalmness(double volatility, double calmEnd, double wildEnd) {
  return std::clamp(1 - (volatility - calmEnd) / (wildEnd - calmEnd), 0.0, 1.0);
}

StrategyTone strategyCalmnessTone(double calmness) {
  if (calmness >= 0.66) return StrategyTone::gain;
  if (calmness >= 0.33) return StrategyTone::amber;
  return StrategyTone::loss;
}

std::optional<LadderGeometry> strategyLadderGeometry(double stop, double price, double target,
                                                     double width) {
  const double lo = std::min({stop, price, target});
  const double hi = std::max({stop, price, target});
  // Written as a negation so that a NaN span is refused along with a zero one. Stop 90, price 100
  // and target 120 over a width of 300 give marks at 0, 100 and 300.
  if (!(hi - lo > 0)) return std::nullopt;
  auto at = [&](double v) { return width * std::clamp((v - lo) / (hi - lo), 0.0, 1.0); };
  return LadderGeometry{at(stop), at(price), at(target)};
}

ProximityGeometry strategyProximityGeometry(double distancePct, double width, double height,
                                            double range) {
  ProximityGeometry p;
  p.lineStart = {0, height * 0.78};
  p.lineEnd = {width, height * 0.52};
  const double ax = width * 0.7;
  p.anchor = {ax, p.lineStart.y + (p.lineEnd.y - p.lineStart.y) * 0.7};
  // The sign is dropped, so the dot sits above the anchor for either direction, at least 4 units
  // away. In a height of 30, a distance of 2.5 with range 5 lifts it 8.25 + 4 = 12.25.
  const double t = std::clamp(std::fabs(distancePct) / range, 0.0, 1.0);
  p.dot = {ax, p.anchor.y - (t * height * 0.55 + 4)};
  return p;
}

}  // namespace veltaro
