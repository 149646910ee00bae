#include "app/features/scanner_views/utils/selection_controls.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(SelectionControlsTest, ThumbColourBlendsTheNeighbouringOptions) {
  const Color green = Color::hex(0x00FF00);
  const Color red = Color::hex(0xFF0000);
  EXPECT_EQ(slidingToggleColorAt({green, std::nullopt, red}, 1), Color::hex(0x009E72));
  EXPECT_EQ(slidingToggleColorAt({green, red}, 0.5), green.mix(red, 0.5));
  EXPECT_EQ(slidingToggleColorAt({green, red}, 0.4), green.mix(red, 0.4));
  EXPECT_EQ(slidingToggleColorAt({green, red}, 7), red);
  EXPECT_EQ(slidingToggleActiveIndex(0, 0.4, 3), 0);
  EXPECT_EQ(slidingToggleActiveIndex(0, 0.6, 3), 1);
  EXPECT_EQ(slidingToggleActiveIndex(5, std::nullopt, 3), 2);
}

TEST(SelectionControlsTest, ThePillRailScrollsASelectionTwelvePixelsIntoView) {
  // A pill partly beyond the right edge: its right edge ends 12 inside.
  EXPECT_EQ(pillRailScrollTarget(280, 60, 0, 320, 500), 32);
  // Beyond the left edge: its left edge starts 12 inside.
  EXPECT_EQ(pillRailScrollTarget(100, 60, 150, 320, 500), 88);
  EXPECT_EQ(pillRailScrollTarget(100, 60, 0, 320, 500), std::nullopt);
  EXPECT_EQ(pillRailScrollTarget(5, 60, 40, 320, 500), 0);
  EXPECT_EQ(pillRailScrollTarget(900, 60, 0, 320, 600), 600);
}

}  // namespace
}  // namespace veltaro
