/*
 * Stateless arithmetic for a toggle thumb that may rest between two options and for a pill rail
 * that scrolls only as far as needed.
 */
#include "app/features/scanner_views/utils/selection_controls.h"
#include "app/core/theme/app_colors.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

namespace {}

Color slidingToggleColorAt(const std::vector<std::optional<Color>>& colors, double position) {
  if (colors.empty()) return kBrandGreen;
  const int last = static_cast<int>(colors.size()) - 1;
  // Position 1.25 blends options 1 and 2 with weight 0.25; beyond either end both indices meet on
  // the end option.
  const int lo = std::clamp(static_cast<int>(std::floor(position)), 0, last);
  const int hi = std::clamp(static_cast<int>(std::ceil(position)), 0, last);
  const Color a = colors[static_cast<std::size_t>(lo)].value_or(kBrandGreen);
  const Color b = colors[static_cast<std::size_t>(hi)].value_or(kBrandGreen);
  return a.mix(b, std::clamp(position - lo, 0.0, 1.0));
}

int slidingToggleActiveIndex(int selectedIndex, std::optional<double> position, int count) {
  const int index = position ? static_cast<int>(std::lround(*position)) : selectedIndex;
  return std::clamp(index, 0, std::max(0, count - 1));
}

std::optional<double> pillRailScrollTarget(double left, double width, double offset,
                                           double viewport, double maxOffset) {
  double target;
  // A pill at 300, 80 wide, in a 320 view at offset 0 ends at 392 with its margin, so the target
  // is 72. The first pill asks for -12, which the clamp turns into 0.
  if (left - 12 < offset) {
    target = left - 12;
  } else if (left + width + 12 > offset + viewport) {
    target = left + width + 12 - viewport;
  } else {
    return std::nullopt;
  }
  return std::clamp(target, 0.0, std::max(0.0, maxOffset));
}

}  // namespace veltaro
