#include "app/core/ui/virtual_list.h"

#include <gtest/gtest.h>
#include <gtkmm/layout.h>

#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(VirtualList, BuildsOnlyTheRowsInViewAndRebindsThem) {
  test::UiTester t({.width = 360, .height = 400});
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) names.push_back("Row " + std::to_string(i));
  int created = 0;
  int binds = 0;
  auto* list = ui::virtualList(
      40,
      [&] {
        ++created;
        return ui::padding(ui::text(""), Insets::symmetric(16, 10));
      },
      [&](Gtk::Widget& row, std::size_t i) {
        ++binds;
        static_cast<Gtk::Label&>(row).set_text(names[i]);
      });
  list->setCount(names.size());
  t.mount(list);

  // 400 px of 40 px rows: 10 in view, 3 more below (none above at the top).
  EXPECT_LE(list->builtRows(), 17u);
  EXPECT_EQ(static_cast<std::size_t>(created), list->builtRows());
  EXPECT_TRUE(t.hasText("Row 0"));
  EXPECT_TRUE(t.hasText("Row 9"));
  EXPECT_FALSE(t.hasText("Row 40"));

  list->scrollToIndex(5000);
  t.pump();
  EXPECT_TRUE(t.hasText("Row 5000"));
  EXPECT_FALSE(t.hasText("Row 0"));
  EXPECT_LE(list->builtRows(), 17u);
  EXPECT_EQ(static_cast<std::size_t>(created), list->builtRows());

  // New data: the shown rows are bound again, no row is built.
  for (auto& n : names) n += " *";
  const int before = created;
  list->rebind();
  t.pump();
  EXPECT_TRUE(t.hasText("Row 5000 *"));
  EXPECT_EQ(created, before);
  EXPECT_GT(binds, 0);

  list->setCount(3);
  t.pump();
  EXPECT_EQ(list->shownRange(), (RowRange{0, 3}));
  EXPECT_TRUE(t.hasText("Row 2 *"));
  EXPECT_FALSE(t.hasText("Row 5000 *"));
}

// Rows a rebind leaves at their places are not moved: a move queues a resize of the list, so
// every rebind would lay the window out again.
TEST(VirtualList, ARebindKeepsRowsInPlaceWithoutALayoutAndAScrollMovesThem) {
  test::UiTester t({.width = 360, .height = 400});
  int binds = 0;
  auto* list = ui::virtualList(
      40, [] { return ui::text("row"); }, [&](Gtk::Widget&, std::size_t) { ++binds; });
  list->setCount(100);
  t.mount(list);
  t.settle();
  auto* layout = dynamic_cast<Gtk::Layout*>(list->get_child());
  ASSERT_NE(layout, nullptr);
  int allocations = 0;
  layout->signal_size_allocate().connect([&](Gtk::Allocation&) { ++allocations; });
  for (std::size_t i = 0; i < list->builtRows(); ++i) {
    list->rowWidget(i)->signal_size_allocate().connect([&](Gtk::Allocation&) { ++allocations; });
  }

  binds = 0;
  list->rebind();
  t.settle();
  EXPECT_EQ(binds, static_cast<int>(list->shownRange().size()));
  EXPECT_EQ(allocations, 0);

  // Scrolled by a few rows: the rows now showing other indices sit at their new places.
  list->scrollToIndex(20);
  t.settle();
  const RowRange shown = list->shownRange();
  ASSERT_GT(shown.first, 0u);
  for (std::size_t i = shown.first; i < shown.last; ++i) {
    const int y = layout->child_property_y(*list->rowWidget(i)).get_value();
    EXPECT_EQ(y, static_cast<int>(i) * 40) << "row " << i;
  }
}

}  // namespace
}  // namespace veltaro
