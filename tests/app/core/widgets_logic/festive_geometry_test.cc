#include "app/core/widgets_logic/festive_geometry.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(FestiveKite, TailPathIsPeriodicInPhase) {
  auto a = kiteTailPath(0, 52);
  auto b = kiteTailPath(1, 52);
  ASSERT_EQ(a.size(), 15u);
  EXPECT_EQ(a.front(), (Vec2{0, 0}));
  EXPECT_DOUBLE_EQ(a.back().y, 52);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 1e-9);
    EXPECT_NEAR(a[i].y, b[i].y, 1e-9);
  }
}

TEST(FestiveRefresh, GestureArmsReleasesAndHolds) {
  using K = ScrollEventKind;
  FestiveRefreshGesture g;
  EXPECT_EQ(g.onScroll(K::dragUpdate, 83), FestiveRefreshGesture::Reaction{});
  EXPECT_EQ(g.phase(), RefreshPhase::pulling);
  EXPECT_FALSE(g.onScroll(K::scrollEnd, 83).startRefresh);  // 83 released: no refresh
  EXPECT_EQ(g.onScroll(K::settleUpdate, 0), FestiveRefreshGesture::Reaction{});
  EXPECT_EQ(g.phase(), RefreshPhase::idle);

  EXPECT_TRUE(g.onScroll(K::dragUpdate, 84).haptic);  // arming ticks once
  EXPECT_FALSE(g.onScroll(K::dragUpdate, 100).haptic);
  EXPECT_EQ(g.labelText(), "Release to refresh");
  EXPECT_FALSE(g.onScroll(K::dragUpdate, 70).haptic);  // disarming: no tick
  EXPECT_EQ(g.phase(), RefreshPhase::pulling);
  g.onScroll(K::dragUpdate, 120);
  EXPECT_TRUE(g.onScroll(K::settleUpdate, 120).startRefresh);

  g.beginRefresh();
  EXPECT_EQ(g.phase(), RefreshPhase::refreshing);
  EXPECT_NEAR(g.held(), 120, 0.01);  // the gap starts where the finger left it
  g.onScroll(K::dragUpdate, 0);      // the list is jumped back to its top
  g.setHold(1);
  EXPECT_DOUBLE_EQ(g.gap(), 76);
  EXPECT_EQ(g.labelText(), "Updating prices");
  EXPECT_FALSE(g.onScroll(K::dragUpdate, 200).haptic);  // pulling again only grows the sky
  EXPECT_EQ(g.phase(), RefreshPhase::refreshing);
  g.onScroll(K::dragUpdate, 0);
  EXPECT_TRUE(g.loopShouldRun());
  g.endRefresh();
  g.setHold(0.5);
  EXPECT_LT(g.gap(), 76);
  g.setHold(0);
  g.finishClosing();
  EXPECT_EQ(g.phase(), RefreshPhase::idle);
  EXPECT_FALSE(g.loopShouldRun());
}

TEST(FestiveRefresh, LabelOpacityAndStars) {
  FestiveRefreshGesture g;
  g.onScroll(ScrollEventKind::dragUpdate, 39);
  EXPECT_FALSE(g.labelShown());
  g.onScroll(ScrollEventKind::dragUpdate, 52);
  EXPECT_DOUBLE_EQ(g.labelOpacity(), 0.5);
  g.onScroll(ScrollEventKind::dragUpdate, 64);
  EXPECT_DOUBLE_EQ(g.labelOpacity(), 1);
  EXPECT_EQ(refreshSkyStars(100, 78).size(), 5u);  // the star at 70 needs a gap above 78
  EXPECT_EQ(refreshSkyStars(100, 78.5).size(), 6u);
  EXPECT_EQ(refreshSkyKites(300, 76, 0.25, 0, 1, true).size(), 3u);
  EXPECT_EQ(refreshSkyKites(300, 50, 0.25, 50, 0, false).size(), 1u);
}

TEST(ChartKiteOverlay, ClearestX) {
  PlotBox plot{40, 0, 400, 200};
  Vec2 anchor{440, 100};
  double clearance = kChartKiteRestDrop + kChartKiteTailClearance;
  // A low line: the first candidate, 56 left of the anchor.
  EXPECT_DOUBLE_EQ(chartKiteClearestX(plot, anchor, {{0, 0.9}, {1, 0.5}}, clearance), 384);
  // The line reaches the top near the first two candidates: pushed further left.
  std::vector<Vec2> peak = {{0.86, 0.0}, {0.81, 0.0}, {0.5, 0.9}};
  EXPECT_DOUBLE_EQ(chartKiteClearestX(plot, anchor, peak, clearance), 440 - 96);
  // Nothing clear: the candidate above the lowest line.
  std::vector<Vec2> high;
  for (int i = 0; i <= 100; ++i) high.push_back({i / 100.0, i >= 43 && i <= 49 ? 0.1 : 0.0});
  EXPECT_DOUBLE_EQ(chartKiteClearestX(plot, {300, 100}, high, clearance), 300 - 76);
  // Anchor less than 78 from the left edge: no candidate, the left bound.
  EXPECT_DOUBLE_EQ(chartKiteClearestX(plot, {100, 100}, {}, clearance), 62);
}

TEST(ChartKiteOverlay, ClimbFrames) {
  auto start = chartKiteFrame(440, 230, {1.4, 0.5}, {}, 0, 0);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->anchor, (Vec2{440, 100}));  // clamped to the plot
  EXPECT_EQ(start->kite, start->anchor);
  EXPECT_DOUBLE_EQ(start->draw.scale, 0.092);
  EXPECT_DOUBLE_EQ(start->draw.opacity, 0.4);
  EXPECT_DOUBLE_EQ(start->stringAlpha, 0);
  auto rest = chartKiteFrame(440, 230, {1, 0.5}, {}, 1, 0);
  EXPECT_NEAR(rest->kite.y, 19.18, 1e-9);
  EXPECT_DOUBLE_EQ(rest->draw.scale, 0.23);
  EXPECT_DOUBLE_EQ(rest->draw.opacity, 0.95);
  EXPECT_FALSE(chartKiteFrame(40, 230, {1, 0.5}, {}, 1, 0));
}

TEST(DashainBand, LayoutAboveTheInset) {
  auto l = dashainBandLayout(34);
  EXPECT_EQ(l.bandHeight, 148);
  EXPECT_EQ(l.childBottomPadding, 0);
  EXPECT_EQ(l.childBottomViewPadding, 134);
}

}  // namespace
}  // namespace veltaro
