#pragma once

// Where a sideways-scrolling pill row scrolls so that the selected pill, and a part of its
// neighbours, are in view.

#include <optional>
#include <vector>

namespace veltaro {

// A pill's box in the row's coordinates; the all-zero box stands for a pill not measured yet.
struct PillRect {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool isZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  double width() const { return right - left; }
  bool operator==(const PillRect&) const = default;
};

// The margin kept beside pill `index` towards `direction` (-1 or +1): 16, plus 45 % of the
// neighbour's width (at most 64) when that neighbour exists and is measured.
double pillPeekPast(const std::vector<PillRect>& rects, int index, int direction);

// The scroll offset to move to, or none when the selected pill is in view (or cannot be
// placed): `offset`, `viewport` and `maxExtent` are the scroller's position, visible width and
// largest offset.
std::optional<double> pillScrollTarget(const std::vector<PillRect>& rects, int selected,
                                       double offset, double viewport, double maxExtent);

}  // namespace veltaro
