#pragma once

// How much of a widget can be seen through the window and the scrollers around it, without a
// display.

#include <vector>

namespace veltaro {

struct SeenRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const SeenRect&) const = default;
};

// The share (0 to 1) of `widget` that lies inside every one of `views` (the window's area and
// each scroller's around it, all in the window's coordinates). A widget larger than the view
// (the part common to `views`) is measured against the view: its width and height count at most
// the view's, so a tall widget that fills the view is wholly seen and one that fills half of it
// is half seen. 0 for an empty widget or view.
double visibleFraction(const SeenRect& widget, const std::vector<SeenRect>& views);

}  // namespace veltaro
