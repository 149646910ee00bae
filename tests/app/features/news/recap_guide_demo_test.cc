// The recap guide's gesture demonstrations along their loop.
#include "app/features/news/recap/recap_guide_demo.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/core/utils/curves.h"

namespace veltaro {
namespace {

TEST(RecapGuideDemoTest, TheTapMovesOnAtTheMiddleWithAShortPress) {
  struct Case {
    double t, first, second, press;
    bool next;
  };
  // The first bar fills over the first half (0.25 / 0.5 = 0.5), the second then heads for 0.6 at
  // the loop's end: at 0.56 it has 0.06 / 0.5 * 0.6 = 0.072. The press peaks at 0.5 and is back to
  // 0 by 0.06 either side, so 0.47 gives half.
  for (const Case& c : std::vector<Case>{{0, 0, 0, 0, false},
                                         {0.25, 0.5, 0, 0, false},
                                         {0.44, 0.88, 0, 0, false},
                                         {0.47, 0.94, 0, 0.5, false},
                                         {0.5, 1, 0, 1, true},
                                         {0.56, 1, 0.072, 0, true},
                                         {1, 1, 0.6, 0, true}}) {
    const RecapDemoFrame f = recapDemoFrame(RecapGestureDemo::tap, c.t);
    EXPECT_NEAR(f.firstBar, c.first, 1e-9) << c.t;
    EXPECT_NEAR(f.secondBar, c.second, 1e-9) << c.t;
    EXPECT_NEAR(f.press, c.press, 1e-9) << c.t;
    EXPECT_EQ(f.nextStory, c.next) << c.t;
    EXPECT_EQ(f.slide, 0);
  }
}

TEST(RecapGuideDemoTest, TheSwipeSlidesBetween15And70PerCentAndTheFingerFadesLast) {
  struct Case {
    double t, slide, finger;
  };
  // The slide eases over a span of 0.55, so 0.425 is its midpoint: (0.425 - 0.15) / 0.55 = 0.5.
  // The finger stays opaque until the slide ends at 0.7, then fades over the last 0.3, leaving
  // half at 0.85.
  for (const Case& c : std::vector<Case>{{0.1, 0, 1},
                                         {0.15, 0, 1},
                                         {0.425, 0.6 * applyCurve(Curve::easeInOutCubic, 0.5), 1},
                                         {0.7, 0.6, 1},
                                         {0.85, 0.6, 0.5},
                                         {1, 0.6, 0}}) {
    const RecapDemoFrame f = recapDemoFrame(RecapGestureDemo::swipeRight, c.t);
    EXPECT_NEAR(f.slide, c.slide, 1e-9) << c.t;
    EXPECT_NEAR(f.fingerOpacity, c.finger, 1e-9) << c.t;
    // The bars hold still throughout the swipe, whatever the time.
    EXPECT_DOUBLE_EQ(f.firstBar, 0.4);
    EXPECT_EQ(f.secondBar, 0);
  }
}

}  // namespace
}  // namespace veltaro
