// The story card's swipe to read: damping, limits, arming and what a release does.
#include "app/features/news/recap/recap_swipe.h"

#include <gtest/gtest.h>

#include <vector>

namespace veltaro {
namespace {

using Release = RecapSwipe::Release;

// update() takes the movement since the last call and adds it up, so the offsets here run 95, 96,
// 98, 88, 98. It returns true just on the step that crosses into armed.
TEST(RecapSwipeTest, ADragArmsAtTheReadDistanceAndBuzzesOnEachArming) {
  RecapSwipe swipe(true);
  EXPECT_FALSE(swipe.update(95));
  EXPECT_FALSE(swipe.armed());
  EXPECT_TRUE(swipe.update(1));  // exactly 96
  EXPECT_TRUE(swipe.armed());
  EXPECT_FALSE(swipe.update(2));    // still armed: no second buzz
  EXPECT_FALSE(swipe.update(-10));  // back below: disarmed silently
  EXPECT_FALSE(swipe.armed());
  EXPECT_TRUE(swipe.update(10));  // armed again
  EXPECT_DOUBLE_EQ(swipe.reveal(), 1);
  EXPECT_FALSE(swipe.update(500));
  EXPECT_EQ(swipe.dx(), RecapSwipe::kMaxRight);
}

TEST(RecapSwipeTest, LeftwardAndUnreadableDragsBarelyMove) {
  RecapSwipe left(true);
  left.update(-40);
  EXPECT_DOUBLE_EQ(left.dx(), -6);
  // A further -400 at the 0.15 seen above would pull the card about 60 more, so the limit has to
  // cut it.
  left.update(-400);
  EXPECT_EQ(left.dx(), RecapSwipe::kMaxLeft);
  RecapSwipe stiff(false);
  // Twenty steps of 30 make 600 of raw drag; scaling each step once by 0.15 would still leave 90,
  // far over the bound of 6.
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(stiff.update(30));
  EXPECT_LT(stiff.dx(), 6);  // damped on every update
  EXPECT_FALSE(stiff.armed());
}

TEST(RecapSwipeTest, ReleaseOutcomes) {
  struct Case {
    bool canRead;
    double drag, velocity;
    Release outcome;
  };
  // Distance alone reads from 96. A fling reads above 700, but it also needs some drag: 30 is
  // enough and 24 is not. Flinging left past -600 goes to the next story even when the card can't
  // be read.
  for (const Case& c : std::vector<Case>{{true, 96, 0, Release::read},
                                         {true, 95, 0, Release::none},
                                         {true, 30, 701, Release::read},
                                         {true, 24, 701, Release::none},
                                         {true, 30, 700, Release::none},
                                         {true, -20, -601, Release::next},
                                         {true, -20, -600, Release::none},
                                         {false, 200, 900, Release::none},
                                         {false, 0, -900, Release::next}}) {
    RecapSwipe swipe(c.canRead);
    swipe.update(c.drag);
    EXPECT_EQ(swipe.end(c.velocity), c.outcome) << c.canRead << " " << c.drag << " " << c.velocity;
    EXPECT_FALSE(swipe.armed());
  }
}

TEST(RecapSwipeTest, TheCardSpringsBackWithAnOvershoot) {
  RecapSwipe swipe(true);
  swipe.update(120);
  swipe.cancel();
  EXPECT_DOUBLE_EQ(swipe.releaseDx(), 120);
  EXPECT_DOUBLE_EQ(swipe.springAt(0), 120);
  EXPECT_NEAR(swipe.springAt(1), 0, 1e-9);
  double lowest = 120;
  // The argument is the spring's progress from 0 to 1, sampled here between its ends.
  for (int i = 1; i < 100; ++i) lowest = std::min(lowest, swipe.springAt(i / 100.0));
  EXPECT_LT(lowest, 0);  // passes its place before it settles
  swipe.springStep(1);
  EXPECT_NEAR(swipe.dx(), 0, 1e-9);
}

}  // namespace
}  // namespace veltaro
