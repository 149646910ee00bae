// Placeholder shapes take the size they are given; one whose width or height is left to the
// layout fills the room it is given that way (a shape left at its own size would not show).
#include <gtest/gtest.h>
#include <gtkmm/box.h>

#include "app/core/ui/builders.h"
#include "app/core/widgets/state_views.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(AppShimmer, AShapeLeftToTheLayoutFillsItsRoom) {
  test::UiTester t({.width = 400, .height = 300});
  Gtk::Widget* line = appShimmer(-1, 14);
  Gtk::Widget* fixed = appShimmer(80, 14);
  Gtk::Widget* block = appShimmer(-1, -1);
  auto* room = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  room->set_size_request(200, 100);
  room->set_halign(Gtk::ALIGN_START);
  room->pack_start(*block, true, true);
  room->show();
  t.mount(ui::column({line, fixed, room}));
  ASSERT_TRUE(t.pumpUntil([&] { return line->get_allocated_width() > 1; }));
  EXPECT_EQ(line->get_allocated_width(), t.window().get_allocated_width());
  EXPECT_EQ(line->get_allocated_height(), 14);
  EXPECT_EQ(fixed->get_allocated_width(), 80);
  EXPECT_EQ(block->get_allocated_width(), 200);
  EXPECT_EQ(block->get_allocated_height(), 100);
}

}  // namespace
}  // namespace veltaro
