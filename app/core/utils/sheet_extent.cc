/*
 * Tracks a dragged sheet's height as a fraction, splits each move between sheet and list, and
 * picks where a release settles. The constructor puts the bounds in order, which the later clamps
 * rely on.
 */
#include "app/core/utils/sheet_extent.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

SheetExtent::SheetExtent(SheetDrag drag, bool closable)
    : drag_(std::move(drag)), closable_(closable) {
  // Each bound is clamped against those already settled: a `max` of 0.5 with a `min` of 0.8 gives
  // 0.5 for both.
  drag_.max = std::clamp(drag_.max, 0.01, 1.0);
  drag_.min = std::clamp(drag_.min, 0.01, drag_.max);
  drag_.initial = std::clamp(drag_.initial, drag_.min, drag_.max);
  std::erase_if(drag_.snapSizes, [this](double s) { return s < drag_.min || s > drag_.max; });
  fraction_ = drag_.initial;
}

double SheetExtent::dragBy(double dy, double height, double scrolled) {
  if (!(height > 0) || dy == 0) return 0;
  if (dy < 0) {
    const double up = -dy;
    const double room = std::max(0.0, (drag_.max - fraction_) * height);
    // At 0.9 of 1000 pixels with a maximum of 1, moving up 150 grows the sheet by 100 and returns
    // 50 for the list.
    const double grow = std::min(up, room);
    fraction_ += grow / height;
    return up - grow;
  }
  const double back = std::min(dy, std::max(0.0, scrolled));
  const double rest = dy - back;
  const double floor = closable_ ? 0.0 : drag_.min;
  // The inner `min` stops a fraction already below the floor from jumping up to it on a downward
  // move.
  fraction_ = std::max(std::min(floor, fraction_), fraction_ - rest / height);
  return -back;
}

SheetExtent::Release SheetExtent::release() const {
  if (closable_ && fraction_ < drag_.min - drag_.closeMargin) return {.close = true};
  const double f = std::clamp(fraction_, drag_.min, drag_.max);
  if (!drag_.snap) return {.target = f};
  std::vector<double> points = drag_.snapSizes;
  points.push_back(drag_.min);
  points.push_back(drag_.max);
  double best = points.front();
  for (double p : points) {
    if (std::abs(p - f) < std::abs(best - f)) best = p;
  }
  return {.target = best};
}

void SheetExtent::setFraction(double f) {
  fraction_ = std::clamp(f, 0.0, drag_.max);
}

}  // namespace veltaro
