#include "app/desk_kit/widgets/desk_hover_tooltip.h"

#include <gtest/gtest.h>
#include <gtkmm/eventbox.h>

#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

void cross(Gtk::Widget* widget, GdkEventType type) {
  GdkEvent* e = gdk_event_new(type);
  e->crossing.window = static_cast<GdkWindow*>(g_object_ref(widget->get_window()->gobj()));
  e->crossing.send_event = TRUE;
  widget->event(e);
  gdk_event_free(e);
}

bool tipShown(test::UiTester& t) {
  Gtk::Widget* tip = t.find("desk-hover-tooltip");
  return tip != nullptr && tip->get_visible();
}

TEST(DeskHoverTooltip, ShowsAfterTheRestOnTheAppClockAndGoesOnLeave) {
  test::UiTester t({.width = 400, .height = 300});
  Gtk::Widget* cell = ui::paint([](const Cairo::RefPtr<Cairo::Context>&, double, double) {},
                                {.width = 104, .height = 14});
  deskHoverTooltip(cell, "52W low 400.00 · high 600.00");
  t.mount(ui::center(cell));
  t.settle();
  cross(cell, GDK_ENTER_NOTIFY);
  t.advance(std::chrono::milliseconds(399));
  t.pump();
  EXPECT_FALSE(tipShown(t));
  t.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(t.pumpUntil([&] { return tipShown(t); }));
  EXPECT_TRUE(t.hasText("52W low 400.00 · high 600.00"));
  cross(cell, GDK_LEAVE_NOTIFY);
  ASSERT_TRUE(t.pumpUntil([&] { return !tipShown(t); }));
  // Leaving before the delay shows nothing.
  cross(cell, GDK_ENTER_NOTIFY);
  t.advance(std::chrono::milliseconds(300));
  cross(cell, GDK_LEAVE_NOTIFY);
  t.advance(std::chrono::milliseconds(300));
  t.pump();
  EXPECT_FALSE(tipShown(t));
}

// A cell taken out while its tip is up, or after it went down (a page rebuilt under the resting
// pointer), takes the tip with it cleanly: the toolkit is not left to let go of a freed cell.
TEST(DeskHoverTooltip, ACellFreedAfterItsTipShowedTakesTheTipCleanly) {
  int complaints = 0;
  const guint handler = g_log_set_handler(
      "GLib-GObject", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
      [](const gchar*, GLogLevelFlags, const gchar*, gpointer n) { ++*static_cast<int*>(n); },
      &complaints);
  for (bool leftFirst : {false, true}) {
    SCOPED_TRACE(leftFirst ? "tip down again" : "tip up");
    test::UiTester t({.width = 400, .height = 300});
    Gtk::Widget* cell = ui::paint([](const Cairo::RefPtr<Cairo::Context>&, double, double) {},
                                  {.width = 104, .height = 14});
    deskHoverTooltip(cell, "Dreingousmir Capital Markets", std::chrono::milliseconds(500));
    t.mount(ui::center(cell));
    t.settle();
    cross(cell, GDK_ENTER_NOTIFY);
    t.advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(t.pumpUntil([&] { return tipShown(t); }));
    if (leftFirst) {
      cross(cell, GDK_LEAVE_NOTIFY);
      ASSERT_TRUE(t.pumpUntil([&] { return !tipShown(t); }));
    }
    delete cell;
    t.settle();
    EXPECT_EQ(t.find("desk-hover-tooltip"), nullptr);
  }
  g_log_remove_handler("GLib-GObject", handler);
  EXPECT_EQ(complaints, 0);
}

// A row of widgets without a window of their own takes the tip through an input-only event box.
TEST(DeskHoverTooltip, AWindowlessEventBoxShowsItsTip) {
  test::UiTester t({.width = 400, .height = 300});
  auto* box = Gtk::make_managed<Gtk::EventBox>();
  box->set_visible_window(false);
  box->add(*ui::text("Commercial Banks"));
  box->show();
  deskHoverTooltip(box, "2 stocks");
  t.mount(ui::center(box));
  t.settle();
  cross(box, GDK_ENTER_NOTIFY);
  t.advance(std::chrono::milliseconds(400));
  ASSERT_TRUE(t.pumpUntil([&] { return tipShown(t); }));
  EXPECT_TRUE(t.hasText("2 stocks"));
}

}  // namespace
}  // namespace veltaro
