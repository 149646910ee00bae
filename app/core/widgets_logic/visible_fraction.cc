/*
 * Reduces the views to their common part, intersects the widget with it, and divides that overlap
 * by the largest area that could show at once.
 */
#include "app/core/widgets_logic/visible_fraction.h"

#include <algorithm>

namespace veltaro {

namespace {

SeenRect intersectSeen(const SeenRect& a, const SeenRect& b) {
  const double left = std::max(a.x, b.x);
  const double top = std::max(a.y, b.y);
  const double right = std::min(a.x + a.width, b.x + b.width);
  const double bottom = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that do not meet get size 0; two negative sizes would otherwise multiply into a
  // positive area.
  return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

}  // namespace

double visibleFraction(const SeenRect& widget, const std::vector<SeenRect>& views) {
  if (widget.width <= 0 || widget.height <= 0 || views.empty()) return 0;
  SeenRect view = views.front();
  for (const SeenRect& v : views) view = intersectSeen(view, v);
  if (view.width <= 0 || view.height <= 0) return 0;
  const SeenRect seen = intersectSeen(widget, view);
  // A 100x400 widget filling a 100x200 view gives 20000 / 20000 = 1. The checks above keep this
  // divisor above zero.
  const double whole = std::min(widget.width, view.width) * std::min(widget.height, view.height);
  return std::clamp(seen.width * seen.height / whole, 0.0, 1.0);
}

}  // namespace veltaro
