#pragma once

// What the crossover charts draw, worked out without a display: one value scale for the price
// and both averages, the positions of the points, and each line as its unbroken pieces (a value
// that is missing or not above 0 breaks a line).

#include <optional>
#include <utility>
#include <vector>

#include "app/features/ma_scanners/repositories/ma_series_repositories.h"

namespace veltaro::ema_sma_scanner {

struct CrossChartScale {
  double lo = 0;
  double span = 1;
  std::size_t count = 0;
  // Nothing is drawn with fewer than 2 points or fewer than 2 positive values.
  bool drawable = false;

  // 4 px stay free above and below.
  double y(double v, double height) const;
  double x(std::size_t i, double width) const;
  // The grid lines' heights: a quarter, half and three quarters down the plot.
  std::vector<double> gridYs(double height) const;

  static CrossChartScale of(const std::vector<ma_scanners::EmaSeriesPoint>& points);
};

enum class CrossLine { price, fast, slow };
// The line's unbroken pieces as (x, y) points.
std::vector<std::vector<std::pair<double, double>>> crossLinePieces(
    const std::vector<ma_scanners::EmaSeriesPoint>& points, CrossLine line,
    const CrossChartScale& scale, double width, double height);

// The dashes along a polyline: `on` drawn, `off` skipped, from its start; each dash as its
// points.
std::vector<std::vector<std::pair<double, double>>> dashesAlong(
    const std::vector<std::pair<double, double>>& piece, double on, double off);

}  // namespace veltaro::ema_sma_scanner
