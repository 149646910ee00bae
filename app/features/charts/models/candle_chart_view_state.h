#pragma once

// What the interactive candle chart keeps between gestures and rebuilds: the series it shows,
// its window, the selected bar and the gesture in progress. Every gesture and control of the
// chart is one call here, so the chart's behaviour is testable without a display.

#include <optional>
#include <string>

#include "app/features/charts/models/candle_viewport.h"

namespace veltaro {

// What the zoom controls under a chart show.
struct CandleChartControlsState {
  int visible = 0;
  int total = 0;
  bool zoomInEnabled = false;   // more than 12 bars visible
  bool zoomOutEnabled = false;  // the window does not cover every bar
  bool fitAllEnabled() const { return zoomOutEnabled; }
  // "64 / 300 bars".
  std::string text() const;
  bool operator==(const CandleChartControlsState&) const = default;
};

class CandleChartViewState {
 public:
  // The buttons zoom by this factor about the window's centre.
  static constexpr double kZoomStep = 1.4;

  CandleChartViewState() = default;
  // The newest `initialBars` bars in view (at least 12).
  CandleChartViewState(CandleSeries series, int initialBars);

  const CandleSeries& series() const { return series_; }
  int total() const { return static_cast<int>(series_.candles.size()); }
  int initialBars() const { return initialBars_; }
  // The window as stored, and as drawn (clamped to the series).
  const CandleViewport& viewport() const { return viewport_; }
  CandleViewport shown() const { return viewport_.clamped(total()); }
  std::optional<int> selected() const { return selected_; }
  bool longPressActive() const { return longPressActive_; }
  double plotWidth() const { return plotWidth_; }
  CandleChartControlsState controls() const;

  // The chart area was laid out `width` wide (the price gutter included).
  void layout(double width);

  // The caller hands in a new series (grown by live prices or replaced): a selection beyond it
  // is cleared; another stock or timeframe starts over at the newest bars; a series that grew
  // while the window showed its last bar keeps showing the last bar; a reload of the same stock
  // and timeframe keeps the window and the selection.
  void configure(CandleSeries next);
  // The bars "Reset zoom" (and another stock or timeframe) starts with from now on.
  void setInitialBars(int initialBars);

  // Proposes a window; false when it is the one shown already. A selection outside the new
  // window is cleared.
  bool setViewport(CandleViewport proposed);
  bool zoomIn();
  bool zoomOut();
  // Fit all and reset zoom also clear the selection.
  void fitAll();
  void resetZoom();

  // Gestures, with x in the chart area's pixels. Each returns whether anything changed.
  // A tap toggles the bar under it.
  bool tapDown(double x);
  // A long press selects the bar under the pointer and follows it until it ends.
  bool longPressStart(double x);
  bool longPressMove(double x);
  void longPressEnd();
  // A pinch or drag: `pointers` touching, `scale` since the gesture began, the focal point's x
  // and its movement since the last update. Ignored while a long press runs.
  void scaleStart();
  bool scaleUpdate(int pointers, double scale, double focalX, double focalDx);
  void scaleEnd();

 private:
  bool followPoint(double x);
  std::optional<int> barAt(double x) const;

  CandleSeries series_;
  int initialBars_ = CandleViewport::kMinBars;
  CandleViewport viewport_;
  std::optional<int> selected_;
  std::optional<CandleViewport> scaleStart_;
  double panRemainder_ = 0;
  bool longPressActive_ = false;
  double width_ = 0;
  double plotWidth_ = 1;
};

}  // namespace veltaro
