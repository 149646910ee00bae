/*
 * Drives the pull-to-refresh state machine directly, with no widget or pointer, and checks its
 * phase, distance and refresh count. A pull goes from dragging to armed at the trigger distance,
 * refreshes on release, and stays in refreshing until complete() is called.
 */
#include "app/core/layout/refresh_gesture.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

using Phase = RefreshGesture::Phase;

struct Fixture {
  RefreshGesture g{
      RefreshGesture::Options{.triggerDistance = 80, .maxDistance = 140, .friction = 0.5}};
  int refreshes = 0;
  Fixture() {
    // The callback captures `this`, so a Fixture must not be copied or moved after construction.
    g.onRefresh = [this] { ++refreshes; };
  }
};

TEST(RefreshGesture, PullPastTheTriggerAndReleaseRefreshesOnce) {
  Fixture f;
  f.g.dragStart(true);
  f.g.dragUpdate(100);  // 50 px of travel
  EXPECT_EQ(f.g.phase(), Phase::dragging);
  EXPECT_DOUBLE_EQ(f.g.progress(), 50.0 / 80.0);
  // Friction halves the travel: 50 + 80 * 0.5 = 90, which is past the trigger at 80.
  f.g.dragUpdate(80);  // 90 px
  EXPECT_EQ(f.g.phase(), Phase::armed);
  // Would be 90 + 500 = 590, but the distance stops at maxDistance.
  f.g.dragUpdate(1000);  // capped
  EXPECT_DOUBLE_EQ(f.g.distance(), 140);
  f.g.dragEnd();
  EXPECT_EQ(f.g.phase(), Phase::refreshing);
  EXPECT_EQ(f.refreshes, 1);
  // Pulls and triggers while refreshing start nothing.
  f.g.dragStart(true);
  f.g.dragUpdate(400);
  f.g.dragEnd();
  EXPECT_FALSE(f.g.trigger());
  EXPECT_EQ(f.refreshes, 1);
  f.g.complete();
  EXPECT_EQ(f.g.phase(), Phase::idle);
  EXPECT_DOUBLE_EQ(f.g.distance(), 0);
}

TEST(RefreshGesture, ReleasesThatDoNotRefresh) {
  struct Case {
    const char* name;
    bool atTop;
    std::vector<double> moves;
  };
  // The second case arms at 100 px and then drops below 80, so the phase at release decides, not
  // the furthest point. The last would go negative, and the distance is held at 0.
  const Case cases[] = {
      {"short pull", true, {100}},
      {"pushed back above the trigger", true, {200, -60}},
      {"not at the top", false, {400}},
      {"pushed back past the start", true, {50, -500}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.g.dragStart(c.atTop);
    for (double dy : c.moves) f.g.dragUpdate(dy);
    f.g.dragEnd();
    EXPECT_EQ(f.g.phase(), Phase::idle) << c.name;
    EXPECT_EQ(f.refreshes, 0) << c.name;
    EXPECT_GE(f.g.distance(), 0) << c.name;
  }
}

TEST(RefreshGesture, KeyboardTriggerAndCancel) {
  Fixture f;
  EXPECT_TRUE(f.g.trigger());
  EXPECT_EQ(f.g.phase(), Phase::refreshing);
  // Progress is full although nothing was pulled.
  EXPECT_DOUBLE_EQ(f.g.progress(), 1.0);
  f.g.cancel();  // a refresh under way is not a pull: cancel leaves it running
  EXPECT_EQ(f.g.phase(), Phase::refreshing);
  f.g.complete();
  f.g.complete();  // a late second completion changes nothing
  EXPECT_EQ(f.g.phase(), Phase::idle);
  EXPECT_EQ(f.refreshes, 1);

  f.g.dragStart(true);
  f.g.dragUpdate(300);
  f.g.cancel();
  // The cancel ended the drag, so this release finds no pull to act on, even though 150 px had
  // armed it.
  f.g.dragEnd();  // the pointer comes back after the cancel
  EXPECT_EQ(f.g.phase(), Phase::idle);
  EXPECT_EQ(f.refreshes, 1);
}

}  // namespace
}  // namespace veltaro
