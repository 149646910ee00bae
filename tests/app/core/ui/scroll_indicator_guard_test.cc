#include "app/core/ui/scroll_indicator_guard.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A scroller left while its overlay indicator shows (a page left soon after a scroll) keeps no
// timer of GTK's waking the main loop; shown again, it scrolls and shows its indicator as before,
// where it was left.
TEST(ScrollIndicatorGuard, AScrollerLeftWhileItsIndicatorShowsKeepsNoTimer) {
  test::UiTester t({.width = 300, .height = 200});
  auto* stack = Gtk::make_managed<Gtk::Stack>();
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_overlay_scrolling(true);
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* tall = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  tall->set_size_request(200, 2000);
  scroller->add(*tall);
  auto* other = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  stack->add(*scroller, "list");
  stack->add(*other, "other");
  stack->show_all();
  t.mount(stack);
  auto* gtkScroller = scroller->gobj();
  ASSERT_FALSE(ui::scrollIndicatorsTimed(gtkScroller));

  const auto adjustment = scroller->get_vadjustment();
  for (const bool leaveAgain : {true, false}) {
    adjustment->set_value(adjustment->get_value() + 300);
    t.pump();
    // GTK fades the indicator in and waits on a timer to fade it out.
    ASSERT_TRUE(ui::scrollIndicatorsTimed(gtkScroller));
    stack->set_visible_child(*other);
    t.pump();
    EXPECT_FALSE(ui::scrollIndicatorsTimed(gtkScroller));
    stack->set_visible_child(*scroller);
    t.pump();
    EXPECT_FALSE(ui::scrollIndicatorsTimed(gtkScroller));
    EXPECT_DOUBLE_EQ(adjustment->get_value(), leaveAgain ? 300 : 600);
    if (!leaveAgain) {
      // Scrolled again, the indicator shows and waits to fade as it did the first time.
      adjustment->set_value(700);
      t.pump();
      EXPECT_TRUE(ui::scrollIndicatorsTimed(gtkScroller));
    }
  }
}

}  // namespace
}  // namespace veltaro
