// A table's columns follow what their cells show: once a change is painted, no text of a row is
// cut while the columns beside it have room to spare, whether a figure widened in place, a row
// shown anew took a longer name after a re-sort, or a new row came, at the desktop widths and
// with the main loop kept busy (the re-fit is not left to an idle loop a busy one never reaches).
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/desk_kit/widgets/desk_cells.h"
#include "app/desk_kit/widgets/desk_columns_box.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace desk_table_fit_test {

struct Listed {
  std::string symbol;
  std::string name;
  std::string ltp;
  std::string turnover;
  double sortBy = 0;
  bool operator==(const Listed&) const = default;
};

DeskTableView* listedTable(const std::vector<Listed>& rows) {
  return DeskTable<Listed>{
      .columns = {{.label = "Symbol",
                   .flex = 2,
                   // The symbol with the company's name under it, updated in place.
                   .cell = [](const Listed& l) -> Gtk::Widget* {
                     auto* symbol = ui::text(l.symbol);
                     deskSymbolText(*symbol);
                     return ui::column({symbol, ui::text(l.name)});
                   },
                   .shows = [](const Listed& l) { return l.symbol + "|" + l.name; },
                   .update =
                       [](Gtk::Widget& shown, const Listed& l) {
                         return deskSetTexts(shown, {l.symbol, l.name});
                       },
                   .symbol = true},
                  {.label = "LTP",
                   .width = 60,
                   .numeric = true,
                   .sortKey = [](const Listed& l) { return DeskSortKey{l.sortBy}; },
                   .cell =
                       [](const Listed& l) {
                         return DeskFigureCell{l.ltp, {}};
                       }},
                  {.label = "Turnover",
                   .numeric = true,
                   .cell =
                       [](const Listed& l) {
                         return DeskFigureCell{l.turnover, {}};
                       }},
                  {.label = "Volume",
                   .width = 64,
                   .numeric = true,
                   .cell =
                       [](const Listed&) {
                         return DeskFigureCell{"12,400", {}};
                       }}},
      .rows = rows,
      .initialSort = 1}
      .build();
}

// Whether `w` is cut with an ellipsis as drawn, and the width its whole text needs.
bool cutText(Gtk::Widget& w, int* natural) {
  if (auto* figure = dynamic_cast<ui::FigureLabel*>(&w)) {
    *natural = figure->drawn().natural + figure->textWidth();
    return figure->drawn().ellipsized;
  }
  if (auto* label = dynamic_cast<Gtk::Label*>(&w)) {
    int minimum = 0;
    label->get_preferred_width(minimum, *natural);
    return pango_layout_is_ellipsized(label->get_layout()->gobj());
  }
  return false;
}

void textsIn(Gtk::Widget& w, std::vector<Gtk::Widget*>& out) {
  if (!w.get_mapped()) return;
  if (dynamic_cast<ui::FigureLabel*>(&w) != nullptr || dynamic_cast<Gtk::Label*>(&w) != nullptr) {
    out.push_back(&w);
    return;
  }
  for (Gtk::Widget* child : deskChildren(w)) textsIn(*child, out);
}

// The texts of the table's rows cut while the other columns of their row have the room to show
// them whole, each as "'text' N px short, M to spare".
std::vector<std::string> cutWithRoom(test::UiTester& t, DeskTableView& table) {
  std::vector<std::string> found;
  auto layout = table.columnLayout();
  for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
         auto* box = dynamic_cast<DeskColumnsBox*>(w);
         return box != nullptr && box->get_mapped() && box->layout() == layout;
       })) {
    auto* box = static_cast<DeskColumnsBox*>(w);
    const auto widths = layout->fit(box->get_allocated_width()).widths;
    const auto& contents = layout->contents();
    for (std::size_t c = 0; c < widths.size(); ++c) {
      Gtk::Widget* cell = box->cell(c);
      if (cell == nullptr) continue;
      double spare = 0;
      for (std::size_t o = 0; o < widths.size(); ++o) {
        if (o != c) spare += std::max(0.0, widths[o] - contents[o].natural);
      }
      std::vector<Gtk::Widget*> texts;
      textsIn(*cell, texts);
      for (Gtk::Widget* text : texts) {
        int natural = 0;
        if (!cutText(*text, &natural)) continue;
        const int missing = natural - text->get_allocated_width();
        if (missing > 0 && spare >= missing) {
          found.push_back("'" + std::string(ui::shownText(text->gobj())) + "' " +
                          std::to_string(missing) + " px short, " +
                          std::to_string(std::lround(spare)) + " to spare");
        }
      }
    }
  }
  return found;
}

std::vector<Listed> startingRows() {
  std::vector<Listed> rows;
  for (int i = 0; i < 8; ++i) {
    rows.push_back({"SY" + std::to_string(i), "Bank " + std::to_string(i), "9" + std::to_string(i),
                    "1.2 L", static_cast<double>(100 - i)});
  }
  return rows;
}

TEST(DeskTableFitTest, ColumnsFollowWiderContentOnceItIsPainted) {
  struct Change {
    const char* name;
    void (*apply)(std::vector<Listed>&);
  };
  const Change changes[] = {
      {"a price widens in place", [](std::vector<Listed>& rows) { rows[2].ltp = "123,456.75"; }},
      {"a turnover widens in place",
       [](std::vector<Listed>& rows) { rows[5].turnover = "98,765.43 Cr"; }},
      {"a longer name comes to the top with a re-sort",
       [](std::vector<Listed>& rows) {
         rows[7].name = "Nismalyo Kedrou Hydropower Company Limited of the Hills";
         rows[7].sortBy = 500;
       }},
      {"a new row with a wider turnover and name",
       [](std::vector<Listed>& rows) {
         rows.push_back({"NEWR", "Drithtou Vaarkrom Laghubitta Bittiya Sanstha Limited", "1392.40",
                         "77,777.77 Cr", 50});
       }},
  };
  // The desktop widths, and the narrowest again with the loop busy.
  const std::pair<int, bool> places[] = {{1280, false}, {1100, false}, {960, false}, {960, true}};
  for (const auto& [width, busy] : places) {
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(change.name) + " at " + std::to_string(width) +
                   (busy ? " px, the loop busy" : " px"));
      test::UiTester t({.width = width, .height = 700});
      std::vector<Listed> rows = startingRows();
      auto* table = listedTable(rows);
      t.mount(table);
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("SY7"); }));
      t.settle();
      ASSERT_EQ(cutWithRoom(t, *table), std::vector<std::string>{});
      // Work that is always ready below the frames' priority: a busy loop that still paints.
      const guint source =
          busy ? g_idle_add_full(
                     G_PRIORITY_DEFAULT_IDLE - 50,
                     [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr)
               : 0;
      change.apply(rows);
      DeskTable<Listed>::setRows(table, rows);
      t.advance(std::chrono::milliseconds(200));
      t.pump();
      t.pump();
      EXPECT_EQ(cutWithRoom(t, *table), std::vector<std::string>{});
      if (source != 0) g_source_remove(source);
    }
  }
}

}  // namespace desk_table_fit_test
}  // namespace veltaro
