#include "app/core/ui/pulse_ticker.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <vector>

#include "app/core/ui/discard.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using std::chrono::milliseconds;

// A live dot repaints on the app's clock a few times a second, only while it is on screen, and
// leaves the timer when it goes.
TEST(PulseTicker, RepaintsOnTheAppClockOnlyWhileMapped) {
  test::UiTester t({.width = 300, .height = 200});
  auto* dot = Gtk::make_managed<Gtk::Label>("dot");
  std::vector<double> ticks;
  ui::attachPulse(*dot, [&](double ms) { ticks.push_back(ms); });
  EXPECT_EQ(ui::pulsingWidgets(), 0);  // not shown yet
  dot->show();
  t.mount(dot);
  t.pump();
  ASSERT_EQ(ui::pulsingWidgets(), 1);

  t.advance(milliseconds(1000));
  ASSERT_GE(ticks.size(), 10u);
  EXPECT_LE(ticks.size(), 16u);  // about 15 a second, never one per display frame
  EXPECT_EQ(ticks.front(), 0.0);
  EXPECT_GT(ticks.back(), 900.0);

  dot->hide();
  t.pump();
  EXPECT_EQ(ui::pulsingWidgets(), 0);
  const std::size_t hidden = ticks.size();
  t.advance(milliseconds(500));
  EXPECT_EQ(ticks.size(), hidden);

  dot->show();
  t.pump();
  EXPECT_EQ(ui::pulsingWidgets(), 1);
  ui::discard(dot);
  ui::freeDiscarded();
  EXPECT_EQ(ui::pulsingWidgets(), 0);
  t.advance(milliseconds(500));
  EXPECT_EQ(ticks.size(), hidden);
}

}  // namespace
}  // namespace veltaro
