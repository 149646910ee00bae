// Where a drag holds the portfolio's two-page pager (damped past either end) and where it
// settles when let go.
#include <gtest/gtest.h>

#include "app/features/portfolio_v3/utils/pv3_motion.h"

namespace veltaro {
namespace {

TEST(Pv3Pager, DragFollowsTheFingerAndGivesWayLessPastTheEnds) {
  struct Case {
    double from;
    double dragged;
    double held;
  };
  // 1 - 1 / (0.55 x + 1) of a page for an overshoot of x pages.
  const Case cases[] = {
      {0, 0, 0},
      {0, 0.4, 0.4},
      {1, -0.4, 0.6},
      {0.4, 0.6, 1},
      {0, -0.5, -(1 - 1 / (0.55 * 0.5 + 1))},
      {1, 0.5, 1 + (1 - 1 / (0.55 * 0.5 + 1))},
      {0, -1, -(1 - 1 / 1.55)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " dragged " << c.dragged);
    EXPECT_NEAR(pv3PagerDragPosition(c.from, c.dragged, 2), c.held, 1e-9);
  }
  // However far it goes, the overshoot stays under a page, and grows ever more slowly.
  double last = 0;
  for (double x : {0.25, 0.5, 1.0, 2.0, 10.0, 100.0}) {
    const double over = -pv3PagerDragPosition(0, -x, 2);
    EXPECT_GT(over, last);
    EXPECT_LT(over, 1);
    EXPECT_LT(over, x);
    last = over;
  }
  // A drag taken up during the spring back goes on from where the content stands: no jump, and
  // dragging back the same distance past the end as before gets back there.
  const double held = pv3PagerDragPosition(0, -0.5, 2);
  EXPECT_NEAR(pv3PagerDragPosition(held, 0, 2), held, 1e-9);
  EXPECT_NEAR(pv3PagerDragPosition(held, 0.5, 2), 0, 1e-9);
  EXPECT_NEAR(pv3PagerDragPosition(held, 0.9, 2), 0.4, 1e-9);
}

TEST(Pv3Pager, LetGoItSettlesOnTheNearestPageOrCarriesOnAfterAFling) {
  struct Case {
    double position;
    double velocity;  // px/s, positive toward the first page
    int page;
  };
  const Case cases[] = {
      {0.4, 0, 0},   {0.6, 0, 1},  {0.2, -49, 0},   {0.2, -51, 1},  {0.8, 51, 0},
      {0.8, 49, 1},  {-0.2, 0, 0}, {-0.2, -500, 0}, {-0.2, 500, 0}, {1.2, -500, 1},
      {1.2, 500, 1}, {0.5, 0, 1},  {0.45, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " at " << c.velocity);
    EXPECT_EQ(pv3PagerSettlePage(c.position, c.velocity, 2), c.page);
  }
}

}  // namespace
}  // namespace veltaro
