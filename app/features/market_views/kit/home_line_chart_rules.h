#pragma once

// The home index line chart's rules without a display: plot rectangle, scale, grid step, time
// labels and their texts in Nepal time, hover index, the previous-close label's side and the
// hover's change.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/features/market/models/chart_data.h"

namespace veltaro {

struct HomeLinePlot {
  double left = 0, top = 10, right = 1, bottom = 11;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

// 64 px on the right for prices and tags, 24 below for times.
HomeLinePlot homeLinePlotRect(double width, double height);

struct HomeLineScale {
  double lo = 0;
  double hi = 1;
  bool previousCloseLine = false;
};
// The value range with 12 % headroom above and 8 % below; on one day with a positive previous
// close, that close is in the range and its line is drawn.
HomeLineScale homeLineScale(const std::vector<double>& values, std::optional<double> previousClose,
                            ChartTimeframe timeframe);

// About four grid intervals over `range`: 1, 2, 2.5, 5 or 10 times a power of ten.
double homeNiceStep(double range);

// The points that carry a time label, for a plot `width` pixels wide.
std::vector<std::size_t> homeTimeLabelIndices(const std::vector<std::int64_t>& timesMs,
                                              std::size_t points, ChartTimeframe timeframe,
                                              double width);

// "2:05 PM" in Nepal time of a UTC instant in ms.
std::string homeClock(std::int64_t utcMs);
// The axis label: one day the clock, up to three months "Mar 5", longer "Mar '25".
std::string homeAxisLabel(std::int64_t utcMs, ChartTimeframe timeframe);
// "Wed, Mar 5, 2:05 PM" on one day or one week, else "Wed, Mar 5, 2025".
std::string homeTooltipLabel(std::int64_t utcMs, ChartTimeframe timeframe);

// The point under a mouse x, or none without points.
std::optional<std::size_t> homeLineIndexAt(double width, double height, double x,
                                           std::size_t points);

// Whether the "Prev close" label goes under its line: some point after the label's left edge
// clashes above the line and none below it (`ys` are the points' y in order, `lineY` the
// line's).
bool homePrevCloseLabelBelow(const std::vector<double>& ys, const HomeLinePlot& plot, double lineY,
                             double labelLeft, double labelHeight);

struct HomeLineChange {
  double change = 0;
  double percent = 0;
};
// Against the previous close when its line is drawn, else the first value; 0 % against 0.
HomeLineChange homeLineChange(double value, double reference);

}  // namespace veltaro
