// Every row of a table places its columns where the header places them: rows built after the
// first ones, whose cells need more room, get the same width and column edges as the header and
// the rows built before them, in a table that scrolls sideways and in one that does not.
#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>

#include <string>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/virtual_list.h"
#include "app/desk_kit/widgets/desk_columns_box.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Where each shown row and the header place their columns, in the table's coordinates: a
// column's start for a text one and its end for a figure one, and the row's own left and width.
struct Line {
  int x = 0;
  int width = 0;
  std::vector<int> edges;
  bool operator==(const Line&) const = default;
};

std::string describe(const Line& l) {
  std::string out = std::to_string(l.x) + "+" + std::to_string(l.width) + ":";
  for (int e : l.edges) out += " " + std::to_string(e);
  return out;
}

Line lineOf(DeskColumnsBox& box, DeskTableView& table, const std::vector<bool>& numeric) {
  Line line;
  int x = 0, y = 0;
  box.translate_coordinates(table, 0, 0, x, y);
  line.x = x;
  line.width = box.get_allocated_width();
  for (std::size_t c = 0; c < numeric.size(); ++c) {
    Gtk::Widget* cell = box.cell(c);
    if (cell == nullptr) {
      line.edges.push_back(-1);
      continue;
    }
    int cx = 0, cy = 0;
    cell->translate_coordinates(table, 0, 0, cx, cy);
    line.edges.push_back(numeric[c] ? cx + cell->get_allocated_width() : cx);
  }
  return line;
}

// The rows shown (in tree order) that do not line up with the header, each with both lines.
std::vector<std::string> outOfLine(test::UiTester& t, DeskTableView& table,
                                   const std::vector<bool>& numeric) {
  std::vector<DeskColumnsBox*> boxes;
  for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
         auto* box = dynamic_cast<DeskColumnsBox*>(w);
         return box != nullptr && box->get_mapped() && box->layout() == table.columnLayout();
       })) {
    boxes.push_back(static_cast<DeskColumnsBox*>(w));
  }
  std::vector<std::string> faults;
  if (boxes.size() < 2) return {"no rows shown"};
  const Line header = lineOf(*boxes.front(), table, numeric);
  for (std::size_t i = 1; i < boxes.size(); ++i) {
    const Line row = lineOf(*boxes[i], table, numeric);
    if (!(row == header)) {
      faults.push_back("row " + std::to_string(i) + " " + describe(row) + " against " +
                       describe(header));
    }
  }
  return faults;
}

TEST(DeskTableLineTest, RowsBuiltLaterWithWiderCellsLineUpWithTheHeader) {
  struct Case {
    const char* name;
    int width;
    bool sideways;
  };
  const Case cases[] = {{"scrolls sideways", 260, true},
                        {"wide, in a sideways scroller", 1000, true},
                        {"plain", 1000, false}};
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) {
    names.push_back(i < 4 ? "NABIL" + std::to_string(i)
                          : "Nismalyo Kedrou Hydropower Limited " + std::to_string(i));
  }
  const std::vector<bool> numeric = {false, false, true, true};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    DeskTableView::Options o;
    o.columns = {{.label = "Symbol", .width = 72},
                 {.label = "Name", .min = 120},
                 {.label = "LTP", .width = 60, .numeric = true},
                 {.label = "Change", .width = 64, .numeric = true}};
    o.cell = [&](std::size_t r, int c) -> Gtk::Widget* {
      switch (c) {
        case 0: return ui::text("S" + std::to_string(r));
        case 1: return ui::text(names[r]);
        case 2: return ui::text(std::to_string(100 + r * 7) + ".5");
        default: return ui::text("+" + std::to_string(r) + ".25%");
      }
    };
    o.cellKey = [&](std::size_t r, int c) -> std::optional<std::string> {
      return std::to_string(r) + "/" + std::to_string(c);
    };
    o.scrollsSideways = k.sideways;
    test::UiTester t({.width = k.width, .height = 600});
    auto* table = Gtk::make_managed<DeskTableView>(o, names.size());
    // Every frame drawn after the table settled shows the rows in line with the header.
    bool watching = false;
    std::vector<std::string> drawn;
    int draws = 0;
    table->signal_draw().connect(
        [&](const Cairo::RefPtr<Cairo::Context>&) {
          if (watching) {
            ++draws;
            for (auto& f : outOfLine(t, *table, numeric)) drawn.push_back(f);
          }
          return false;
        },
        false);
    t.mount(table);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(names[9]); }));
    t.settle();
    watching = true;
    t.pump();
    t.pump();
    watching = false;
    if (k.sideways) {
      auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(t.find("desk-table-sideways"));
      ASSERT_NE(scroller, nullptr);
      const auto h = scroller->get_hadjustment();
      EXPECT_EQ(h->get_upper() > h->get_page_size() + 1, k.width < 400);
    }
    EXPECT_GT(draws, 0);
    EXPECT_EQ(drawn, std::vector<std::string>{});
    EXPECT_EQ(outOfLine(t, *table, numeric), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace veltaro
