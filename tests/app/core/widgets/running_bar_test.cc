#include "app/core/widgets/running_bar.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace veltaro
