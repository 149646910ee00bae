// The window probe's description against what the window draws.
#include "app/core/ui/ui_probe.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A line of the description: the widget's top, and its state words.
struct Described {
  int y = 0;
  std::string state;
};
Described describedNamed(const std::string& description, const std::string& name) {
  std::istringstream in(description);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cols;
    std::istringstream fields(line);
    for (std::string col; std::getline(fields, col, '\t');) cols.push_back(col);
    if (cols.size() >= 5 && cols[2] == name)
      return {std::stoi(cols[4]), cols.size() > 10 ? cols[10] : std::string()};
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

}  // namespace
}  // namespace veltaro
