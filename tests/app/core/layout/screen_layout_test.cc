/*
 * Checks the desktop breakpoint, the phone scale factor and the range of list rows to build for a
 * scroll position.
 */
#include "app/core/layout/screen_layout.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(ScreenLayout, DesktopFromNineHundredSixtyAndPhoneScale) {
  EXPECT_TRUE(isDesktopWidth(960));
  EXPECT_FALSE(isDesktopWidth(959.5));
  struct Case {
    double w, h, factor;
  };
  // Below desktop width the factor is the longer side over 812, held between 1.0 and 1.3: 1200 /
  // 812 is about 1.48 and becomes 1.3, while 568 / 812 is raised to 1.0.
  const Case cases[] = {
      {1280, 720, 1.0}, {900, 600, 900.0 / 812.0}, {390, 844, 844.0 / 812.0},
      {800, 1200, 1.3}, {320, 568, 1.0},           {0, 0, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(screenScaleFactor(c.w, c.h), c.factor, 1e-9) << c.w << "x" << c.h;
  }
}

TEST(ScreenLayout, VisibleRowsCoverTheViewportPlusOverscan) {
  // 1000 rows of 40 px, viewport 400 px scrolled to 4000: rows 100..109 visible.
  EXPECT_EQ(visibleRows(4000, 400, 40, 1000, 3), (RowRange{97, 113}));
  // Partly visible rows count; the ends clamp.
  EXPECT_EQ(visibleRows(20, 400, 40, 1000, 3), (RowRange{0, 14}));
  EXPECT_EQ(visibleRows(39600, 400, 40, 1000, 3), (RowRange{987, 1000}));
  EXPECT_EQ(visibleRows(0, 400, 40, 5, 3), (RowRange{0, 5}));
  EXPECT_EQ(visibleRows(0, 400, 40, 0, 3), RowRange{});
  // A negative offset counts as 0, giving ten full rows.
  EXPECT_EQ(visibleRows(-50, 400, 40, 100, 0), (RowRange{0, 10}));
}

}  // namespace
}  // namespace veltaro
