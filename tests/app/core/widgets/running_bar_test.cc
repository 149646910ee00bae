#include "app/core/widgets/running_bar.h"

#include <gtest/gtest.h>
#include <gtkmm/widget.h>

#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/patch.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The stretch enters from the left edge and leaves past the right one, moving on every frame of
// the window it is in; hidden it stops ticking and, shown again, carries on.
TEST(RunningBarTest, MovesFrameByFrameAndStopsWhenHidden) {
  test::UiTester t({.width = 300, .height = 100});
  Gtk::Widget* bar =
      RunningBar{.color = Color::hex(0x009E72), .track = Color::hex(0x333333)}.build();
  Gtk::Widget* shown = ui::column({bar});
  t.mount(shown);
  ASSERT_TRUE(runningBarTicking(bar));
  EXPECT_EQ(bar->get_allocated_height(), 4);

  ASSERT_TRUE(t.pumpUntil([&] { return runningBarPhase(bar).value_or(0) > 0; }));
  const double first = *runningBarPhase(bar);
  ASSERT_TRUE(t.pumpUntil([&] { return *runningBarPhase(bar) != first; }));
  ASSERT_TRUE(t.pumpUntil([&] { return *runningBarPhase(bar) > 0.4; }));
  t.screenshot("running-bar-midway");

  bar->hide();
  t.pump();
  EXPECT_FALSE(runningBarTicking(bar));
  const double stopped = *runningBarPhase(bar);
  t.pump();
  t.pump();
  EXPECT_EQ(*runningBarPhase(bar), stopped);

  bar->show();
  t.pump();
  EXPECT_TRUE(runningBarTicking(bar));

  // A fresh build patched over the shown one keeps this bar, running, in the fresh one's look.
  Gtk::Widget* fresh = ui::column({RunningBar{.color = Color::hex(0x009E72), .height = 2}.build()});
  ASSERT_TRUE(ui::patchAndFree(*shown, fresh));
  t.pump();
  EXPECT_TRUE(runningBarTicking(bar));
  EXPECT_EQ(bar->get_allocated_height(), 2);
}

// The red and blue of the pixel at `x`, halfway down `widget` as it draws itself.
std::pair<int, int> redBlueAt(Gtk::Widget* widget, int x) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, widget->get_allocated_width(),
                                             widget->get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(widget->gobj(), cr->cobj());
  surface->flush();
  const unsigned char* px =
      surface->get_data() + surface->get_stride() * (widget->get_allocated_height() / 2) + x * 4;
  return {px[2], px[0]};  // the surface holds BGRA
}

// Given a share done it is a still bar filled that far over its track; moved in place to a new
// share it fills further, and with none it runs again.
TEST(RunningBarTest, AValueFillsThatShareOfTheTrackAndStandsStill) {
  test::UiTester t({.width = 400, .height = 100});
  const Color red = Color::hex(0xFF0000), blue = Color::hex(0x0000FF);
  Gtk::Widget* bar = RunningBar{.color = red, .track = blue, .height = 6, .value = 0.25}.build();
  Gtk::Widget* shown = ui::column({bar});
  t.mount(shown);
  ASSERT_EQ(bar->get_allocated_width(), 400);
  EXPECT_FALSE(runningBarTicking(bar));
  EXPECT_EQ(redBlueAt(bar, 90), std::make_pair(255, 0));
  EXPECT_EQ(redBlueAt(bar, 110), std::make_pair(0, 255));

  setRunningBarValue(bar, 0.75);
  t.pump();
  EXPECT_FALSE(runningBarTicking(bar));
  EXPECT_EQ(redBlueAt(bar, 290), std::make_pair(255, 0));
  EXPECT_EQ(redBlueAt(bar, 310), std::make_pair(0, 255));

  setRunningBarValue(bar, std::nullopt);
  t.pump();
  EXPECT_TRUE(runningBarTicking(bar));

  // A fresh build with a value patched over the running one stills it.
  ASSERT_TRUE(ui::patchAndFree(*shown, ui::column({RunningBar{.color = red, .value = 1}.build()})));
  t.pump();
  EXPECT_FALSE(runningBarTicking(bar));
  EXPECT_EQ(redBlueAt(bar, 390), std::make_pair(255, 0));
}

}  // namespace
}  // namespace veltaro
