#pragma once

// The geometry one frame of the indicator chart shares between its painters: where the price
// plot, the axis column, the date strip and the sub-panel lie, which candles are visible, the
// price range, and the conversions between candle index and x and between price and y. Also the
// viewport in candle units that the view keeps between frames.

#include <functional>
#include <optional>
#include <vector>

#include "app/core/widgets_logic/line_chart_geometry.h"
#include "app/features/charts/models/ohlc.h"

namespace veltaro {

// Whether a point lies in the rectangle (its right and bottom edges excluded).
inline bool rectContains(const ChartRect& r, double x, double y) {
  return x >= r.left && x < r.right() && y >= r.top && y < r.bottom();
}

struct ChartLayout {
  double width = 0, height = 0;
  double priceAxisWidth = 52;
  double dateAxisHeight = 24;
  double subPanelHeight = 0;
  double subPanelGap = 0;
  double minPrice = 0;
  double maxPrice = 1;
  int startIndex = 0;
  int endIndex = -1;

  int visibleCount() const { return endIndex - startIndex + 1; }
  bool empty() const { return visibleCount() <= 0; }
  ChartRect plotRect() const;
  ChartRect priceAxisRect() const;
  // The strip under the plot, or under the sub-panel when there is one.
  ChartRect dateAxisRect() const;
  ChartRect subPanelRect() const;
  ChartRect subPanelAxisRect() const;
  double candleSlotWidth() const;
  double candleBodyWidth() const;

  double xCenterForIndex(int index) const;
  double yForPrice(double price) const;
  double priceForY(double y) const;
  // A fractional index.
  double indexForX(double x) const;
};

// The crosshair for a pointer at (x, y): the nearest visible candle and the price under the
// pointer; none outside the price plot (the axes and the sub-panel).
struct Crosshair {
  int index = -1;
  double price = 0;
  bool operator==(const Crosshair&) const = default;
};
std::optional<Crosshair> crosshairAt(const ChartLayout& layout, double x, double y);

struct VisibleWindow {
  int start = 0, end = 0, count = 0;
  bool operator==(const VisibleWindow&) const = default;
};

// The viewport in candle units: the fractional index at the middle and the zoom. Every change
// tells the listener.
class ChartViewportController {
 public:
  explicit ChartViewportController(int pointCount)
      : pointCount_(pointCount), centerIndex_((pointCount - 1) / 2.0) {}

  int pointCount() const { return pointCount_; }
  double centerIndex() const { return centerIndex_; }
  double zoom() const { return zoom_; }

  void setPointCount(int n);
  VisibleWindow visibleWindow(double plotWidth) const;
  void panBySlots(double slots);
  void zoomBy(double factor, std::optional<double> focalIndex = std::nullopt);

  std::function<void()> onChanged;

 private:
  void changed() {
    if (onChanged) onChanged();
  }
  double maxCenter() const { return pointCount_ > 1 ? pointCount_ - 1.0 : 0.0; }
  int pointCount_;
  double centerIndex_;
  double zoom_ = 1.0;
};

// The layout of a box for the view's window and data: axis column `axisWidth` wide, date strip
// `dateHeight` high, a sub-panel (0.28 of the height, `gap` above it) when `subPanel`; the
// price range over the visible candles' highs and lows (and the EMA values, when given),
// padded by 4%.
ChartLayout computeChartLayout(double width, double height, const ChartViewportController& vp,
                               const std::vector<OhlcPoint>& candles,
                               const std::vector<EmaSeriesPoint>* emaPoints, bool subPanel,
                               double axisWidth = 52, double dateHeight = 24, double gap = 8);

}  // namespace veltaro
