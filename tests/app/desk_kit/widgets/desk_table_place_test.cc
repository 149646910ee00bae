// A table keeps the user's place (sort, scroll offset, the row picked) across new rows, a next page
// of rows and a rebuild of the page that owns it.
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/container.h>

#include <algorithm>
#include <optional>

#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/page.h"
#include "app/core/ui/virtual_list.h"
#include "app/desk_kit/widgets/desk_hover.h"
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
    table = DeskTable<Item>{
        .columns = {{.label = "Name",
                     .sortKey = [](const Item& r) { return DeskSortKey{r.name}; },
                     .cell = [](const Item& r) { return ui::text(r.name); }},
                    {.label = "Value",
                     .numeric = true,
                     .sortKey = [](const Item& r) { return DeskSortKey{r.value}; },
                     .cell = [](const Item& r) { return ui::text(std::to_string(r.value)); }}},
        .rows = rows,
        .onTap =
            [this](const Item& r) {
              selected = r.name;
              DeskTable<Item>::setRows(table, rows);
            },
        .rowHeight = 40,
        .initialSort = initialSort,
        .isSelected = [this](const Item& r) { return r.name == selected; },
        .sortState = place.sort,
        .scrollPlace = place.scroll}
                .build();
    return table;
  }
  std::vector<Item> rows = items(200);
  std::string selected;  // the row picked, by name
  std::optional<int> initialSort;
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

// A kept place the person has not sorted yet shows the table's first sort; once they pick
// another, a rebuild keeps theirs.
TEST(DeskTablePlaceTest, AKeptPlaceStartsAtTheFirstSortUntilThePersonPicksOne) {
  test::UiTester t({.width = 1280, .height = 800});
  auto owned = std::make_unique<TablePage>();
  TablePage* page = owned.get();
  page->rows = items(6);
  page->initialSort = 1;  // the highest value first
  t.mountPage(std::move(owned));
  EXPECT_EQ(page->table->sortState(), (DeskTableSortState{1, false}));
  EXPECT_EQ(page->table->shownRows().front(), 5u);
  ASSERT_TRUE(t.tap("Name"));
  t.settle();
  page->setState();
  t.settle();
  EXPECT_EQ(page->table->sortState(), (DeskTableSortState{0, true}));
  EXPECT_EQ(page->table->shownRows().front(), 0u);
}

// The first text inside `w`.
std::string firstText(Gtk::Widget* w) {
  if (const char* text = ui::shownText(w->gobj())) return text;
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      if (auto text = firstText(child); !text.empty()) return text;
    }
  }
  return "";
}

// The rows drawn as selected, by the name in their first cell.
std::vector<std::string> rowsShownSelected(test::UiTester& t) {
  std::vector<std::string> out;
  for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
         auto* hover = dynamic_cast<DeskHover*>(w);
         return hover != nullptr && hover->options().selected && hover->get_mapped();
       })) {
    out.push_back(firstText(w));
  }
  return out;
}

// The picked row is the page's: it stays drawn on that row, wherever new data moves it, and on no
// other row in its old place.
TEST(DeskTablePlaceTest, TheRowPickedStaysOnItsRowThroughNewRowsANextPageAndARebuild) {
  test::UiTester t({.width = 1280, .height = 800});
  auto owned = std::make_unique<TablePage>();
  TablePage* page = owned.get();
  page->rows = items(12);
  t.mountPage(std::move(owned));
  ASSERT_TRUE(t.tap("Value"));  // highest first: R11 ... R0
  ASSERT_TRUE(t.tap("R5"));
  t.settle();
  EXPECT_EQ(page->selected, "R5");
  const auto expectPicked = [&](const char* step, std::size_t position) {
    SCOPED_TRACE(step);
    EXPECT_EQ(rowsShownSelected(t), std::vector<std::string>{"R5"});
    ASSERT_GT(page->table->shownRows().size(), position);
    EXPECT_EQ(page->rows[page->table->shownRows()[position]].name, "R5");
  };
  expectPicked("picked", 6);

  page->rows[5].value = 10.5;  // a push moves it up, between R11 and R10
  DeskTable<Item>::setRows(page->table, page->rows);
  t.settle();
  expectPicked("moved by a push", 1);

  for (int i = 0; i < 12; ++i) page->rows.push_back({"N" + std::to_string(i), -1.0 - i});
  DeskTable<Item>::setRows(page->table, page->rows);
  t.settle();
  expectPicked("a next page", 1);

  std::reverse(page->rows.begin(), page->rows.end());  // the same rows at other indices
  DeskTable<Item>::setRows(page->table, page->rows);
  t.settle();
  expectPicked("the rows reordered", 1);

  page->setState();
  t.settle();
  expectPicked("the owner rebuilt", 1);
}

}  // namespace
}  // namespace veltaro
