// The new-style portfolio's entrance timing, the "Worth doing" list's rows and notes, and the
// haptics around the tab's pull-to-refresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <gtkmm/box.h>

#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/features/portfolio_v3/widgets/pv3_health_tab.h"
#include "app/features/portfolio_v3/widgets/pv3_hero_card.h"
#include "app/features/portfolio_v3/widgets/pv3_kit.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(Pv3Motion, FadeInWaitsByItsPlaceThenRisesIntoView) {
  struct Case {
    int index;
    int delay;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 45}, Case{3, 135}, Case{6, 270}, Case{10, 270}}) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(pv3FadeInDelayMs(c.index), c.delay);
    // Still at the start until the delay is over, then 320 ms to rest.
    const Pv3FadeFrame waiting = pv3FadeInFrame(c.index, c.delay);
    EXPECT_DOUBLE_EQ(waiting.opacity, 0);
    EXPECT_DOUBLE_EQ(waiting.dropPx, 10);
    const Pv3FadeFrame done = pv3FadeInFrame(c.index, c.delay + 320);
    EXPECT_DOUBLE_EQ(done.opacity, 1);
    EXPECT_DOUBLE_EQ(done.dropPx, 0);
  }
  // Half way through its time an ease-out-cubic entrance is well past half.
  const Pv3FadeFrame middle = pv3FadeInFrame(0, 160);
  EXPECT_GT(middle.opacity, 0.75);
  EXPECT_LT(middle.opacity, 1);
  EXPECT_NEAR(middle.dropPx, (1 - middle.opacity) * 10, 1e-9);
}

TEST(Pv3Motion, WorthDoingShowsThreeThenUpToTwelve) {
  struct Case {
    std::size_t count;
    bool expanded;
    std::size_t rows;
    std::string button;
    std::string note;
  };
  const std::vector<Case> cases = {
      {2, false, 2, "", ""},
      {3, false, 3, "", ""},
      {4, false, 3, "Show 1 more", ""},
      {4, true, 4, "Show less", ""},
      {12, true, 12, "Show less", ""},
      {13, false, 3, "Show 9 more", ""},
      {13, true, 12, "Show less",
       "1 smaller item is not shown. These are the ones worth the most."},
      {20, true, 12, "Show less",
       "8 smaller items are not shown. These are the ones worth the most."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + (c.expanded ? " open" : " closed"));
    const Pv3WorthDoingLayout layout = pv3WorthDoingLayout(c.count, c.expanded);
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_EQ(layout.button, c.button);
    EXPECT_EQ(layout.note, c.note);
  }
}

TEST(Pv3Motion, RefreshHapticsWrapTheRefreshAndStopOnAFailure) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    std::vector<std::string> events;
    std::function<void(bool)> finish;
    pv3RefreshHaptics(
        [&](std::function<void(bool)> done) {
          events.push_back("refresh");
          finish = std::move(done);
        },
        [&](bool result) { events.push_back(result ? "done" : "failed"); },
        {.started = [&] { events.push_back("medium"); },
         .finished = [&] { events.push_back("light"); }});
    // Nothing more until the refresh answers.
    EXPECT_EQ(events, (std::vector<std::string>{"medium", "refresh"}));
    finish(ok);
    EXPECT_EQ(events, ok ? (std::vector<std::string>{"medium", "refresh", "light", "done"})
                         : (std::vector<std::string>{"medium", "refresh", "failed"}));
  }
}

// On the tests' hand-moved animation time: a third item's entrance is still running after its
// 135 ms wait plus most of its 320 ms and over after them; a flipped card's cross-fade takes
// its 280 ms; an entrance already played under its key does not run again.
TEST(Pv3Motion, EntrancesAndExpandableRunForTheirTimeOnly) {
  test::UiTester t({.width = 900, .height = 600, .dark = false});
  test::ManualAnimations time(t);
  auto fades = std::make_shared<Pv3FadeMemory>();
  auto motion = std::make_shared<Pv3SwitchMemory>();
  Gtk::Box* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  t.mount(holder);
  auto show = [&](bool expanded) {
    for (Gtk::Widget* child : holder->get_children()) ui::discard(child);
    Gtk::Widget* card = pv3Expandable(
        expanded, [] { return ui::text("Collapsed"); },
        [] {
          return ui::column({ui::text("Expanded"), ui::gap(80)});
        },
        motion);
    holder->pack_start(*pv3FadeIn(card, 3, fades, "card"), Gtk::PACK_SHRINK);
    holder->show_all();
    t.pump();
  };
  show(false);
  ASSERT_GT(ui::animationsInFlight(), 0);
  time.advance(135 + 300);
  EXPECT_GT(ui::animationsInFlight(), 0);
  time.advance(30);
  ASSERT_TRUE(t.pumpUntil([] { return ui::animationsInFlight() == 0; }));

  show(true);  // the same key: no second entrance, only the cross-fade
  EXPECT_TRUE(t.hasText("Expanded"));
  ASSERT_GT(ui::animationsInFlight(), 0);
  time.advance(260);
  EXPECT_GT(ui::animationsInFlight(), 0);
  time.advance(30);
  EXPECT_TRUE(t.pumpUntil([] { return ui::animationsInFlight() == 0; }));
}

}  // namespace
}  // namespace veltaro
