#pragma once

// The geometry of the strategy lab's small charts, as plain numbers of their size and inputs
// (the painters in widgets/strategies_charts draw it). Angles are in radians, clockwise, the way
// a drawing surface whose y grows downwards measures them: 0 points right.

#include <optional>
#include <vector>

#include "app/features/strategies/lab/utils/strategy_lab_texts.h"

namespace veltaro {

struct StrategyPlotPoint {
  double x = 0, y = 0;
  bool operator==(const StrategyPlotPoint&) const = default;
};

// The market health gauge: the upper half circle with a value arc and a needle.
struct GaugeGeometry {
  StrategyPlotPoint centre;
  double radius = 0;
  double start = 0, end = 0;  // the value arc, from the left end clockwise
  StrategyPlotPoint needleTip;
};
GaugeGeometry strategyGaugeGeometry(double percent, double width, double height);

// One arc of the cash donut: `start` and `sweep` measured clockwise from twelve o'clock.
struct DonutArc {
  double start = 0, sweep = 0;
};
struct DonutGeometry {
  std::optional<DonutArc> rest, stocks;
};
DonutGeometry strategyDonutGeometry(double stocksFraction);

// The market trend line's points on a fixed 0..100 scale; none for fewer than two values.
std::vector<StrategyPlotPoint> strategyTrendPoints(const std::vector<double>& values, double width,
                                            double height);

// The filled share of a bar: the fraction within 0..1.
double strategyBarFraction(double fraction);
// The countdown bar: days within 0..7 over 7, coloured by the deadline steps.
double strategyCountdownFraction(std::int64_t days, double window = 7);
// The calmness meter: 1 at 8 % yearly volatility or less, 0 at 40 % or more.
double strategyCalmness(double volatility, double calmEnd = 8, double wildEnd = 40);
StrategyTone strategyCalmnessTone(double calmness);

// The price ladder's marks along its width; none when the three values span nothing.
struct LadderGeometry {
  double stopX = 0, priceX = 0, targetX = 0;
};
std::optional<LadderGeometry> strategyLadderGeometry(double stop, double price, double target,
                                                     double width);

// The trend-line proximity picture: the line's ends, the anchor on it and the dot above it.
struct ProximityGeometry {
  StrategyPlotPoint lineStart, lineEnd, anchor, dot;
};
ProximityGeometry strategyProximityGeometry(double distancePct, double width, double height,
                                            double range = 5);

}  // namespace veltaro
