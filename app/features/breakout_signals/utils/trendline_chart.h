#pragma once

// The trendline chart without a display: three months of closes revealed from the left as the
// chart draws in (progress t from 0 to 1), the trendline growing from its anchor A to B, then
// its dashed projection to today with its value, the amber break marker with its fading ripple,
// the last price and the first and last dates; and the card's small break schematic.
// `trendlineChartPlan` places everything; the painter only draws what it is given.

#include <optional>
#include <string>
#include <vector>

#include "app/features/breakout_signals/utils/dow_chart.h"

namespace veltaro {

struct TrendlineChartPlan {
  static constexpr double kTop = 10;
  static constexpr double kBottom = 18;
  static constexpr double kGutter = 44;  // the projection's label at the right

  double plotWidth = 0, plotHeight = 0;  // x 0..plotWidth, y kTop..kTop+plotHeight
  double min = 0, max = 0;               // the price scale after padding
  std::vector<double> gridY;             // four lines, top to bottom
  std::vector<DowChartPoint> line;       // the bars revealed so far (at least two)

  // The trendline, when the row has both anchors and t has passed 0.5.
  struct Trend {
    DowChartPoint a, b;  // the anchors' places
    DowChartPoint end;   // where the solid part ends (b once fully drawn)
    bool complete = false;
    // Drawn once the line is complete and the row has a projected value.
    std::optional<DowChartPoint> projected;
    std::string projectedLabel;
  };
  std::optional<Trend> trend;
  std::optional<DowChartPoint> markerA, markerB;

  // The break bar's dot, with a ripple around it that grows and fades while t runs to 1.
  struct Break {
    DowChartPoint at;
    double rippleRadius = 4;
    double rippleOpacity = 0;
  };
  std::optional<Break> brk;

  DowChartPoint last;  // the last bar, at every t
  std::string firstDate, lastDate;

  double bottom() const { return kTop + plotHeight; }
  double y(double price) const;
};

// The plan of `row` over `bars` on a `width` by `height` canvas at progress `t`; none when the
// plot has no room or there are fewer than two bars. A projected value the row lacks (0) is
// neither scaled nor drawn.
std::optional<TrendlineChartPlan> trendlineChartPlan(const std::vector<DowChartBar>& bars,
                                                     const DowRow& row, double width, double height,
                                                     double t);

// The card's break schematic in a `width` by `height` box: the dashed trendline and the price
// path past it (a break) or up to it (near).
struct TrendlineSchematic {
  DowChartPoint lineFrom, lineTo;
  std::vector<DowChartPoint> path;
};
TrendlineSchematic trendlineSchematic(double width, double height, bool bullish, bool breaks,
                                      bool rising);

}  // namespace veltaro
