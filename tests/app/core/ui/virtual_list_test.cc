#include "app/core/ui/virtual_list.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace veltaro
