#pragma once

// Geometry of the one-series line chart as plain functions of the data and the chart's size:
// value bounds, label and grid steps, the touched point, the tooltip text and the kite anchor.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace veltaro {

struct ChartPoint {
  double x = 0;
  double y = 0;  // not a number: a gap in the line
};

struct ChartRect {
  double left = 0, top = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

struct LineChartBounds {
  double low = 0;
  double high = 1;
  double interval = 1;  // spacing of value labels and grid lines
  double minX = 0;
  double maxX = 0;
  bool operator==(const LineChartBounds&) const = default;
};

// The space kept for the value labels at the left and the bottom labels below the plot.
inline constexpr double kChartLeftLabelWidth = 40;
inline constexpr double kChartBottomLabelHeight = 30;

// Value bounds: `minY`/`maxY` when given, else 0 and 100 widened to the points' values with a
// 5 % margin (the low bound never below 0; a flat series gets 1 % of its value above it).
LineChartBounds computeLineChartBounds(const std::vector<ChartPoint>& points,
                                       std::optional<double> minY, std::optional<double> maxY,
                                       double fallbackInterval);

// Values at which labels stand: every `interval` from `low`, and both ends, ascending.
std::vector<double> chartTicks(double low, double high, double interval);

// The default value label: the value cut toward zero, no grouping. Whole numbers while the grid
// `step` is at least 1; a finer grid (an index that moved three points in a day) keeps the
// decimals that tell its lines apart (one for steps from 0.1, two from 0.01, ...).
std::string defaultValueLabel(double value, double step = 1);

// Where the labels under the x axis start. Each label (its centre x and its width) is centred
// there and kept within [minLeft, width - its width]; going back from the newest end, a label that
// would come within `gap` of the label after it is left out (none), so the latest stays.
// Blanks a label under the x axis that reads the same as the next label shown after it (two
// points in one minute both reading "10:53 PM"), so each time is written once, at its latest place.
void blankRepeatedLabels(std::vector<std::string>& texts);

std::vector<std::optional<double>> placeBottomLabels(
    const std::vector<std::pair<double, double>>& centreAndWidth, double minLeft, double width,
    double gap);

// The default tooltip text: the value with exactly two decimals.
std::string defaultTooltipText(double y);

// A tooltip of two or more lines shows its first line last, as a caption.
struct TooltipLines {
  std::string main;
  std::string caption;  // empty when the text has one line
};
TooltipLines splitTooltip(const std::string& text);

// Equal series: same count and, point by point, the same x and y (a missing y never equal).
bool sameSeries(const std::vector<ChartPoint>& a, const std::vector<ChartPoint>& b);

// Whether a price-axis label centred on `y`, `height` high, stands clear of the price tags on
// that axis centred on `tags` (the last price's, the hovered point's: each a label's height and
// 3 px more each way; NaN for a tag not drawn). A label a tag lies on is left out: the tag's card
// hides part of it, and what shows reads as another figure.
bool clearOfPriceTags(double y, double height, std::initializer_list<double> tags);

// The plot inside a chart of the given size.
ChartRect plotRect(double width, double height);

// Where a value lands in the plot, in pixels.
double chartPixelX(const LineChartBounds& b, const ChartRect& plot, double x);
double chartPixelY(const LineChartBounds& b, const ChartRect& plot, double y);

// The point nearest to the pointer by horizontal distance, within 10 pixels, or none.
std::optional<std::size_t> touchedPoint(const std::vector<ChartPoint>& points,
                                        const LineChartBounds& b, const ChartRect& plot,
                                        double pointerX);

// The kite's anchor and the line's points, normalised to the plot (0..1 from the left and the
// top), or none when the line cannot carry a kite.
struct NormalisedPoint {
  double x = 0, y = 0;
  bool operator==(const NormalisedPoint&) const = default;
};
struct KiteAnchor {
  NormalisedPoint anchor;
  std::vector<NormalisedPoint> points;
};
std::optional<KiteAnchor> kiteAnchor(const std::vector<ChartPoint>& points,
                                     const LineChartBounds& b);

}  // namespace veltaro
