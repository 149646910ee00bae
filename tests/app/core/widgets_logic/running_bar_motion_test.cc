/*
 * Checks a span that is empty at the left edge at phase 0, covers 0.3 to 0.7 halfway and is empty
 * again at the right edge at phase 1.
 */
#include "app/core/widgets_logic/running_bar_motion.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(RunningBarMotionTest, TheStretchCrossesTheTrackFromOutOfSightToOutOfSight) {
  struct Case {
    double phase, left, right;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{0.5, 0.3, 0.7}, Case{1, 1, 1}}) {
    const RunningBarSpan s = runningBarSpan(c.phase);
    EXPECT_NEAR(s.left, c.left, 1e-9) << c.phase;
    EXPECT_NEAR(s.right, c.right, 1e-9) << c.phase;
  }
  // Always within the track, and never backwards.
  double lastLeft = 0;
  // Steps of 0.05 add up inexactly, so phase 1 is pinned by the table above.
  for (double p = 0; p <= 1; p += 0.05) {
    const RunningBarSpan s = runningBarSpan(p);
    EXPECT_LE(0, s.left);
    EXPECT_LE(s.left, s.right);
    EXPECT_LE(s.right, 1);
    EXPECT_GE(s.left, lastLeft);
    lastLeft = s.left;
  }
}

}  // namespace
}  // namespace veltaro
