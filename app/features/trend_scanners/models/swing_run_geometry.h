#pragma once

// Where the strong-trend charts put things, as plain functions of the size and the data: the
// run preview (the run of highs over the run of lows on one time axis) and the labelled candle
// chart (candles appearing left to right, then the swing path, the last swing levels, a tagged
// marker on every swing, and the date and scale labels).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/features/charts/models/ohlc.h"
#include "app/features/trend_scanners/models/strong_trend_models.h"

namespace veltaro::strong_trend {

struct ChartPoint {
  double x = 0;
  double y = 0;
  bool operator==(const ChartPoint&) const = default;
};

// One run of the preview: its points in list order and how many of them are drawn.
struct PreviewLeg {
  bool high = false;
  std::vector<ChartPoint> points;
  std::size_t shown = 0;
  double dotRadius = 0;
};

// The legs to draw, the lows first; none when both runs are empty or no pivot date parses. A
// pivot whose date does not parse sits at x = 0.
std::vector<PreviewLeg> runPreviewLegs(const std::vector<StrongPivot>& highs,
                                       const std::vector<StrongPivot>& lows, double width,
                                       double height, double progress);

// The candle chart's plot: margins, price scale and the bars' places.
struct CandleRunScale {
  double top = 14;
  double plotWidth = 0;
  double plotHeight = 0;
  double lo = 0;
  double hi = 1;
  std::size_t count = 0;

  bool drawable() const { return plotWidth > 0 && plotHeight > 0 && count > 0; }
  double y(double price) const { return top + plotHeight * (1 - (price - lo) / (hi - lo)); }
  double x(std::size_t i) const {
    return count < 2 ? 0 : plotWidth * static_cast<double>(i) / static_cast<double>(count - 1);
  }
  // 60 % of a bar's share of the width, 1.5 to 9.
  double bodyWidth() const;
};

// The complete bars (open, high, low and close all present).
std::vector<OhlcPoint> completeBars(const std::vector<OhlcPoint>& points);
CandleRunScale candleRunScale(const std::vector<OhlcPoint>& bars, double width, double height);
// The bars drawn at animation time t: ceil(n × t), 1 to n.
std::size_t candlesShown(std::size_t count, double t);
// Whether the swing path, levels, markers and labels show at time t.
inline bool overlaysShown(double t) {
  return t >= 0.55;
}
// The bar nearest a swing's date (the earliest on a tie); none when the date does not parse or
// there are no bars.
std::optional<std::size_t> barIndexOf(const std::vector<OhlcPoint>& bars, const std::string& date);

struct SwingMarker {
  SwingLabel swing;
  ChartPoint at;
};
// The swings of the row that map to a bar, in sequence order.
std::vector<SwingMarker> swingMarkers(const std::vector<OhlcPoint>& bars, const StrongRow& row,
                                      const CandleRunScale& scale);
// The swing path is drawn only through more than three mapped swings.
inline bool drawsSwingPath(std::size_t markers) {
  return markers > 3;
}
// A marker's tag: centred on the marker, kept between 0 and W − text width; above the highs
// (top at y − 16), below the lows (top at y + 8).
ChartPoint tagOrigin(const SwingMarker& marker, double textWidth, double plotWidth);
// The dash starts of a dotted level line: every 9 px from 0 while left of W.
std::vector<double> levelDashStarts(double plotWidth);
// The scale labels' short price: "250k" from 100,000, "2,500" from 1,000, "512" from 100, else
// one decimal.
std::string shortPrice(double value);

}  // namespace veltaro::strong_trend
