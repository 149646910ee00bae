#include "app/core/ui/virtual_list.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/layout.h>
#include <gtkmm/scrolledwindow.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "tests/support/ui/toolkit_complaints.h"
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

// A list that widens (a pane beside a collapsing side bar) hears of its new width only after the
// allocation that brings it; its rows are that wide in that very allocation, so the frame drawn
// with it does not show rows laid out at their least width (a table row's shared column empty).
TEST(VirtualList, RowsAreAsWideAsTheListInTheAllocationThatWidensIt) {
  test::UiTester t({.width = 360, .height = 400});
  auto* list = ui::virtualList(
      40, [] { return ui::text(""); },
      [](Gtk::Widget& row, std::size_t i) {
        static_cast<Gtk::Label&>(row).set_text("Row " + std::to_string(i));
      });
  list->setCount(50);
  t.mount(list);
  auto* layout = dynamic_cast<Gtk::Layout*>(list->get_child());
  ASSERT_NE(layout, nullptr);
  // Each shown row's width; every row starts at the list's left edge.
  auto rowWidths = [&] {
    std::vector<int> widths;
    for (Gtk::Widget* row : layout->get_children()) {
      if (!row->get_visible()) continue;
      widths.push_back(row->get_allocated_width());
      EXPECT_EQ(row->get_allocation().get_x(), 0);
    }
    return widths;
  };
  const auto whole = [&] {
    return std::vector<int>(rowWidths().size(), layout->get_allocated_width());
  };
  ASSERT_FALSE(rowWidths().empty());
  EXPECT_EQ(rowWidths(), whole());

  int minimum = 0, natural = 0;
  list->get_preferred_width(minimum, natural);
  list->get_preferred_height(minimum, natural);
  Gtk::Allocation wider = list->get_allocation();
  wider.set_width(wider.get_width() + 240);
  list->size_allocate(wider);
  EXPECT_EQ(rowWidths(), whole());
  t.pump();
  EXPECT_EQ(rowWidths(), whole());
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

// Rows of differing heights: each sits under the one before at its own height, only those in
// view are built, and a rebind with new heights moves the rows shown to their new places.
TEST(VirtualList, RowsOfDifferingHeightsStackAndFollowNewHeights) {
  test::UiTester t({.width = 360, .height = 400});
  std::vector<int> heights;
  for (int i = 0; i < 1000; ++i) heights.push_back(i % 2 == 0 ? 30 : 90);
  // Rows that are containers: each stops the resizes from inside it (and those of its moves).
  auto* list = ui::virtualList([&](std::size_t i) { return heights[i]; },
                               [] { return ui::column({ui::text("row")}); },
                               [](Gtk::Widget&, std::size_t) {});
  list->setCount(heights.size());
  t.mount(list);
  t.settle();
  auto* layout = dynamic_cast<Gtk::Layout*>(list->get_child());
  ASSERT_NE(layout, nullptr);
  // 400 px hold eight rows of 30 and 90 (the eighth starts at 390); three more below.
  EXPECT_EQ(list->shownRange(), (RowRange{0, 11}));
  auto checkPlaces = [&](const char* when) {
    SCOPED_TRACE(when);
    int top = 0;
    for (std::size_t i = 0; i < list->shownRange().first; ++i) top += heights[i];
    // The rows shown cover the view.
    const auto adjustment = list->get_vadjustment();
    EXPECT_LE(top, adjustment->get_value());
    int bottom = top;
    for (std::size_t i = list->shownRange().first; i < list->shownRange().last; ++i) {
      bottom += heights[i];
    }
    EXPECT_GE(bottom, adjustment->get_value() + adjustment->get_page_size());
    for (std::size_t i = list->shownRange().first; i < list->shownRange().last; ++i) {
      Gtk::Widget* row = list->rowWidget(i);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(layout->child_property_y(*row).get_value(), top) << "row " << i;
      EXPECT_EQ(row->get_allocation().get_y(), top) << "row " << i;
      EXPECT_EQ(row->get_allocated_height(), heights[i]) << "row " << i;
      top += heights[i];
    }
  };
  checkPlaces("at the top");
  EXPECT_EQ(list->get_vadjustment()->get_upper(), 500 * 120);

  list->scrollToIndex(501);
  t.settle();
  EXPECT_EQ(list->get_vadjustment()->get_value(), 250 * 120 + 30);
  EXPECT_LE(list->builtRows(), 14u);
  checkPlaces("scrolled");
  // Scrolled as the wheel does, by the adjustment alone.
  for (int step = 0; step < 40; ++step) {
    list->get_vadjustment()->set_value(list->get_vadjustment()->get_value() + 57);
    t.pump();
  }
  t.settle();
  EXPECT_GE(list->shownRange().first, 501u);
  checkPlaces("wheeled");

  for (int& h : heights) h = 60;
  list->rebind();
  t.settle();
  EXPECT_EQ(list->get_vadjustment()->get_upper(), 1000 * 60);
  checkPlaces("after new heights");
}

// A row whose text gets another width lays itself out alone, where it is: the list, its layout
// and the other rows are not laid out again, no row moves, and the text takes its new width. A
// row that asks for more than its width (a text too long for it), or stops asking for more, lays
// the list out as usual, and every row stays in its slot.
TEST(VirtualList, ARowWithANewTextLaysOutAloneInItsPlace) {
  test::UiTester t({.width = 360, .height = 400});
  std::vector<std::string> names(100, "Row");
  auto* list = ui::virtualList(
      40,
      [] {
        return ui::row({ui::text("", AppTextStyle::text13Regular(), {.maxLines = 1}), ui::spacer(),
                        ui::text("end", AppTextStyle::text13Regular())});
      },
      [&](Gtk::Widget& row, std::size_t i) {
        auto* name = dynamic_cast<Gtk::Label*>(static_cast<Gtk::Box&>(row).get_children().front());
        ui::setText(name, names[i]);
      });
  list->setCount(names.size());
  t.mount(list);
  t.settle();
  Gtk::Widget* third = list->rowWidget(2);
  ASSERT_NE(third, nullptr);
  auto* name = dynamic_cast<Gtk::Label*>(static_cast<Gtk::Box*>(third)->get_children().front());

  // Widgets laid out, and the places of the rows shown.
  struct Work {
    GtkWidget* row;
    std::map<std::string, int> outside;  // by type, outside the changed row
  } work{GTK_WIDGET(third->gobj())};
  const guint allocate = g_signal_lookup("size-allocate", GTK_TYPE_WIDGET);
  const gulong hook = g_signal_add_emission_hook(
      allocate, 0,
      +[](GSignalInvocationHint*, guint, const GValue* values, gpointer data) -> gboolean {
        auto* w = static_cast<Work*>(data);
        auto* widget = GTK_WIDGET(g_value_get_object(&values[0]));
        if (widget != w->row && !gtk_widget_is_ancestor(widget, w->row))
          ++w->outside[G_OBJECT_TYPE_NAME(widget)];
        return TRUE;
      },
      &work, nullptr);
  auto places = [&] {
    std::vector<std::array<int, 4>> out;
    for (std::size_t i = list->shownRange().first; i < list->shownRange().last; ++i) {
      const Gtk::Allocation a = list->rowWidget(i)->get_allocation();
      out.push_back({a.get_x(), a.get_y(), a.get_width(), a.get_height()});
    }
    return out;
  };
  const auto before = places();
  // The window settles first (the list's scrollbar is laid out while its look's transition runs).
  bool quiet = false;
  for (int k = 0; k < 500 && !quiet; ++k) {
    work.outside.clear();
    t.frame();
    quiet = work.outside.empty();
  }
  ASSERT_TRUE(quiet);

  struct Step {
    const char* why;
    std::string text;
    bool laysOutList;
  };
  for (const Step& step :
       {Step{"a wider text", "Row two, longer", false}, Step{"a narrower text", "R2", false},
        Step{"a text wider than the row",
             "Row two with a name far too long for the three hundred and sixty "
             "pixels of the list",
             true},
        // The row asked for more than its width before: the list lays it out.
        Step{"back to a short one", "Row 2", true}}) {
    SCOPED_TRACE(step.why);
    work.outside.clear();
    names[2] = step.text;
    list->rebindRow(2);
    t.frame();
    t.frame();
    EXPECT_EQ(places(), before);
    int minimum = 0, natural = 0;
    name->get_preferred_width(minimum, natural);
    if (step.laysOutList) {
      EXPECT_GT(work.outside["gtkmm__GtkLayout"], 0);
    } else {
      EXPECT_EQ(work.outside, (std::map<std::string, int>{}));
      EXPECT_EQ(name->get_allocated_width(), natural);
    }
  }
  g_signal_remove_emission_hook(allocate, hook);
}

// A list whose tree was taken out for good (its page closed) builds and binds nothing more,
// whether a late layout, a scroll, a count or a rebind asks: its bind function reads rows of an
// owner that may be gone.
TEST(VirtualList, AListTakenOutWithItsTreeBindsNothing) {
  test::UiTester t({.width = 360, .height = 400});
  int binds = 0;
  auto* list = ui::virtualList(
      40, [] { return ui::text(""); },
      [&](Gtk::Widget& row, std::size_t i) {
        ++binds;
        static_cast<Gtk::Label&>(row).set_text("Row " + std::to_string(i));
      });
  list->setCount(100);
  auto* page = ui::column({ui::expanded(list)});
  t.mount(page);
  t.settle();
  ASSERT_GT(binds, 0);
  Gtk::Widget* layout = list->get_child();
  layout->size_allocate(Gtk::Allocation(0, 0, layout->get_allocated_width(), 60 * 40));
  ui::discard(page);
  binds = 0;
  list->scrollToIndex(50);
  list->setCount(200);
  list->rebind();
  list->rebindRow(0);
  t.pump();
  EXPECT_EQ(binds, 0);
  EXPECT_EQ(ui::discardedPending(), 0);
}

TEST(VirtualList, AListMovedToAnotherBuildTakesItsNewCountWithoutAComplaint) {
  // A table kept across a rebuild is taken out of the old tree and put into the new one. GTK's
  // scroll indicator stays tied to the list's position after the list left the window, so a
  // shorter list that pulled the position back while out of the window made GTK complain on
  // widgets that were gone.
  test::UiTester t({.width = 360, .height = 400});
  auto* list = ui::virtualList(
      40, [] { return ui::text(""); },
      [](Gtk::Widget& row, std::size_t i) {
        static_cast<Gtk::Label&>(row).set_text("Row " + std::to_string(i));
      });
  list->setCount(1000);
  auto* first = ui::column({ui::expanded(list)});
  t.mount(first);
  t.settle();
  list->scrollToIndex(990);
  t.settle();
  auto adjustment = list->get_vadjustment();
  ASSERT_GT(adjustment->get_value(), 30000.0);

  test::ToolkitComplaints complaints;
  static_cast<Gtk::Container*>(list->get_parent())->remove(*list);
  list->setCount(5);
  list->scrollToIndex(3);
  auto* second = ui::column({ui::expanded(list)});
  t.mount(second);
  t.settle();
  EXPECT_EQ(complaints.text(), "");
  EXPECT_EQ(adjustment->get_value(), 0.0);
  EXPECT_TRUE(t.hasText("Row 4"));
}

TEST(ScrollIndicatorGuard, AScrollerMovedWhileOutOfTheWindowMovesWithoutAComplaint) {
  // The same for any scrolled window: a position set while it is out of the window (a scroll
  // animation that ends as its page is taken out) is taken without a complaint.
  test::UiTester t({.width = 360, .height = 400});
  auto* content = ui::sized(ui::text("Tall"), 300, 5000);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->add(*content);
  scroller->show_all();
  auto* first = ui::column({ui::expanded(scroller)});
  t.mount(first);
  t.settle();
  auto adjustment = scroller->get_vadjustment();
  adjustment->set_value(2000);
  t.settle();
  ASSERT_EQ(adjustment->get_value(), 2000.0);

  test::ToolkitComplaints complaints;
  static_cast<Gtk::Container*>(scroller->get_parent())->remove(*scroller);
  adjustment->set_value(100);
  auto* second = ui::column({ui::expanded(scroller)});
  t.mount(second);
  t.settle();
  adjustment->set_value(300);
  t.settle();
  EXPECT_EQ(complaints.text(), "");
  EXPECT_EQ(adjustment->get_value(), 300.0);
}

}  // namespace
}  // namespace veltaro
