/*
 * Works out how large phone-layout sizes are drawn and which list rows need building. The scale
 * factor is computed from the window size by one function and held in a single process-wide value
 * that starts at 1.
 */
#include "app/core/layout/screen_layout.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

double screenScaleFactor(double width, double height) {
  if (isDesktopWidth(width)) return 1.0;
  // Written as !(x > 0) so that NaN is caught along with zero and negative sizes.
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
    return 1.0;
  }
  const bool landscape = width > height;
  const double designW = landscape ? 812 : 375;
  const double designH = landscape ? 375 : 812;
  const double s = std::min(width / designW, height / designH);
  // A 450 x 1000 window gives min(1.2, 1.23) = 1.2; a 320 wide one would give less than 1 and
  // stays at 1.
  return std::clamp(s, 1.0, 1.3);
}

namespace {
double& currentFactor() {
  static double f = 1.0;
  return f;
}
}  // namespace

double ScreenScale::factor() {
  return currentFactor();
}
void ScreenScale::set(double factor) {
  currentFactor() = std::isfinite(factor) && factor > 0 ? factor : 1.0;
}

RowRange visibleRows(double offset, double viewport, double rowHeight, std::size_t count,
                     std::size_t overscan) {
  if (count == 0 || !(rowHeight > 0) || !(viewport > 0)) return {};
  offset = std::max(0.0, offset);
  // Offset 100, viewport 200 and rows of 50 give rows 2 up to 6; an overscan of 1 widens that to 1
  // up to 7.
  const auto firstVisible = static_cast<std::size_t>(std::floor(offset / rowHeight));
  const auto endVisible = static_cast<std::size_t>(std::ceil((offset + viewport) / rowHeight));
  RowRange r;
  // The comparison comes before the subtraction because the unsigned difference would wrap near
  // the top of the list.
  r.first = std::min(count, firstVisible > overscan ? firstVisible - overscan : 0);
  r.last = std::min(count, endVisible + overscan);
  return r;
}

RowRange visibleRows(double offset, double viewport, const std::vector<int>& tops,
                     std::size_t overscan) {
  if (tops.size() < 2 || !(viewport > 0)) return {};
  const std::size_t count = tops.size() - 1;
  offset = std::max(0.0, offset);
  // The first row whose bottom lies below the offset, and the first whose top lies at or below
  // the viewport's end.
  const auto firstVisible = static_cast<std::size_t>(
      std::upper_bound(tops.begin() + 1, tops.end(), offset) - (tops.begin() + 1));
  const auto endVisible = static_cast<std::size_t>(
      std::lower_bound(tops.begin(), tops.end() - 1, offset + viewport) - tops.begin());
  RowRange r;
  r.first = std::min(count, firstVisible > overscan ? firstVisible - overscan : 0);
  // Keeps last from falling below first, which would make size() wrap.
  r.last = std::min(count, std::max(endVisible, r.first) + overscan);
  return r;
}

}  // namespace veltaro
