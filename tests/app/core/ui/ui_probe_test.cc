// The window probe's description against what the window draws.
#include "app/core/ui/ui_probe.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/slot.h"
#include "app/core/utils/probe_counters.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A line of the description: the widget's top, and its state words.
struct Described {
  int y = 0;
  std::string state;
  int x = 0, width = 0;
};
Described describedNamed(const std::string& description, const std::string& name) {
  std::istringstream in(description);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cols;
    std::istringstream fields(line);
    for (std::string col; std::getline(fields, col, '\t');) cols.push_back(col);
    if (cols.size() >= 5 && cols[2] == name)
      return {std::stoi(cols[4]), cols.size() > 10 ? cols[10] : std::string(), std::stoi(cols[3]),
              std::stoi(cols[5])};
  }
  ADD_FAILURE() << "no widget named " << name;
  return {};
}

// A scroller's offset is the one its content is drawn at: with a fraction (an offset set from a
// layout, or mid-way through a scroll), a widget's top plus the offset stays where it stands in
// the content, so a check that adds them finds nothing moved where nothing did.
TEST(UiProbeTest, AScrollersOffsetIsTheOneItsContentIsDrawnAt) {
  test::UiTester t({.width = 400, .height = 300});
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_name("probe-scroller");
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_size_request(-1, 200);
  ui::Children rows;
  for (int i = 0; i < 40; ++i) {
    auto* label = ui::text("Row " + std::to_string(i));
    label->set_size_request(-1, 30);
    if (i == 20) label->set_name("probe-row");
    rows.push_back(label);
  }
  scroller->add(*ui::column(rows));
  scroller->show_all();
  t.mount(scroller);
  t.settle();
  const std::string name = "probe-row";
  const Described top = describedNamed(ui::describeWindow(GTK_WIDGET(scroller->gobj())), name);
  for (const double offset : {208.6, 250.4, 99.5}) {
    scroller->get_vadjustment()->set_value(offset);
    t.settle();
    const std::string d = ui::describeWindow(GTK_WIDGET(scroller->gobj()));
    const Described row = describedNamed(d, name);
    const Described pane = describedNamed(d, "probe-scroller");
    const int shown = std::stoi(pane.state.substr(pane.state.find("scroll:") + 7));
    EXPECT_EQ(row.y + shown, top.y) << "at " << offset << ": " << pane.state;
  }
}

// A scroller that grows with a wrapping paragraph: the toolkit's own measures the paragraph
// without its width and shows a line or two of what it had room for, which the probe marks; a
// growing scroller measures it at its width and is not marked.
TEST(UiProbeTest, AScrollerShortOfItsTextIsMarked) {
  test::UiTester t({.width = 400, .height = 600});
  std::string paragraph;
  for (int i = 0; i < 12; ++i) paragraph += "Run the scan again and compare the readings. ";
  auto build = [&](Gtk::ScrolledWindow* scroller, const std::string& name) {
    scroller->set_name(name);
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->set_propagate_natural_height(true);
    scroller->set_max_content_height(400);
    scroller->add(*ui::text(paragraph, {}, {.wrap = true}));
    scroller->show_all();
    return scroller;
  };
  auto* column = ui::column({build(Gtk::make_managed<Gtk::ScrolledWindow>(), "plain-scroller"),
                             build(Gtk::make_managed<ui::GrowingScroll>(), "growing-scroller")});
  t.mount(ui::sized(column, 380, -1));
  t.settle();
  const std::string d = ui::describeWindow(GTK_WIDGET(column->gobj()));
  EXPECT_NE(describedNamed(d, "plain-scroller").state.find("short-of:"), std::string::npos) << d;
  EXPECT_EQ(describedNamed(d, "growing-scroller").state.find("short-of:"), std::string::npos) << d;
}

// A label the box around it cuts is told apart from one scrolled out of view: a view that
// scrolls (a bar when needed, or marked as scrolling without one) cuts nothing, one that does not
// cuts the label it shows in part, and a label wholly outside shows nothing to cut.
TEST(UiProbeTest, ALabelCutByABoxThatDoesNotScrollIsBoxed) {
  struct Case {
    const char* what;
    Gtk::PolicyType policy;
    bool marked;
    bool cut;
  };
  const Case cases[] = {
      {"a view with a bar when needed", Gtk::POLICY_AUTOMATIC, false, false},
      {"a view without a bar", Gtk::POLICY_EXTERNAL, false, true},
      {"a view without a bar that scrolls by the wheel", Gtk::POLICY_EXTERNAL, true, false},
  };
  for (const Case& c : cases) {
    for (const bool down : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (down ? ", down" : ", across"));
      test::UiTester t({.width = 400, .height = 300});
      auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
      scroller->set_policy(down ? Gtk::POLICY_NEVER : c.policy,
                           down ? c.policy : Gtk::POLICY_NEVER);
      if (c.marked) ui::markScrollsWithoutBar(GTK_WIDGET(scroller->gobj()));
      ui::Children labels;
      for (const char* name : {"probe-whole", "probe-part", "probe-out"}) {
        auto* label = ui::text("Net flow");
        label->set_name(name);
        label->set_size_request(80, 30);
        labels.push_back(label);
      }
      // The second label straddles the view's edge, the third lies past it.
      scroller->add(*(down ? ui::column(labels) : ui::row(labels)));
      scroller->set_size_request(down ? 200 : 120, down ? 45 : -1);
      scroller->set_halign(Gtk::ALIGN_START);
      scroller->set_valign(Gtk::ALIGN_START);
      scroller->show_all();
      t.mount(scroller);
      t.settle();
      const std::string d = ui::describeWindow(GTK_WIDGET(scroller->gobj()));
      EXPECT_EQ(describedNamed(d, "probe-whole").state.find("boxed:"), std::string::npos);
      EXPECT_EQ(describedNamed(d, "probe-out").state.find("boxed:"), std::string::npos);
      const std::string part = describedNamed(d, "probe-part").state;
      EXPECT_EQ(part.find("boxed:") != std::string::npos, c.cut) << part;
    }
  }
}

// A figure set to one side of a wider place: sized itself, it is stretched to the place and its
// text drawn at the place's start; held in a slot, it keeps its own width at that side. The
// probe says where the figure is set and where its text is drawn, which tells the two apart.
TEST(UiProbeTest, AFigureSetToOneSideOfAWiderPlaceKeepsItsSideInASlot) {
  enum class Drawn { atStart, atEnd, inMiddle };  // where its text is, across the 120 px place
  struct Case {
    const char* what;
    ui::Alignment alignment;
    bool slotted;
    const char* halign;
    Drawn drawn;
  };
  const Case cases[] = {
      {"set right, stretched", ui::Alignment::centerRight, false, "end", Drawn::atStart},
      {"set right, in a slot", ui::Alignment::centerRight, true, "end", Drawn::atEnd},
      {"set in the middle, stretched", ui::Alignment::center, false, "center", Drawn::atStart},
      {"set in the middle, in a slot", ui::Alignment::center, true, "center", Drawn::inMiddle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::UiTester t({.width = 400, .height = 100});
    auto* figure = ui::text("Rs 512", {}, {.maxLines = 1});
    figure->set_name("probe-figure");
    Gtk::Widget* place = c.slotted ? ui::slot(figure, 120, c.alignment)
                                   : ui::sized(ui::align(figure, c.alignment), 120, -1);
    Gtk::Widget* row = ui::row({place, ui::expanded(ui::gap(0))});
    row->set_name("probe-row");
    t.mount(row);
    t.settle();
    const std::string description = ui::describeWindow(GTK_WIDGET(row->gobj()));
    const Described d = describedNamed(description, "probe-figure");
    EXPECT_NE(d.state.find(std::string("halign:") + c.halign), std::string::npos) << d.state;
    const std::string ink = d.state.substr(d.state.find("ink:") + 4);
    // The text's span across the place.
    const int from = d.x - describedNamed(description, "probe-row").x + std::stoi(ink);
    const int to = from + std::stoi(ink.substr(ink.find(',') + 1));
    ASSERT_GT(to - from, 20) << d.state;
    ASSERT_LT(to - from, 100) << d.state;
    switch (c.drawn) {
      case Drawn::atStart:
        EXPECT_EQ(d.width, 120);
        EXPECT_LE(from, 2) << d.state;
        break;
      case Drawn::atEnd:
        EXPECT_NEAR(to, 120, 2) << d.state;
        break;
      case Drawn::inMiddle:
        EXPECT_NEAR((from + to) / 2, 60, 2) << d.state;
        break;
    }
  }
}

// A key whose handling takes a list's rows out of the window and builds as many anew counts as a
// rebuild; one that shows the new text in the rows it has, or only adds rows or only takes some
// away, does not.
TEST(UiProbeTest, AKeyThatBuildsAListsRowsAnewCountsAsARebuild) {
  enum class OnKey { rebuild, inPlace, grow, shrink };
  struct Case {
    const char* what;
    OnKey onKey;
    long long rebuilt;
  };
  const Case cases[] = {
      {"the rows built anew", OnKey::rebuild, 1},
      {"the rows showing the new text", OnKey::inPlace, 0},
      {"rows added", OnKey::grow, 0},
      {"rows taken away", OnKey::shrink, 0},
  };
  enableProbeCounts();
  ui::countKeyRebuilds();
  auto rebuiltKeys = [] {
    const auto& counts = probeCounts();
    const auto it = counts.find("keys:rebuilt");
    return it == counts.end() ? 0LL : it->second;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::UiTester t({.width = 400, .height = 600});
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    // Eight rows of three widgets each: a box, a symbol and a name.
    auto addRows = [list](int n, const std::string& text) {
      for (int i = 0; i < n; ++i) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
        row->pack_start(*Gtk::make_managed<Gtk::Label>(text), false, false);
        row->pack_start(*Gtk::make_managed<Gtk::Label>("Hydro Power"), false, false);
        row->show_all();
        list->pack_start(*row, false, false);
      }
    };
    addRows(8, "NHPC");
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->signal_changed().connect([list, entry, addRows, onKey = c.onKey] {
      const std::string text = entry->get_text();
      const std::vector<Gtk::Widget*> rows = list->get_children();
      switch (onKey) {
        case OnKey::rebuild:
          for (Gtk::Widget* row : rows) list->remove(*row);
          addRows(8, text);
          break;
        case OnKey::inPlace:
          for (Gtk::Widget* row : rows) {
            auto* box = dynamic_cast<Gtk::Box*>(row);
            dynamic_cast<Gtk::Label*>(box->get_children().front())->set_text(text);
          }
          break;
        case OnKey::grow:
          addRows(8, text);
          break;
        case OnKey::shrink:
          for (std::size_t i = 0; i < rows.size(); i += 2) list->remove(*rows[i]);
          break;
      }
    });
    auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    root->pack_start(*entry, false, false);
    root->pack_start(*list, false, false);
    root->show_all();
    t.mount(root);
    t.settle();
    entry->grab_focus();
    // A press of its own first ends what an earlier key's work took in (the window before).
    t.key(GDK_KEY_Shift_L);
    const long long before = rebuiltKeys();
    t.key(GDK_KEY_h);
    ASSERT_EQ(entry->get_text(), "h");
    // The next press ends the key's work.
    t.key(GDK_KEY_Shift_L);
    EXPECT_EQ(rebuiltKeys() - before, c.rebuilt);
  }
}

}  // namespace
}  // namespace veltaro
