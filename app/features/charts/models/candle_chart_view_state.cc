/*
 * Keeps a candle chart's window, selected bar and running gesture consistent while the series, the
 * layout and the user's input change. Buttons, pinches and drags all propose a window to
 * setViewport, which clamps it, reports whether it changed and drops a selection that left the
 * view. Taps and long presses turn an x position into a bar index using the width given to layout,
 * so layout has to run before gestures are handled.
 */
#include "app/features/charts/models/candle_chart_view_state.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

std::string CandleChartControlsState::text() const {
  return std::to_string(visible) + " / " + std::to_string(total) + " bars";
}

CandleChartViewState::CandleChartViewState(CandleSeries series, int initialBars)
    : series_(std::move(series)),
      initialBars_(initialBars),
      viewport_(CandleViewport::initial(total(), initialBars)) {}

CandleChartControlsState CandleChartViewState::controls() const {
  const CandleViewport v = shown();
  return {v.count, total(), v.count > CandleViewport::kMinBars, !v.coversAll(total())};
}

// Leaves the current window alone; the value is read at the next resetZoom or configure.
void CandleChartViewState::setInitialBars(int initialBars) {
  initialBars_ = initialBars;
}

void CandleChartViewState::layout(double width) {
  width_ = width;
  // The floor of 1 keeps the divisions by plotWidth_ in scaleUpdate defined when the area is
  // narrower than the gutter.
  plotWidth_ = std::max(1.0, width - CandleChartGeometry::kGutter);
}

void CandleChartViewState::configure(CandleSeries next) {
  if (selected_ && *selected_ >= static_cast<int>(next.candles.size())) selected_.reset();
  // The label stands for the timeframe here. A bar index means nothing in another stock's or
  // timeframe's bars, even when it is in range.
  if (next.label != series_.label || next.symbol != series_.symbol) selected_.reset();
  // Bars arriving after an empty series start at the newest `initialBars`, as a first series
  // does, not at the minimum window that following the (empty) right edge would give.
  viewport_ = series_.isEmpty()
                  ? CandleViewport::initial(static_cast<int>(next.candles.size()), initialBars_)
                  : viewportForNewSeries(viewport_, series_, next, initialBars_);
  // The old series is needed above to work out the window, so it is replaced only now; shown()
  // below then clamps against the new total.
  series_ = std::move(next);
  const CandleViewport v = shown();
  if (selected_ && (*selected_ < v.start || *selected_ >= v.start + v.count)) selected_.reset();
}

bool CandleChartViewState::setViewport(CandleViewport proposed) {
  const CandleViewport next = proposed.clamped(total());
  if (next == viewport_) return false;
  viewport_ = next;
  if (selected_ && (*selected_ < next.start || *selected_ >= next.start + next.count)) {
    selected_.reset();
  }
  return true;
}

bool CandleChartViewState::zoomIn() {
  return setViewport(viewport_.zoomed(total(), kZoomStep, 0.5));
}

bool CandleChartViewState::zoomOut() {
  return setViewport(viewport_.zoomed(total(), 1 / kZoomStep, 0.5));
}

void CandleChartViewState::fitAll() {
  setViewport(CandleViewport::all(total()));
  // Cleared separately because setViewport returns early when the window is unchanged and keeps a
  // selection that is still in view.
  selected_.reset();
}

void CandleChartViewState::resetZoom() {
  setViewport(CandleViewport::initial(total(), initialBars_));
  selected_.reset();
}

std::optional<int> CandleChartViewState::barAt(double x) const {
  return candleIndexAt(x, width_, viewport_, total());
}

bool CandleChartViewState::tapDown(double x) {
  const auto at = barAt(x);
  if (!at) return false;
  if (selected_ == at) {
    selected_.reset();
  } else {
    selected_ = at;
  }
  return true;
}

// Unlike tapDown, staying on the selected bar changes nothing, so small movements within one bar
// do not toggle the selection.
bool CandleChartViewState::followPoint(double x) {
  const auto at = barAt(x);
  if (!at || selected_ == at) return false;
  selected_ = at;
  return true;
}

bool CandleChartViewState::longPressStart(double x) {
  longPressActive_ = true;
  return followPoint(x);
}

bool CandleChartViewState::longPressMove(double x) {
  return followPoint(x);
}

void CandleChartViewState::longPressEnd() {
  longPressActive_ = false;
}

void CandleChartViewState::scaleStart() {
  scaleStart_ = shown();
  panRemainder_ = 0;
}

bool CandleChartViewState::scaleUpdate(int pointers, double scale, double focalX, double focalDx) {
  if (longPressActive_) return false;
  if (pointers >= 2 && scale != 1) {
    // The scale counts from the start of the gesture, so it is applied to the window saved then.
    // Applying it to the current window would compound the zoom with each update.
    const CandleViewport from = scaleStart_.value_or(viewport_);
    const double anchor = std::clamp(focalX / plotWidth_, 0.0, 1.0);
    return setViewport(from.zoomed(total(), scale, anchor));
  }
  // Dragging to the right moves to earlier bars; part of a bar waits for the rest.
  panRemainder_ += -focalDx / (plotWidth_ / std::max(viewport_.count, 1));
  // Truncation rounds toward zero, so both directions behave alike. With 5 pixels per bar, a 12
  // pixel drag to the right gives -2.4: the window moves two bars earlier and -0.4 is kept for the
  // next update.
  const double whole = std::trunc(panRemainder_);
  if (whole == 0) return false;
  panRemainder_ -= whole;
  return setViewport(viewport_.panned(static_cast<int>(whole), total()));
}

void CandleChartViewState::scaleEnd() {
  scaleStart_.reset();
}

}  // namespace veltaro
