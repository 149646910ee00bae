// A table keeps the user's place (sort, scroll offset) across new rows, a next page of rows and a
// rebuild of the page that owns it.
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>

#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/core/ui/virtual_list.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

struct Item {
  std::string name;
  double value = 0;
  bool operator==(const Item&) const = default;
};

std::vector<Item> items(int n, double shift = 0) {
  std::vector<Item> out;
  for (int i = 0; i < n; ++i) out.push_back({"R" + std::to_string(i), i + shift});
  return out;
}

class TablePage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return buildDesktop(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext&) override {
    table =
        DeskTable<Item>{
            .columns = {{.label = "Name",
                         .sortKey = [](const Item& r) { return DeskSortKey{r.name}; },
                         .cell = [](const Item& r) { return ui::text(r.name); }},
                        {.label = "Value",
                         .numeric = true,
                         .sortKey = [](const Item& r) { return DeskSortKey{r.value}; },
                         .cell = [](const Item& r) { return ui::text(std::to_string(r.value)); }}},
            .rows = rows,
            .rowHeight = 40,
            .sortState = place.sort,
            .scrollPlace = place.scroll}
            .build();
    return table;
  }
  std::vector<Item> rows = items(200);
  DeskTablePlace place;
  DeskTableView* table = nullptr;
};

double offsetOf(DeskTableView* table) {
  return table->list() ? table->list()->get_vadjustment()->get_value() : -1;
}

TEST(DeskTablePlaceTest, SortAndScrollSurviveNewRowsANextPageAndARebuild) {
  test::UiTester t({.width = 1280, .height = 800});
  auto owned = std::make_unique<TablePage>();
  TablePage* page = owned.get();
  t.mountPage(std::move(owned));
  ASSERT_TRUE(t.pumpUntil([&] {
    return page->table->list() && page->table->list()->get_vadjustment()->get_upper() > 4000;
  }));
  ASSERT_TRUE(t.tap("Value"));  // highest first
  t.settle();
  page->table->list()->get_vadjustment()->set_value(1539);
  t.settle();
  const auto expectPlace = [&](const char* step) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(t.pumpUntil([&] { return offsetOf(page->table) == 1539; }, 3000))
        << offsetOf(page->table);
    EXPECT_EQ(page->table->sortState(), (DeskTableSortState{1, false}));
    EXPECT_EQ(page->table->shownRows().front(), page->rows.size() - 1);
  };
  expectPlace("scrolled and sorted");

  page->rows = items(200, 0.5);  // a live push: every value moves
  DeskTable<Item>::setRows(page->table, page->rows);
  t.settle();
  expectPlace("new rows");

  page->rows = items(400);  // the next page arrives
  DeskTable<Item>::setRows(page->table, page->rows);
  t.settle();
  expectPlace("a next page");

  DeskTableView* before = page->table;
  page->setState();  // the owner builds the table again
  t.settle();
  ASSERT_NE(page->table, before);
  expectPlace("the owner rebuilt");
}

}  // namespace
}  // namespace veltaro
