#include "app/core/widgets_logic/festive_timing.h"

#include <gtest/gtest.h>

namespace veltaro::festive {
namespace {

TEST(FestiveTiming, WindowsKeyframesAndWaves) {
  EXPECT_EQ(progress(0, 0.1, 0.6), 0);
  EXPECT_DOUBLE_EQ(progress(0.4, 0.1, 0.6), 0.5);
  EXPECT_EQ(progress(10, 0.1, 0.6), 1);

  // Letters rise from 30 below, overshoot 4 above and settle at 0.
  auto lift = [](double p) { return keyframes({0, 0.6, 1}, {30, -4, 0}, pop, p); };
  EXPECT_DOUBLE_EQ(lift(0), 30);
  EXPECT_DOUBLE_EQ(lift(0.6), -4);
  EXPECT_DOUBLE_EQ(lift(1), 0);
  EXPECT_DOUBLE_EQ(keyframes({0, 0.6, 1}, {0, 1, 1}, pop, 2), 1);

  EXPECT_DOUBLE_EQ(pingPong(0, 4, -3, 3), -3);
  EXPECT_DOUBLE_EQ(pingPong(2, 4, -3, 3), 3);
  EXPECT_DOUBLE_EQ(pingPong(5, 4, -3, 3), 0);

  for (auto curve : {pop, grow, draw, fly, swing, ease, easeOut, easeInOut}) {
    EXPECT_EQ(curve(0), 0);
    EXPECT_EQ(curve(1), 1);
  }
  EXPECT_GT(fly(0.8), 1.0);  // the kites overshoot before settling

  // The box follows the word: (E + 111) * h / 210.
  EXPECT_DOUBLE_EQ(logoWidth(84, 404), (404 + 111) * 84 / 210.0);
}

}  // namespace
}  // namespace veltaro::festive
