// A strip of stats keeps every label and figure whole: wide enough, the stats share one line;
// narrower than they need whole, they take further lines instead of being cut.
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/desk_kit/widgets/desk_stat_strip.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

std::vector<Gtk::Label*> labelsIn(test::UiTester& t) {
  std::vector<Gtk::Label*> out;
  for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
         return dynamic_cast<Gtk::Label*>(w) != nullptr && w->get_mapped();
       }))
    out.push_back(static_cast<Gtk::Label*>(w));
  return out;
}

TEST(DeskStatStripTest, StatsStayWholeAndTakeFurtherLinesWhenNarrow) {
  const char* const labels[] = {"Bought", "Sold", "Net flow", "Most bought", "Most sold"};
  struct Case {
    int width;
    bool oneLine;
  };
  for (const Case& c : {Case{1000, true}, Case{380, false}, Case{160, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + " px");
    test::UiTester t;
    auto* strip = Gtk::make_managed<DeskStatStrip>(Color::hex(0x334155));
    for (const char* label : labels) {
      strip->append(*ui::padding(DeskStat{.label = label, .value = "+5,34,321.40"}.build(),
                                 Insets::symmetric(16, 12)));
    }
    strip->show_all();
    // The strip beside a filler that leaves it `width` of the window's 1280 px.
    auto* filler = ui::sized(ui::text(""), 1280 - c.width, 1);
    t.mount(ui::column({ui::row({ui::expanded(strip), filler})}));
    t.pump();
    ASSERT_EQ(strip->get_allocated_width(), c.width);
    std::set<int> lines;
    for (Gtk::Label* l : labelsIn(t)) {
      if (!l->is_ancestor(*strip)) continue;
      EXPECT_FALSE(pango_layout_is_ellipsized(l->get_layout()->gobj())) << l->get_text();
      int minimum = 0, natural = 0;
      l->get_preferred_width(minimum, natural);
      EXPECT_GE(l->get_allocated_width(), natural) << l->get_text();
      int x = 0, y = 0;
      l->translate_coordinates(*strip, 0, 0, x, y);
      EXPECT_LE(x + l->get_allocated_width(), c.width) << l->get_text();
      lines.insert(y);
    }
    EXPECT_EQ(lines.size() == 1, c.oneLine) << lines.size() << " lines";
  }
}

// Stats given shares part the line by them; one whose part would cut it keeps its whole width
// and the others part the rest, and no hairline stands before a stat appended without one.
TEST(DeskStatStripTest, SharesPartTheLineWhileEachStatStaysWhole) {
  struct Case {
    int width;
    std::vector<int> widths;  // of the three stats
  };
  // Shares 1, 1, 2; the first holds a 200 px box, the others 20 px.
  for (const Case& c : {Case{802, {200, 200, 400}}, Case{502, {200, 100, 200}}}) {
    SCOPED_TRACE(std::to_string(c.width) + " px");
    test::UiTester t;
    auto* strip = Gtk::make_managed<DeskStatStrip>(Color::hex(0x334155));
    std::vector<Gtk::Widget*> cells;
    for (const auto& [least, share] : {std::pair{200, 1}, std::pair{20, 1}, std::pair{20, 2}}) {
      cells.push_back(ui::sized(ui::text(""), least, 10));
      strip->append(*cells.back(), share, share == 1);
    }
    strip->show_all();
    auto* filler = ui::sized(ui::text(""), 1280 - c.width, 1);
    t.mount(ui::column({ui::row({ui::expanded(strip), filler})}));
    t.pump();
    ASSERT_EQ(strip->get_allocated_width(), c.width);
    for (std::size_t i = 0; i < cells.size(); ++i)
      EXPECT_EQ(cells[i]->get_allocated_width(), c.widths[i]) << "stat " << i;
    EXPECT_EQ(strip->perLine(c.width), 3);
  }
}

// A strip flowing in order keeps its first stats on the line and moves the ones that no longer
// hold whole onto further lines (the last first), each line parted by its stats' shares.
TEST(DeskStatStripTest, InOrderTheLastStatsTakeTheFurtherLines) {
  struct Case {
    int width;
    std::vector<int> lineOf;  // of the four stats
  };
  // Shares 5, 3, 3, 4 over boxes of 200, 80, 80 and 150 px; hairlines before the second and the
  // last, with 16 px on either side (and 16 px between the two stats without one).
  for (const Case& c : {Case{700, {0, 0, 0, 0}}, Case{500, {0, 0, 0, 1}}, Case{330, {0, 0, 1, 1}},
                        Case{250, {0, 1, 1, 2}}}) {
    SCOPED_TRACE(std::to_string(c.width) + " px");
    test::UiTester t;
    auto* strip =
        Gtk::make_managed<DeskStatStrip>(Color::hex(0x334155), DeskStatStrip::Flow::inOrder, 16);
    std::vector<Gtk::Widget*> cells;
    struct Stat {
      int least, share;
      bool divided;
    };
    for (const Stat& s :
         {Stat{200, 5, false}, Stat{80, 3, true}, Stat{80, 3, false}, Stat{150, 4, true}}) {
      cells.push_back(ui::sized(ui::text(""), s.least, 10));
      strip->append(*cells.back(), s.share, s.divided);
    }
    strip->show_all();
    auto* filler = ui::sized(ui::text(""), 1280 - c.width, 1);
    t.mount(ui::column({ui::row({ui::expanded(strip), filler})}));
    t.pump();
    ASSERT_EQ(strip->get_allocated_width(), c.width);
    std::vector<int> ys;
    for (Gtk::Widget* cell : cells) {
      int x = 0, y = 0;
      cell->translate_coordinates(*strip, 0, 0, x, y);
      // Whole, inside the strip, and not over the stat before it on its line.
      int minimum = 0, natural = 0;
      cell->get_preferred_width(minimum, natural);
      EXPECT_GE(cell->get_allocated_width(), std::min(natural, c.width));
      EXPECT_LE(x + cell->get_allocated_width(), c.width);
      ys.push_back(y);
    }
    std::vector<int> lineOf;
    std::set<int> seen;
    for (int y : ys) {
      seen.insert(y);
      lineOf.push_back(static_cast<int>(std::distance(seen.begin(), seen.find(y))));
    }
    EXPECT_EQ(lineOf, c.lineOf);
    // On one line the shares part it: the first stat takes 5 of 15 of the room left by the
    // hairlines and gaps (two with 33 px, one with 16).
    if (c.width == 700) {
      EXPECT_EQ(cells[0]->get_allocated_width(), (700 - 33 - 16 - 33) * 5 / 15);
    }
  }
}

// A table narrower than its fixed columns keeps its shared column's title whole (it scrolls
// sideways) rather than cutting it to a letter.
TEST(DeskStatStripTest, ATableKeepsEachColumnTitleWhole) {
  struct Row {
    std::string symbol;
  };
  test::UiTester t;
  std::vector<DeskColumn<Row>> columns = {
      {.label = "Stock", .flex = 4, .cell = [](const Row& r) { return ui::text(r.symbol); }}};
  for (const char* title : {"In control", "Lead", "Top bought", "Top sold"}) {
    columns.push_back(
        {.label = title, .width = 96, .cell = [](const Row&) { return ui::text("12,400"); }});
  }
  Gtk::Widget* table = DeskTable<Row>{.columns = columns, .rows = {{"NABIL"}, {"PAMC"}}}.build();
  t.mount(ui::sized(table, 380, 300));
  t.pump();
  int titles = 0;
  for (Gtk::Label* l : labelsIn(t)) {
    const std::string text = l->get_text();
    if (text != "Stock" && text != "Lead" && text.find("Top") != 0 && text != "In control")
      continue;
    ++titles;
    EXPECT_FALSE(pango_layout_is_ellipsized(l->get_layout()->gobj())) << text;
  }
  EXPECT_EQ(titles, 5);
}

}  // namespace
}  // namespace veltaro
