// The probe's measure of widgets given less room than they need, against a container that gives
// it by hand (a split view that lets its first pane shrink past its content).
#include "app/core/ui/least_size_probe.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/container.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/core/ui/ui_probe.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The state words and allocated size of the widget named `name` in a description.
struct LeastDescribed {
  int width = 0, height = 0;
  std::string state;
};
LeastDescribed leastDescribedNamed(const std::string& description, const std::string& name) {
  std::istringstream in(description);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cols;
    std::istringstream fields(line);
    for (std::string col; std::getline(fields, col, '\t');) cols.push_back(col);
    if (cols.size() >= 7 && cols[2] == name)
      return {std::stoi(cols[5]), std::stoi(cols[6]), cols.size() > 10 ? cols[10] : std::string()};
  }
  ADD_FAILURE() << "no widget named " << name;
  return {};
}

// A container that lays its one child out by hand, in the room it is told to give it, whatever
// the child needs (as a split view or a stat strip does).
class HandLaid : public Gtk::Container {
 public:
  HandLaid(Gtk::Widget& child, int width, int height) : child_(&child), width_(width), height_(height) {
    set_has_window(false);
    child.set_parent(*this);
  }
  ~HandLaid() override {
    if (child_ != nullptr) child_->unparent();
  }

 protected:
  void forall_vfunc(gboolean, GtkCallback callback, gpointer data) override {
    if (child_ != nullptr) callback(child_->gobj(), data);
  }
  void on_add(Gtk::Widget*) override {}
  void on_remove(Gtk::Widget* child) override {
    if (child != child_) return;
    child->unparent();
    child_ = nullptr;
  }
  GType child_type_vfunc() const override { return G_TYPE_NONE; }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = natural = width_;
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    minimum = natural = height_;
  }
  void on_size_allocate(Gtk::Allocation& a) override {
    set_allocation(a);
    Gtk::Allocation room(a.get_x(), a.get_y(), width_, height_);
    if (child_ != nullptr) child_->size_allocate(room);
  }

 private:
  Gtk::Widget* child_;
  int width_, height_;
};

// Given less than its least width, or (a text that wraps) less than the least height its width
// needs, a widget is marked with the least it needs; given its room it is not; and only the
// description after the request measures.
TEST(LeastSizeProbeTest, AWidgetGivenLessThanItNeedsIsMarkedOnceAsked) {
  struct Case {
    const char* what;
    bool wraps;
    int width, height;  // the room it is given
    bool across, down;  // short of its least width, of its least height
  };
  const Case cases[] = {
      {"squeezed across", false, 30, 40, true, false},
      {"squeezed down", true, 90, 12, false, true},
      {"given its room", false, 380, 40, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::UiTester t({.width = 400, .height = 300});
    auto* label = Gtk::make_managed<Gtk::Label>("Net flow of the day across every broker");
    label->set_name("least-pane");
    label->set_line_wrap(c.wraps);
    auto* laid = Gtk::make_managed<HandLaid>(*label, c.width, c.height);
    laid->set_halign(Gtk::ALIGN_START);
    laid->set_valign(Gtk::ALIGN_START);
    laid->show_all();
    t.mount(laid);
    t.settle();
    GtkWidget* any = GTK_WIDGET(laid->gobj());
    EXPECT_EQ(leastDescribedNamed(ui::describeWindow(any), "least-pane").state.find("least:"),
              std::string::npos)
        << "measured unasked";
    ASSERT_TRUE(ui::takeLeastSizeRequest("least"));
    const LeastDescribed asked = leastDescribedNamed(ui::describeWindow(any), "least-pane");
    const auto at = asked.state.find("least:");
    ASSERT_EQ(at != std::string::npos, c.across || c.down)
        << asked.width << "x" << asked.height << " " << asked.state;
    if (at != std::string::npos) {
      const int leastWidth = std::stoi(asked.state.substr(at + 6));
      const int leastHeight = std::stoi(asked.state.substr(asked.state.find(',', at) + 1));
      EXPECT_EQ(asked.width, c.width);
      EXPECT_EQ(asked.height, c.height);
      EXPECT_EQ(leastWidth > c.width + 1, c.across) << asked.state;
      EXPECT_EQ(leastHeight > c.height + 1, c.down) << asked.state;
    }
    EXPECT_EQ(leastDescribedNamed(ui::describeWindow(any), "least-pane").state.find("least:"),
              std::string::npos)
        << "measured past the look asked for";
  }
  EXPECT_FALSE(ui::takeLeastSizeRequest("paint"));
}

// A scrolled view's content is shown in part on purpose along an axis the view scrolls (a bar when
// needed, or marked as scrolling without one); along one it does not, the view squeezes it.
TEST(LeastSizeProbeTest, AScrolledViewsContentIsMeasuredOnlyAlongAnAxisItDoesNotScroll) {
  struct Case {
    const char* what;
    Gtk::PolicyType across;
    bool markedScrolling;
    bool squeezed;
  };
  const Case cases[] = {
      {"a bar when needed", Gtk::POLICY_AUTOMATIC, false, false},
      {"no bar, scrolling by the wheel", Gtk::POLICY_EXTERNAL, true, false},
      {"no bar, not scrolling", Gtk::POLICY_EXTERNAL, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::UiTester t({.width = 400, .height = 300});
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(c.across, Gtk::POLICY_NEVER);
    if (c.markedScrolling) ui::markScrollsWithoutBar(GTK_WIDGET(scroller->gobj()));
    scroller->add(*Gtk::make_managed<Gtk::Label>("Net flow of the day across every broker"));
    scroller->set_size_request(100, -1);
    scroller->set_halign(Gtk::ALIGN_START);
    scroller->set_valign(Gtk::ALIGN_START);
    scroller->show_all();
    t.mount(scroller);
    t.settle();
    ASSERT_TRUE(ui::takeLeastSizeRequest("least"));
    const std::string d = ui::describeWindow(GTK_WIDGET(scroller->gobj()));
    std::string viewport;
    std::istringstream in(d);
    for (std::string line; std::getline(in, line);) {
      if (line.find("GtkViewport") != std::string::npos) viewport = line;
    }
    ASSERT_FALSE(viewport.empty());
    EXPECT_EQ(viewport.find("least:") != std::string::npos, c.squeezed) << viewport;
  }
}

}  // namespace
}  // namespace veltaro
