#pragma once

// What the EMA chart draws, worked out without a display: the complete candles it keeps, the
// two exponential moving averages computed from their closes, and the geometry of one frame of
// the draw-in (price range, positions, each candle's reveal, the grid values and labels, the
// cross marker's bar and fade).

#include <optional>
#include <string>
#include <vector>

#include "app/features/charts/models/ohlc.h"

namespace veltaro::ema_scanner {

// The chart needs this many complete candles; with fewer it says it is not available.
inline constexpr std::size_t kEmaChartMinBars = 3;

// The points with open, high, low and close, in their order.
std::vector<OhlcPoint> completeBars(const std::vector<OhlcPoint>& points);

// One entry per value: none before index n - 1, the plain mean of the first n values there, then
// value * a + previous * (1 - a) with a = 2 / (n + 1). All none with fewer than n values.
std::vector<std::optional<double>> emaValues(const std::vector<double>& values, int n);

struct EmaChartFrame {
  double plotWidth = 0;   // the width less the 44 px label gutter
  double plotHeight = 0;  // the height less 12 above and 16 below
  double lo = 0;          // the drawn range's bottom (headroom included)
  double span = 1;        // the drawn range's height
  double slot = 0;        // one bar's horizontal slot
  double bodyWidth = 0;
  std::vector<std::optional<double>> fast;  // EMA 9 per bar
  std::vector<std::optional<double>> slow;  // EMA 30 per bar

  // Nothing is drawn with fewer than 2 bars or a plot without size.
  bool drawable() const { return plotWidth > 0 && plotHeight > 0 && fast.size() >= 2; }
  double x(std::size_t i) const { return static_cast<double>(i) * slot + slot / 2; }
  double y(double v) const { return plotHeight * (1 - (v - lo) / span) + 12; }
  // The four grid lines' values, bottom up.
  std::vector<double> gridValues() const;
  // How far candle i has grown at `progress` (0 = not drawn, 1 = whole); every candle is whole
  // at progress 1.
  double reveal(std::size_t i, double progress) const;

  static EmaChartFrame of(const std::vector<OhlcPoint>& bars, double width, double height,
                          int fastPeriod = 9, int slowPeriod = 30);
};

// A grid value as labelled: no decimals from 1000 up, one decimal below.
std::string emaGridLabel(double value);

// The bar of the cross marker: the first bar on the cross day where both averages exist; none
// otherwise.
std::optional<std::size_t> emaCrossBar(const std::vector<OhlcPoint>& bars,
                                       const EmaChartFrame& frame, std::optional<Day> crossDate);
// The marker's fade at `progress`: 0 until 0.55, 1 at the end.
double emaMarkerAlpha(double progress);

}  // namespace veltaro::ema_scanner
