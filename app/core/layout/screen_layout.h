#pragma once

#include <cstddef>
#include <vector>

namespace veltaro {

// Windows at least this wide (logical pixels) show the desktop layout, narrower ones the phone
// layout.
inline constexpr double kDesktopMinWidth = 960;

inline bool isDesktopWidth(double width) {
  return width >= kDesktopMinWidth;
}

// The phone design's scale factor for a window: 1 in the desktop layout, otherwise the smaller
// of width and height over the 375 x 812 design (812 x 375 in landscape), clamped to 1..1.3.
double screenScaleFactor(double width, double height);

// The process-wide scale factor of "scaled" sizes, set by the page host from the window size.
class ScreenScale {
 public:
  static double factor();
  static void set(double factor);
};

// A size in scaled design units, in logical pixels.
inline double scaled(double v) {
  return v * ScreenScale::factor();
}
inline int scaledPx(double v) {
  return static_cast<int>(v * ScreenScale::factor() + 0.5);
}

// Which rows of a list of `count` rows, each `rowHeight` high, lie in a viewport that starts
// `offset` pixels down and is `viewport` pixels high, with `overscan` extra rows either side.
struct RowRange {
  std::size_t first = 0;  // first row to build
  std::size_t last = 0;   // one past the last row to build
  std::size_t size() const { return last - first; }
  bool operator==(const RowRange&) const = default;
};
RowRange visibleRows(double offset, double viewport, double rowHeight, std::size_t count,
                     std::size_t overscan);
// The same for rows of differing heights: `tops` holds each row's top and, last, the bottom of
// the last row (so one more entry than rows, ascending from 0).
RowRange visibleRows(double offset, double viewport, const std::vector<int>& tops,
                     std::size_t overscan);

}  // namespace veltaro
