#pragma once

// The breakout signal chart without a display: three months of closes as a line with one
// signal's geometry laid over it (the level of a level signal, the swing level and its targets,
// the two anchors of a trendline with its projection to today, the sideways box of a range).
// `dowChartPlan` places everything on a canvas; the painter only draws what it is given.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/features/charts/models/ohlc.h"
#include "app/features/signals/models/dow_signal.h"

namespace veltaro {

// One charted bar: its day and its price (the close, else the high).
struct DowChartBar {
  Day date{};
  double price = 0;
};

// The bars that have a price, in order; bars with neither close nor high are dropped.
std::vector<DowChartBar> dowChartBars(const std::vector<OhlcPoint>& points);

// The index of the bar nearest `text` (an ISO date) in whole days, the earlier on a tie; -1 for
// an empty or unreadable text or no bars.
int dowIndexForDate(const std::vector<DowChartBar>& bars, const std::string& text);

// The price scale of `bars` (at least one) widened by each of `marks` that is not 0, a flat
// range opened by one either side, then padded by 8 % at both ends: {min, max}.
std::pair<double, double> dowChartScale(const std::vector<DowChartBar>& bars,
                                        const std::vector<double>& marks);

// The chart's price label: 125k, 1,234, 453, 99.9.
std::string dowShortPrice(double price);

// Which of the host's colours a mark takes.
enum class DowChartInk { signal, target, zone };

struct DowChartPoint {
  double x = 0, y = 0;
  bool operator==(const DowChartPoint&) const = default;
};

// A dashed horizontal line across the plot with its value at the right and a tag at the left.
struct DowChartLevel {
  double y = 0;
  std::string value;               // the right-axis text
  std::optional<std::string> tag;  // "level", "swing" or a target's label
  DowChartInk ink = DowChartInk::signal;
};

struct DowChartBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The trendline through its two anchors and its dashed projection to the plot's right edge.
struct DowChartTrend {
  DowChartPoint a, b;
  std::optional<DowChartPoint> projected;  // none when the row has no projection
  std::string projectedValue;
};

struct DowChartPlan {
  double plotWidth = 0, plotHeight = 0;  // the plot spans x 0..plotWidth, y kTop..kTop+plotHeight
  double labelX = 0;                     // where the right-axis texts start
  double min = 0, max = 0;               // the price scale after padding
  std::vector<DowChartPoint> line;       // one point a bar
  std::optional<DowChartBox> box;
  std::vector<DowChartLevel> levels;
  std::optional<DowChartTrend> trend;

  static constexpr double kTop = 6;
  static constexpr double kLabelColumn = 44;
  double bottom() const { return kTop + plotHeight; }
  double y(double price) const;
};

// The plan of `row` (a signal of `kind`) over `bars` on a `width` by `height` canvas, with a
// right-hand label column `labelColumn` wide; none when the plot has no room or there are fewer
// than two bars. A level, target or projection the row lacks (0) is neither scaled nor drawn.
std::optional<DowChartPlan> dowChartPlan(const std::vector<DowChartBar>& bars, DowKind kind,
                                         const DowRow& row, double width, double height,
                                         double labelColumn = DowChartPlan::kLabelColumn);

// The chart card's legend word: "level", "swing + targets", "trendline", "range box".
std::string dowChartLegend(DowKind kind);

}  // namespace veltaro
