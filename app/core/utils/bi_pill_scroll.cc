/*
 * Decides whether a pill row has to scroll to show the selected pill with part of its neighbours,
 * and how far. The left edge is tested first, and the right edge only if the left is in view.
 */
#include "app/core/utils/bi_pill_scroll.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

double pillPeekPast(const std::vector<PillRect>& rects, int index, int direction) {
  const int n = index + direction;
  // No neighbour to show on this side, so the plain margin is enough.
  if (n < 0 || n >= static_cast<int>(rects.size()) || rects[n].isZero()) return 16;
  // A neighbour 100 wide gives 16 + 45 = 61; one 200 wide reaches the cap and gives 80.
  return 16 + std::clamp(rects[n].width() * 0.45, 0.0, 64.0);
}

std::optional<double> pillScrollTarget(const std::vector<PillRect>& rects, int selected,
                                       double offset, double viewport, double maxExtent) {
  const int count = static_cast<int>(rects.size());
  if (selected < 0 || selected >= count || rects[selected].isZero()) return std::nullopt;
  const PillRect& r = rects[selected];
  double target;
  const double leftPeek = pillPeekPast(rects, selected, -1);
  if (r.left < offset + leftPeek) {
    target = selected == 0 ? 0 : std::clamp(r.left - leftPeek, 0.0, std::max(0.0, maxExtent));
  } else {
    const double rightPeek = pillPeekPast(rects, selected, +1);
    if (!(r.right > offset + viewport - rightPeek)) return std::nullopt;
    target = selected == count - 1
                 ? maxExtent
                 : std::clamp(r.right - viewport + rightPeek, 0.0, std::max(0.0, maxExtent));
  }
  // A move of under half a pixel is not worth a scroll.
  if (std::abs(target - offset) < 0.5) return std::nullopt;
  return target;
}

}  // namespace veltaro
