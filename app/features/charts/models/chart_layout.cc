/*
 * Divides the chart box into plot, axes and sub-panel, and converts between candles, prices and
 * pixels inside it. The controller holds the lasting state, a centre index and a zoom, and derives
 * the visible window from them on request. computeChartLayout reads that window, measures the
 * prices in it and fills a ChartLayout, whose rectangles and conversions are recomputed from its
 * fields at each call. crosshairAt uses the inverse conversions to turn a pointer back into a
 * candle and a price.
 */
#include "app/features/charts/models/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltaro {

ChartRect ChartLayout::plotRect() const {
  // The gap counts only together with a sub-panel. For a height of 400, a panel of 112, a gap of 8
  // and a date strip of 24, the plot ends at 256, the panel spans 264 to 376 and the dates fill
  // the rest.
  const double reserve = subPanelHeight > 0 ? subPanelHeight + subPanelGap : 0;
  return {0, 0, std::max(0.0, width - priceAxisWidth),
          std::max(0.0, height - dateAxisHeight - reserve)};
}

ChartRect ChartLayout::priceAxisRect() const {
  const ChartRect p = plotRect();
  return {p.right(), 0, priceAxisWidth, p.height};
}

ChartRect ChartLayout::dateAxisRect() const {
  const ChartRect p = plotRect();
  // The strip takes the full width, so it also runs under the price axis column.
  if (subPanelHeight <= 0) return {0, p.bottom(), width, dateAxisHeight};
  return {0, subPanelRect().bottom(), width, dateAxisHeight};
}

ChartRect ChartLayout::subPanelRect() const {
  if (subPanelHeight <= 0) return {};
  const ChartRect p = plotRect();
  return {0, p.bottom() + subPanelGap, std::max(0.0, width - priceAxisWidth), subPanelHeight};
}

ChartRect ChartLayout::subPanelAxisRect() const {
  if (subPanelHeight <= 0) return {};
  const ChartRect s = subPanelRect();
  return {s.right(), s.top, priceAxisWidth, s.height};
}

double ChartLayout::candleSlotWidth() const {
  return empty() ? 0 : plotRect().width / visibleCount();
}

double ChartLayout::candleBodyWidth() const {
  return std::max(1.0, candleSlotWidth() * 0.62);
}

double ChartLayout::xCenterForIndex(int index) const {
  // The half slot puts x at the candle's middle: with start 10 and slots 8 wide, index 12 is at
  // 20.
  return plotRect().left + (index - startIndex + 0.5) * candleSlotWidth();
}

double ChartLayout::yForPrice(double price) const {
  const ChartRect p = plotRect();
  const double range = std::fabs(maxPrice - minPrice);
  if (range == 0) return p.top + p.height / 2;
  return p.bottom() - (price - minPrice) / range * p.height;
}

// Inverse of yForPrice. A y outside the plot extrapolates; a flat range or a plot without height
// gives minPrice instead of dividing by zero.
double ChartLayout::priceForY(double y) const {
  const ChartRect p = plotRect();
  const double range = std::fabs(maxPrice - minPrice);
  if (range == 0 || p.height == 0) return minPrice;
  return minPrice + (p.bottom() - y) / p.height * range;
}

double ChartLayout::indexForX(double x) const {
  const double slot = candleSlotWidth();
  if (slot <= 0) return startIndex;
  // Undoes xCenterForIndex, so a candle's centre gives its whole index and the slot's edges lie
  // half an index to either side.
  return startIndex + (x - plotRect().left) / slot - 0.5;
}

std::optional<Crosshair> crosshairAt(const ChartLayout& l, double x, double y) {
  if (!rectContains(l.plotRect(), x, y)) return std::nullopt;
  // At the plot's left edge the index is half below startIndex and may round to the candle before
  // it, so the result is clamped. The inner max keeps the bounds in order when endIndex is below
  // startIndex.
  return Crosshair{std::clamp(static_cast<int>(std::lround(l.indexForX(x))), l.startIndex,
                              std::max(l.startIndex, l.endIndex)),
                   l.priceForY(y)};
}

void ChartViewportController::setPointCount(int n) {
  if (n == pointCount_) return;
  pointCount_ = n;
  // The centre stays on its index when points are added and moves only if it now lies beyond the
  // last one.
  centerIndex_ = std::clamp(centerIndex_, 0.0, maxCenter());
  changed();
}

VisibleWindow ChartViewportController::visibleWindow(double plotWidth) const {
  if (pointCount_ < 1 || plotWidth <= 1) return {0, 0, 0};
  // The zoom sets how many candles are wanted, from 12 to 220: 300 points at zoom 2 give 150. The
  // plot width does not affect the number.
  const int visible = static_cast<int>(std::round(std::clamp(pointCount_ / zoom_, 12.0, 220.0)));
  int start = std::max(0, static_cast<int>(std::floor(centerIndex_ - visible / 2.0)));
  int end = start + visible - 1;
  if (end > pointCount_ - 1) {
    end = pointCount_ - 1;
    // Near the right end the window slides back to stay full: 150 candles centred on 299 of 300
    // points become 150..299. With fewer points than wanted, it starts at 0 and shows them all.
    start = std::max(pointCount_ - visible, 0);
  }
  return {start, end, end - start + 1};
}

void ChartViewportController::panBySlots(double slots) {
  if (slots == 0) return;
  centerIndex_ = std::clamp(centerIndex_ + slots, 0.0, maxCenter());
  changed();
}

void ChartViewportController::zoomBy(double factor, std::optional<double> focalIndex) {
  if (factor <= 0) return;
  const double newZoom = std::clamp(zoom_ * factor, 0.4, 12.0);
  if (newZoom == zoom_) return;
  const double focal = focalIndex.value_or(centerIndex_);
  // Keeps the focal candle at the same share of the view. Zooming from 1 to 2 with centre 100 and
  // focus 140 moves the centre to 120, halving the distance as the window halves. This needs the
  // old zoom_, so it comes before the assignment.
  centerIndex_ =
      std::clamp(centerIndex_ + (focal - centerIndex_) * (1 - zoom_ / newZoom), 0.0, maxCenter());
  zoom_ = newZoom;
  changed();
}

ChartLayout computeChartLayout(double width, double height, const ChartViewportController& vp,
                               const std::vector<OhlcPoint>& candles,
                               const std::vector<EmaSeriesPoint>* emaPoints, bool subPanel,
                               double axisWidth, double dateHeight, double gap) {
  ChartLayout l;
  l.width = width;
  l.height = height;
  l.priceAxisWidth = axisWidth;
  l.dateAxisHeight = dateHeight;
  l.subPanelHeight = subPanel ? 0.28 * height : 0;
  l.subPanelGap = subPanel ? gap : 0;
  const VisibleWindow w = vp.visibleWindow(std::max(width - axisWidth, 1.0));
  l.startIndex = w.start;
  l.endIndex = w.end;
  double hi = -std::numeric_limits<double>::infinity();
  double lo = std::numeric_limits<double>::infinity();
  auto take = [&](const std::optional<double>& v) {
    if (!v) return;
    hi = std::max(hi, *v);
    lo = std::min(lo, *v);
  };
  const int n = static_cast<int>(candles.size());
  for (int i = w.start; i <= w.end; ++i) {
    // The controller's point count is set separately from this vector, so the window may reach
    // past the candles.
    if (i < 0 || i >= n) continue;
    if (candles[i].high) hi = std::max(hi, *candles[i].high);
    if (candles[i].low) lo = std::min(lo, *candles[i].low);
    if (emaPoints && i < static_cast<int>(emaPoints->size())) {
      take((*emaPoints)[i].fast);
      take((*emaPoints)[i].slow);
    }
  }
  // Both stay infinite when no visible price was found; 0 to 1 then gives the conversions a usable
  // range.
  if (!std::isfinite(hi) || !std::isfinite(lo)) {
    hi = 1;
    lo = 0;
  }
  const double pad = std::fabs(hi - lo) * 0.04;
  l.minPrice = lo - pad;
  l.maxPrice = hi + pad;
  return l;
}

}  // namespace veltaro
