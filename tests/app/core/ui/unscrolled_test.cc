// A list that does not scroll: laid out at its own height from the top and cut off below.
#include "app/core/ui/unscrolled.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>

#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(Unscrolled, ATallListIsCutOffAtTheBottomOfItsRoom) {
  test::UiTester t({.width = 320, .height = 300});
  ui::Children rows;
  for (int i = 0; i < 10; ++i) rows.push_back(ui::sized(ui::gap(0), -1, 80));
  Gtk::Widget* list = ui::column(rows, {.spacing = 10});
  Gtk::Widget* clip = ui::unscrolled(list);
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  page->pack_start(*clip, true, true);
  page->show_all();
  t.mount(page);
  // It takes the room it is given and asks for none: the window keeps its height.
  int minimum = 0, natural = 0;
  clip->get_preferred_height(minimum, natural);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(clip->get_allocated_height(), 300);
  EXPECT_EQ(t.window().get_allocated_height(), 300);
  // The list keeps its own height, its top at the top.
  EXPECT_EQ(list->get_allocated_height(), 10 * 80 + 9 * 10);
  int x = 0, y = -1;
  ASSERT_TRUE(list->translate_coordinates(*clip, 0, 0, x, y));
  EXPECT_EQ(y, 0);
  // A short list fills the room.
  t.resize(320, 1200);
  EXPECT_EQ(list->get_allocated_height(), clip->get_allocated_height());
}

}  // namespace
}  // namespace veltaro
