#include "app/core/utils/sheet_extent.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

constexpr double kH = 1000;

TEST(SheetExtent, BoundsArePutInOrder) {
  SheetExtent e({.initial = 0.99, .min = 0.5, .max = 0.9});
  EXPECT_DOUBLE_EQ(e.fraction(), 0.9);
  SheetExtent low({.initial = 0.1, .min = 0.5, .max = 0.9});
  EXPECT_DOUBLE_EQ(low.fraction(), 0.5);
}

TEST(SheetExtent, UpwardDragGrowsToTheMaximumThenScrollsTheList) {
  SheetExtent e({.initial = 0.5, .min = 0.5, .max = 0.95});
  EXPECT_DOUBLE_EQ(e.dragBy(-300, kH, 0), 0);
  EXPECT_NEAR(e.fraction(), 0.8, 1e-9);
  // 150 px of room left: the other 50 scroll the list.
  EXPECT_NEAR(e.dragBy(-200, kH, 0), 50, 1e-9);
  EXPECT_NEAR(e.fraction(), 0.95, 1e-9);
}

TEST(SheetExtent, DownwardDragScrollsTheListBackBeforeShrinking) {
  SheetExtent e({.initial = 0.9, .min = 0.5, .max = 0.9});
  // The list is 120 px down: it comes back to its top, then the sheet shrinks by 80.
  EXPECT_NEAR(e.dragBy(200, kH, 120), -120, 1e-9);
  EXPECT_NEAR(e.fraction(), 0.82, 1e-9);
}

TEST(SheetExtent, BelowTheMinimumOnlyWhenItMayClose) {
  SheetExtent closable({.initial = 0.5, .min = 0.5, .max = 0.9});
  closable.dragBy(150, kH, 0);
  EXPECT_TRUE(closable.belowMin());
  EXPECT_TRUE(closable.release().close);

  SheetExtent kept({.initial = 0.5, .min = 0.5, .max = 0.9}, false);
  kept.dragBy(150, kH, 0);
  EXPECT_DOUBLE_EQ(kept.fraction(), 0.5);
  EXPECT_FALSE(kept.release().close);
}

TEST(SheetExtent, Releases) {
  struct Case {
    SheetDrag drag;
    double dragPx;  // down when positive, from the initial size
    bool close;
    double target;
  };
  const SheetDrag plain{.initial = 0.72, .min = 0.45, .max = 0.92};
  const SheetDrag snapping{
      .initial = 0.62, .min = 0.4, .max = 0.92, .snap = true, .snapSizes = {0.62, 0.92}};
  const Case cases[] = {
      {plain, -100, false, 0.82},     // no snapping: stays where let go
      {plain, 300, false, 0.45},      // a little below the minimum: back to it
      {plain, 380, true, 0},          // 0.34, below 0.45 - 0.1: closes
      {snapping, -120, false, 0.62},  // 0.74: nearer 0.62 than 0.92
      {snapping, -180, false, 0.92},  // 0.80: nearer 0.92
      {snapping, 150, false, 0.4},    // 0.47: nearer the minimum than 0.62
  };
  for (const Case& c : cases) {
    SheetExtent e(c.drag);
    e.dragBy(c.dragPx, kH, 0);
    const auto r = e.release();
    EXPECT_EQ(r.close, c.close) << c.dragPx;
    if (!c.close) {
      EXPECT_NEAR(r.target, c.target, 1e-9) << c.dragPx;
    }
  }
}

}  // namespace
}  // namespace veltaro
