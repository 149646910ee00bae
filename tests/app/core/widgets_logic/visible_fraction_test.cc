/*
 * Checks the share of a widget left visible once it is clipped by each view around it, with the
 * area divided by the most the view could show.
 */
#include "app/core/widgets_logic/visible_fraction.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(VisibleFractionTest, MeasuresTheWidgetAgainstEveryViewAroundIt) {
  const SeenRect window{0, 0, 400, 300};
  struct Case {
    const char* name;
    SeenRect widget;
    std::vector<SeenRect> views;
    double fraction;
  };
  // Rectangles are left, top, width, height. At top 225 a 100-high widget has 75 inside the
  // 300-high window, giving 0.75. The 1200-high one at top 150 shows 150 of a possible 300, giving
  // 0.5.
  for (const Case& c : {
           Case{"wholly inside", {10, 10, 100, 100}, {window}, 1},
           Case{"a quarter past the bottom", {0, 225, 100, 100}, {window}, 0.75},
           // The inner scroller cuts it although the window would show it all.
           Case{"cut by an inner scroller", {0, 0, 100, 100}, {window, {0, 50, 400, 250}}, 0.5},
           Case{"scrollers that do not overlap",
                {0, 0, 100, 100},
                {window, {0, 0, 50, 50}, {60, 60, 50, 50}},
                0},
           // Taller than the view: measured against the view's height.
           Case{"taller, filling the view", {0, -500, 400, 1200}, {window}, 1},
           Case{"taller, in the view's lower half", {0, 150, 400, 1200}, {window}, 0.5},
           Case{"wider and taller than the view", {-100, -100, 800, 800}, {window}, 1},
           Case{"empty widget", {0, 0, 0, 100}, {window}, 0},
           Case{"no view", {0, 0, 100, 100}, {}, 0},
       }) {
    EXPECT_DOUBLE_EQ(visibleFraction(c.widget, c.views), c.fraction) << c.name;
  }
}

}  // namespace
}  // namespace veltaro
