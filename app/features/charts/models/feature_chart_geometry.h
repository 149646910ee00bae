#pragma once

// The mappings of one frame of the feature candle chart: the price range (candles widened by the
// overlay, at most 0.4 of the candles' range each side, then padded by 8%), price to y, candle
// to x, and calendar days to (fractional) candle positions.

#include <optional>
#include <vector>

#include "app/features/charts/models/feature_overlay.h"

namespace veltaro {

struct FeatureChartGeometry {
  static constexpr double kAxisWidth = 48;
  static constexpr double kTop = 12;
  static constexpr double kBottom = 16;

  // The candles with open, high, low and close, oldest first.
  const std::vector<OhlcPoint>* candles = nullptr;
  double width = 0, height = 0;
  double min = 0, max = 1, span = 1;

  FeatureChartGeometry(const std::vector<OhlcPoint>& complete, const FeatureChartOverlay& overlay,
                       double width, double height);

  double plotWidth() const { return width - kAxisWidth; }
  double plotHeight() const { return height - kTop - kBottom; }
  bool drawable() const { return !candles->empty() && plotWidth() > 0 && plotHeight() > 0; }
  double slot() const { return candles->empty() ? 0 : plotWidth() / candles->size(); }
  double bodyWidth() const;

  double yOf(double price) const;
  double yClamp(double price) const;
  double xOf(int index) const { return slot() * index + slot() / 2; }
  double xOfFractional(double f) const { return slot() * f + slot() / 2; }
  std::optional<int> indexOfDate(Day day) const;
  std::optional<double> fractionalIndexOfDate(Day day) const;
};

// The points of a series that have open, high, low and close.
std::vector<OhlcPoint> completeCandles(const OhlcSeries& series);

// How far candle `index` of `count` has grown at `progress` (0 … 1): candles start from left to
// right and every candle is full at progress 1.
double candleReveal(int index, int count, double progress);

// The markers' appearance: 0 until progress 0.55, then up to 1 at progress 1.
double markerAppear(double progress);

}  // namespace veltaro
