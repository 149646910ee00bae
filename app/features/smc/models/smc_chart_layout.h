#pragma once

// Where the smart-money candle chart puts everything, for a canvas size and a draw progress
// (0 to 1): the price scale and its four grid lines, the overlay's bands and lines with their
// tags, the candles as far as the reveal has grown them, the swing zig-zag up to its drawn length
// and the event markers. The painter only strokes and fills what this gives.

#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/charts/models/ohlc.h"
#include "app/features/smc/models/smc_overlay.h"

namespace veltaro {

struct SmcChartXY {
  double x = 0;
  double y = 0;
};

struct SmcChartTag {
  SmcChartXY at;  // the text's top-left corner
  std::string text;
  Color color;
};

struct SmcChartGridLine {
  double y = 0;
  double price = 0;
  std::string label;  // drawn at x = plotWidth + 4, centred on y
};

struct SmcChartBand {
  double top = 0;
  double bottom = 0;
  Color color;
  double fillOpacity = 0;
  double edgeOpacity = 0;
  std::optional<SmcChartTag> tag;
};

struct SmcChartLevel {
  double y = 0;
  Color color;
  double opacity = 0;
  double width = 1;
  bool dashed = false;
  std::optional<SmcChartTag> tag;
};

struct SmcChartCandle {
  double x = 0;  // centre
  double wickTop = 0;
  double wickBottom = 0;
  double bodyTop = 0;
  double bodyBottom = 0;
  double bodyWidth = 0;
  bool up = true;
};

struct SmcChartMark {
  SmcChartXY apex;
  SmcChartXY baseLeft;
  SmcChartXY baseRight;
  SmcChartXY centre;
  double ringRadius = 0;
  double opacity = 0;  // the triangle's; the ring is drawn opaque
  Color color;
};

struct SmcChartLayout {
  bool empty = true;  // nothing at all to draw
  double plotWidth = 0;
  double plotTop = 10;
  double plotHeight = 0;
  double minPrice = 0;
  double maxPrice = 0;
  std::vector<SmcChartGridLine> grid;
  std::vector<SmcChartBand> bands;
  std::vector<SmcChartLevel> levels;
  std::vector<SmcChartCandle> candles;  // only those the reveal has started
  // The zig-zag as far as it is drawn, and the dots at every placed point.
  std::vector<SmcChartXY> zigZagPath;
  std::vector<SmcChartXY> zigZagDots;
  double dotOpacity = 0;
  std::vector<SmcChartMark> marks;
  double progress = 0;
};

inline constexpr double kSmcChartAxisWidth = 46;
inline constexpr double kSmcChartTopGap = 10;
inline constexpr double kSmcChartBottomGap = 14;

// The bars with open, high, low and close, in order.
std::vector<OhlcPoint> smcCompleteBars(const OhlcSeries& series);

SmcChartLayout smcChartLayout(const std::vector<OhlcPoint>& candles, const SmcChartOverlay& overlay,
                              double progress, double width, double height);

// How far candle `index` of `count` has grown at `progress`: it starts once 1.25 x progress
// passes index / count and is whole at progress 1.
double smcCandleReveal(std::size_t index, std::size_t count, double progress);

}  // namespace veltaro
