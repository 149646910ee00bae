#pragma once

// The visible window of a candle chart and the geometry of one paint, without a display: where
// each bar goes, and which bars share a pixel column when more are in view than pixels.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/widgets_logic/line_chart_geometry.h"
#include "app/features/charts/models/candle.h"

namespace veltaro {

// `count` bars from `start`. Every operation gives a new window clamped to the series.
struct CandleViewport {
  static constexpr int kMinBars = 12;
  int start = 0;
  int count = 0;

  static CandleViewport initial(int total, int initialBars);
  static CandleViewport all(int total);
  CandleViewport clamped(int total) const;
  // factor > 1 shows fewer bars; `anchor` (0 left edge .. 1 right edge) stays under the pointer.
  CandleViewport zoomed(int total, double factor, double anchor) const;
  CandleViewport panned(int delta, int total) const;
  CandleViewport followingRightEdge(int total) const;
  bool coversAll(int total) const { return start <= 0 && start + count >= total; }
  std::string toString() const;
  bool operator==(const CandleViewport&) const = default;
};

// The window after the chart is handed a new series: another stock or timeframe starts over at
// the newest bars, the same number of bars keeps the window, a grown series follows the right
// edge when the window showed the last bar, otherwise the window stays (clamped).
CandleViewport viewportForNewSeries(const CandleViewport& current, const CandleSeries& previous,
                                    const CandleSeries& next, int initialBars);

// The bar under a pointer x, for a chart `width` wide (the price gutter on the right excluded).
std::optional<int> candleIndexAt(double x, double width, const CandleViewport& viewport, int total);

// The mapping between bars, prices and pixels of one paint.
struct CandleChartGeometry {
  static constexpr double kGutter = 52;
  static constexpr double kTopInset = 10;
  static constexpr double kAxisBand = 18;
  static constexpr double kVolumeShare = 0.26;
  static constexpr double kVolumeGap = 6;

  int startIndex = 0;
  double slotWidth = 0;
  double plotWidth = 0;
  double priceTop = kTopInset;
  double priceBottom = 0;
  double minPrice = 0;
  double maxPrice = 0;
  // The volume strip (zero high without volume).
  double volumeTop = 0;
  double volumeHeight = 0;

  double xOf(int index) const { return (index - startIndex) * slotWidth + slotWidth / 2; }
  // The price area: (0, priceTop) to (plotWidth, priceBottom).
  ChartRect priceRect() const { return {0, priceTop, plotWidth, priceBottom - priceTop}; }
  double yOf(double price) const;
  double bodyWidth() const;
};

// The layout of the visible bars in a width x height area; none when nothing can be drawn.
// `pinned` prices (finite and above 0) widen the price range so that they stay in view.
std::optional<CandleChartGeometry> candleGeometry(const std::vector<Candle>& bars,
                                                  const CandleViewport& viewport, bool showVolume,
                                                  double width, double height,
                                                  const std::vector<double>& pinned = {});

// What one paint draws for the visible bars. While each bar has a pixel or more, a column is
// one bar at its own place. With more bars in view than the plot has whole pixels, consecutive
// bars share a one-pixel column: the open of its first bar, the close of its last, the highest
// high and lowest low among them and their volumes summed, so the wide view keeps every
// extreme while drawing no more than the plot can show.
struct CandleColumn {
  // The absolute indexes of its first and last bar.
  int first = 0;
  int last = 0;
  // Its centre on the plot.
  double x = 0;
  // What it draws: the first bar's time, the group's prices and volume; live when one of its
  // bars is.
  Candle bar;
};

struct CandleColumns {
  // The width each column takes (the geometry's slot while every column is one bar).
  double slotWidth = 0;
  std::vector<CandleColumn> columns;

  // A body as wide as the geometry gives a bar of that slot.
  double bodyWidth() const;
};

// The columns of the bars `g` lays out, up to `to` (exclusive; clamped to the series).
CandleColumns candleColumns(const std::vector<Candle>& bars, const CandleChartGeometry& g, int to);

// Every `candleAxisStep(visible)`-th visible bar gets a time label.
int candleAxisStep(int visible);
// The left edge of a time label centred on `x`, kept inside the plot (0 when it is wider).
double candleAxisLabelLeft(double x, double labelWidth, double plotWidth);
// Whether the axis writes months ("MMM yy"): two or more bars over more than 400 whole days.
bool candleAxisLongSpan(CandleTime first, CandleTime last, int visible);
// The readout box's left edge: at the right of the plot for a bar in its left half, else at the
// left.
double candleReadoutLeft(double barX, double plotWidth, double boxWidth);

// Prices on the grid and in the readout: no decimals from 1000, one from 100, else two.
std::string candlePriceText(double price);
// Volume in short form: 1.23Cr, 2.50L, 4.5K, 999.
std::string candleVolumeText(double volume);
// The time-axis label formats (h: hour 1-12, mm: minutes, a: AM/PM, MMM: month, yy: year, d: day).
inline constexpr const char* kCandleIntradayLabel = "h:mm a";
inline constexpr const char* kCandleMonthLabel = "MMM yy";
inline constexpr const char* kCandleDayLabel = "MMM d";

// A bar's time on Nepal's clock in one of the patterns above (also "EEE" weekday, "yyyy" year).
std::string candleTimeText(CandleTime time, std::string_view pattern);
// Axis label of a bar: `kCandleIntradayLabel` on intraday charts, `kCandleMonthLabel` when the
// visible span is over 400 days, else `kCandleDayLabel`.
std::string candleAxisLabel(CandleTime time, bool intraday, bool longSpan);
// The first readout line: "MMM d, h:mm a" intraday, else "EEE, MMM d, yyyy".
std::string candleReadoutTime(CandleTime time, bool intraday);
// The readout lines of a bar, followed by the `notes` an overlay adds for it.
std::vector<std::string> candleReadout(const Candle& bar, bool intraday, bool showVolume,
                                       const std::vector<std::string>& notes = {});

}  // namespace veltaro
