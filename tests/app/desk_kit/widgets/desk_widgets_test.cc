// Behaviour of the desktop kit's widgets, on a real window.

#include <atkmm/object.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gdkmm/frameclock.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/bin.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/notebook.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/view_region.h"
#include "app/core/ui/virtual_list.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_columns_box.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_form_kit.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_list_panes.h"
#include "app/desk_kit/widgets/desk_page_kit.h"
#include "app/desk_kit/widgets/desk_refresh_target.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "tests/app/desk_kit/widgets/desk_cells_test_support.h"
#include "tests/support/ui/drawn_colour.h"
#include "tests/support/ui/opener_page.h"
#include "tests/support/ui/toolkit_complaints.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using test::cellsOf;
using test::CountedCell;
using test::pixelsOf;

// A synthetic `type` event on `widget`'s window, its own fields set by `fill`.
void send(Gtk::Widget* widget, GdkEventType type, const std::function<void(GdkEvent*)>& fill) {
  auto win = widget->get_window();
  ASSERT_TRUE(win);
  GdkEvent* e = gdk_event_new(type);
  e->any.window = GDK_WINDOW(g_object_ref(win->gobj()));
  e->any.send_event = TRUE;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(win->gobj()));
  gdk_event_set_device(e, gdk_seat_get_pointer(seat));
  if (fill) fill(e);
  gtk_widget_event(widget->gobj(), e);
  gdk_event_free(e);
}

// A press of `button` (1 left, 3 right) on `widget`; `type` GDK_2BUTTON_PRESS
// for a double.
void press(Gtk::Widget* widget, guint button, GdkEventType type = GDK_BUTTON_PRESS) {
  send(widget, type, [&](GdkEvent* e) {
    e->button.time = GDK_CURRENT_TIME;
    e->button.button = button;
    const Gtk::Allocation a = widget->get_allocation();
    e->button.x = widget->get_has_window() ? 2 : a.get_x() + 2;
    e->button.y = widget->get_has_window() ? 2 : a.get_y() + 2;
  });
}

template <typename W>
std::vector<W*> all(test::UiTester& t) {
  std::vector<W*> out;
  for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) { return dynamic_cast<W*>(w) != nullptr; })) {
    out.push_back(dynamic_cast<W*>(w));
  }
  return out;
}

// ----- Hover surface -----

TEST(DeskHoverTest, ReactsOnlyAsItsActionsAllow) {
  test::UiTester t;
  int taps = 0, rights = 0, doubles = 0;
  auto* rightOnly = deskHover(
      ui::text("right only"),
      {.onDoubleTap = [&] { ++doubles; }, .onSecondaryTap = [&] { ++rights; }, .tooltip = "Tip"});
  auto* off = deskHover(ui::text("off"), {.onTap = [&] { ++taps; },
                                          .onDoubleTap = [&] { ++doubles; },
                                          .onSecondaryTap = [&] { ++rights; },
                                          .enabled = false});
  auto* selected = deskHover(ui::text("selected"), {.onTap = [&] { ++taps; }, .selected = true});
  t.mount(ui::column({rightOnly, off, selected}));

  // Without a tap action: right and double clicks work, no focus, no hover
  // look.
  EXPECT_FALSE(rightOnly->interactive());
  EXPECT_FALSE(rightOnly->get_can_focus());
  press(rightOnly, 3);
  press(rightOnly, 1, GDK_2BUTTON_PRESS);
  EXPECT_EQ(rights, 1);
  EXPECT_EQ(doubles, 1);
  rightOnly->set_state_flags(Gtk::STATE_FLAG_PRELIGHT, false);
  EXPECT_EQ(rightOnly->currentFill(), Color::transparent());
  EXPECT_EQ(rightOnly->get_tooltip_text(), "Tip");

  // Disabled: nothing reacts.
  EXPECT_FALSE(t.tap("off"));
  press(off, 3);
  press(off, 1, GDK_2BUTTON_PRESS);
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(rights, 1);
  EXPECT_EQ(doubles, 1);

  // Selected keeps its fill under the pointer and while pressed.
  const Color sel = DeskPalette::of().selected();
  EXPECT_EQ(selected->currentFill(), sel);
  selected->set_state_flags(Gtk::STATE_FLAG_PRELIGHT | Gtk::STATE_FLAG_ACTIVE, false);
  EXPECT_TRUE(selected->hovered());
  EXPECT_TRUE(selected->pressed());
  EXPECT_EQ(selected->currentFill(), sel);
  EXPECT_TRUE(t.tap("selected"));
  EXPECT_EQ(taps, 1);
}

TEST(DeskHoverTest, KeyboardFocusShowsTheHoverFillAndTheRing) {
  test::UiTester t;
  auto* a = deskHover(ui::text("first"), {.onTap = [] {}});
  t.mount(ui::column({a}));
  EXPECT_FALSE(a->ringShown());
  t.window().set_focus_visible(true);
  a->grab_focus();
  // Focus reaches the widget once the window is active, which a busy display can delay.
  t.pumpUntil([&] { return a->focused(); });
  EXPECT_TRUE(a->focused());
  EXPECT_TRUE(a->ringShown());
  EXPECT_EQ(a->currentFill(), DeskPalette::of().hover);
}

// ----- Buttons -----

TEST(DeskButtonTest, DisabledLooks) {
  test::UiTester t;
  auto* plain = DeskButton{.label = "Plain"}.build();
  auto* primary = DeskButton{.label = "Primary", .primary = true}.build();
  auto* on = DeskButton{.label = "On", .onPressed = [] {}, .primary = true}.build();
  t.mount(ui::column({plain, primary, on}));
  auto* p = dynamic_cast<DeskHover*>(plain);
  auto* q = dynamic_cast<DeskHover*>(primary);
  auto* r = dynamic_cast<DeskHover*>(on);
  ASSERT_TRUE(p && q && r);
  EXPECT_FALSE(t.tap("Plain"));
  EXPECT_DOUBLE_EQ(p->opacity(), 0.7);
  EXPECT_DOUBLE_EQ(q->opacity(), 1.0);
  // A disabled primary button loses its fill; an enabled one rests on the brand
  // green.
  EXPECT_EQ(q->currentFill(), DeskPalette::of().neutralFill());
  EXPECT_EQ(r->currentFill(), DeskPalette::brandGreen);
}

TEST(DeskRefreshTargetTest, RunsTheVisibleRefreshButtonsInMountOrder) {
  test::UiTester t;
  std::vector<std::string> ran;
  auto* notebook = Gtk::make_managed<Gtk::Notebook>();
  notebook->append_page(*DeskIconButton{.icon = desk_icons::kRefresh,
                                        .onPressed = [&] { ran.push_back("first tab"); },
                                        .tooltip = "Refresh"}
                             .build(),
                        "One");
  notebook->append_page(*DeskIconButton{.icon = desk_icons::kRefresh,
                                        .onPressed = [&] { ran.push_back("hidden tab"); },
                                        .tooltip = "Refresh"}
                             .build(),
                        "Two");
  notebook->show();
  auto* second = DeskIconButton{.icon = desk_icons::kRefreshAlt,
                                .onPressed = [&] { ran.push_back("second"); },
                                .tooltip = "Reload"}
                     .build();
  auto* inert = DeskIconButton{.icon = desk_icons::kRefresh, .tooltip = "No action"}.build();
  auto* other =
      DeskIconButton{.icon = "bell", .onPressed = [&] { ran.push_back("bell"); }, .tooltip = "Bell"}
          .build();
  t.mount(ui::column({notebook, second, inert, other}));
  EXPECT_EQ(dynamic_cast<DeskRefreshTarget*>(inert), nullptr);
  EXPECT_TRUE(DeskRefreshTarget::refreshVisible());
  EXPECT_EQ(ran, (std::vector<std::string>{"first tab", "second"}));

  t.mount(ui::column({}));  // the page is gone
  ran.clear();
  EXPECT_FALSE(DeskRefreshTarget::refreshVisible());
  EXPECT_TRUE(ran.empty());
}

// ----- Table -----

struct Item {
  std::string name;
  std::optional<double> value;
};

DeskTable<Item> itemTable(std::vector<Item> rows, std::vector<std::string>* tapped = nullptr) {
  return DeskTable<Item>{
      .columns = {{.label = "Name",
                   .flex = 2,
                   .sortKey = [](const Item& i) { return DeskSortKey{i.name}; },
                   .cell = [](const Item& i) { return ui::text(i.name); }},
                  {.label = "Value",
                   .width = 80,
                   .numeric = true,
                   .sortKey = [](const Item& i) -> std::optional<DeskSortKey> {
                     if (!i.value) return std::nullopt;
                     return DeskSortKey{*i.value};
                   },
                   .cell =
                       [](const Item& i) {
                         return ui::text(i.value ? std::to_string(static_cast<int>(*i.value))
                                                 : "-");
                       }},
                  {.label = "Note", .cell = [](const Item&) { return ui::text("note"); }}},
      .rows = std::move(rows),
      .onTap =
          [tapped](const Item& i) {
            if (tapped) tapped->push_back("tap " + i.name);
          },
      .onSecondaryTap =
          [tapped](const Item& i) {
            if (tapped) tapped->push_back("menu " + i.name);
          },
      .rowHeight = 40,
      .shrinkWrap = true,
      .isSelected = [](const Item& i) { return i.name == "beta"; }};
}

std::vector<std::string> shownNames(DeskTableView* view, const std::vector<Item>& rows) {
  std::vector<std::string> out;
  for (auto i : view->shownRows()) out.push_back(rows[i].name);
  return out;
}

// A table card cuts what it holds to its rounded corners: a reload strip or a row painted to the
// edge shows no square corner outside the card.
TEST(DeskTableBoxTest, ItsChildIsCutToTheRoundedCorners) {
  test::UiTester t({.width = 400, .height = 300, .dark = true});
  Gtk::Widget* fill = ui::paint(
      [](const Cairo::RefPtr<Cairo::Context>& cr, double, double) {
        cr->set_source_rgb(1, 0, 0);
        cr->paint();
      },
      {.height = 120});
  Gtk::Widget* card = DeskTableBox{.child = fill}.build();
  t.mount(ui::padding(card, Insets::all(20)));
  t.settle();
  Gtk::Widget* top = card->get_toplevel();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, top->get_allocated_width(),
                                             top->get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(top->gobj(), cr->cobj());
  surface->flush();
  auto red = [&](int cx, int cy) {
    int x = 0, y = 0;
    card->translate_coordinates(*top, cx, cy, x, y);
    const unsigned char* px = surface->get_data() + y * surface->get_stride() + x * 4;
    return px[2] > 200 && px[1] < 60 && px[0] < 60;
  };
  const int w = card->get_allocated_width(), h = card->get_allocated_height();
  EXPECT_TRUE(red(w / 2, h / 2));
  EXPECT_FALSE(red(1, 1));
  EXPECT_FALSE(red(w - 2, 1));
  EXPECT_FALSE(red(1, h - 2));
  EXPECT_FALSE(red(w - 2, h - 2));
}

TEST(DeskTableTest, HeaderClicksSortAndRowsAct) {
  test::UiTester t;
  const std::vector<Item> rows = {{"alpha", 3}, {"beta", std::nullopt}, {"gamma", 9}, {"delta", 1}};
  std::vector<std::string> tapped;
  auto table = itemTable(rows, &tapped);
  table.maxRows = 2;
  auto* view = table.build();
  t.mount(ui::scroll(view));
  using Names = std::vector<std::string>;
  EXPECT_EQ(shownNames(view, rows), (Names{"alpha", "beta"}));

  ASSERT_TRUE(t.tap("desk-table-header-1"));  // numeric: highest first, capped after sorting
  EXPECT_EQ(shownNames(view, rows), (Names{"gamma", "alpha"}));
  EXPECT_TRUE(t.hasText("gamma"));
  EXPECT_FALSE(t.hasText("delta"));
  ASSERT_TRUE(t.tap("desk-table-header-1"));
  EXPECT_EQ(shownNames(view, rows), (Names{"delta", "alpha"}));
  ASSERT_TRUE(t.tap("desk-table-header-0"));  // text: A to Z
  EXPECT_EQ(shownNames(view, rows), (Names{"alpha", "beta"}));
  EXPECT_EQ(t.find("desk-table-header-2"), nullptr);  // "Note" does not sort

  // A live update keeps the user's sort.
  std::vector<Item> fresh = {{"zeta", 5}, {"eta", 2}, {"alpha", 1}};
  DeskTable<Item>::setRows(view, fresh);
  EXPECT_EQ(shownNames(view, fresh), (Names{"alpha", "eta"}));

  ASSERT_TRUE(t.tap("eta"));
  Gtk::Widget* alphaRow = t.findShown("alpha");
  while (alphaRow != nullptr && dynamic_cast<DeskHover*>(alphaRow) == nullptr) {
    alphaRow = alphaRow->get_parent();
  }
  ASSERT_NE(alphaRow, nullptr);
  press(alphaRow, 3);
  EXPECT_EQ(tapped, (Names{"tap eta", "menu alpha"}));
}

TEST(DeskTableTest, EmptyStatesAndHairlines) {
  test::UiTester t;
  auto empty = itemTable({});
  auto zero = itemTable({{"alpha", 1}});
  zero.maxRows = 0;
  auto custom = itemTable({});
  custom.empty = [] { return ui::text("No alerts yet"); };
  auto rowsTable = itemTable({{"alpha", 1}, {"beta", 2}, {"gamma", 3}});
  auto* rowsView = rowsTable.build();
  t.mount(ui::column({empty.build(), zero.build(), custom.build(), rowsView}));
  EXPECT_EQ(t.findAll([](Gtk::Widget* w) {
               auto* l = dynamic_cast<Gtk::Label*>(w);
               return l && l->get_text() == "Nothing to show";
             }).size(),
            2u);
  EXPECT_TRUE(t.hasText("No alerts yet"));
  EXPECT_TRUE(t.hasText("Name"));  // the header stays above the empty state

  // alpha has its hairline; beta (selected) and gamma (last) do not.
  auto lines = t.findAll([](Gtk::Widget* w) {
    return w->get_allocated_height() == 1 && dynamic_cast<Gtk::Box*>(w) != nullptr &&
           w->get_parent() != nullptr && w->get_parent()->get_allocated_height() == 40;
  });
  int visibleHairlines = 0;
  for (Gtk::Widget* l : lines) {
    Gtk::Widget* row = l->get_parent();
    auto kids = dynamic_cast<Gtk::Box*>(row)->get_children();
    if (kids.size() == 3 && kids[1] == l) ++visibleHairlines;
  }
  EXPECT_EQ(visibleHairlines, 1);
}

TEST(DeskTableTest, ScrollingTableBuildsOnlyTheRowsInView) {
  test::UiTester t({.width = 600, .height = 400});
  std::vector<Item> rows;
  for (int i = 0; i < 2000; ++i) rows.push_back({"row " + std::to_string(i), double(i)});
  auto table = itemTable(rows);
  table.shrinkWrap = false;
  table.initialSort = 1;
  auto* view = table.build();
  t.mount(view);
  ASSERT_NE(view->list(), nullptr);
  EXPECT_LT(view->list()->builtRows(), 30u);
  EXPECT_TRUE(t.hasText("row 1999"));  // highest first
  EXPECT_FALSE(t.hasText("row 0"));
}

// Rows compared by value: a live update leaves the rows that stayed alone.
struct PriceRow {
  std::string name;
  int value = 0;
  bool operator==(const PriceRow&) const = default;
};

struct PriceRowTable {
  std::map<std::string, int> builds;  // cells built, by row
  std::string selected;
  DeskTable<PriceRow> table(std::vector<PriceRow> rows) {
    auto cell = [this](const PriceRow& q, std::string text) {
      ++builds[q.name];
      return ui::text(text);
    };
    return DeskTable<PriceRow>{
        .columns = {{.label = "Name",
                     .sortKey = [](const PriceRow& q) { return DeskSortKey{q.name}; },
                     .cell = [cell](const PriceRow& q) { return cell(q, q.name); }},
                    {.label = "Value",
                     .numeric = true,
                     .sortKey = [](const PriceRow& q) { return DeskSortKey{double(q.value)}; },
                     .cell =
                         [cell](const PriceRow& q) { return cell(q, std::to_string(q.value)); }}},
        .rows = std::move(rows),
        .rowHeight = 40,
        .shrinkWrap = true,
        .initialSort = 1,
        .isSelected = [this](const PriceRow& q) { return q.name == selected; }};
  }
};

TEST(DeskTableTest, AnUpdateTouchesOnlyTheRowsThatChanged) {
  test::UiTester t;
  PriceRowTable q;
  std::vector<PriceRow> rows = {{"alpha", 40}, {"beta", 30}, {"gamma", 20}, {"delta", 10}};
  auto* view = q.table(rows).build();
  t.mount(ui::scroll(view));
  Gtk::Widget* betaValue = t.findShown("30");
  ASSERT_NE(betaValue, nullptr);
  using Builds = std::map<std::string, int>;

  // One price moves within its place: only that row's cells are built, into the same labels.
  q.builds.clear();
  rows[1].value = 31;
  DeskTable<PriceRow>::setRows(view, rows);
  t.pump();
  EXPECT_EQ(q.builds, (Builds{{"beta", 2}}));
  EXPECT_EQ(t.findShown("31"), betaValue);

  // Nothing changed: nothing is built.
  q.builds.clear();
  DeskTable<PriceRow>::setRows(view, rows);
  EXPECT_TRUE(q.builds.empty());

  // A row that moves up rebinds the rows whose place changed; the top row stays.
  q.builds.clear();
  rows[3].value = 35;  // delta goes above beta
  DeskTable<PriceRow>::setRows(view, rows);
  t.pump();
  EXPECT_EQ(q.builds, (Builds{{"delta", 2}, {"beta", 2}, {"gamma", 2}}));
  std::vector<std::string> order;
  for (auto i : view->shownRows()) order.push_back(rows[i].name);
  EXPECT_EQ(order, (std::vector<std::string>{"alpha", "delta", "beta", "gamma"}));
  EXPECT_TRUE(t.hasText("35"));
  EXPECT_FALSE(t.hasText("10"));

  // A new selection rebinds the rows whose look changes, though their data stayed.
  q.builds.clear();
  q.selected = "gamma";
  DeskTable<PriceRow>::setRows(view, rows);
  EXPECT_EQ(q.builds, (Builds{{"gamma", 2}}));
}

TEST(DeskTableTest, ARowChangedWhileScrolledAwayShowsItsNewDataWhenBack) {
  test::UiTester t({.width = 600, .height = 400});
  PriceRowTable q;
  std::vector<PriceRow> rows;
  for (int i = 0; i < 500; ++i) rows.push_back({"row " + std::to_string(i), i});
  auto table = q.table(rows);
  table.shrinkWrap = false;
  auto* view = table.build();
  t.mount(view);
  ASSERT_NE(view->list(), nullptr);
  EXPECT_TRUE(t.hasText("row 499"));

  view->list()->scrollToIndex(300);
  t.pump();
  EXPECT_FALSE(t.hasText("row 499"));
  rows[499].name = "row 499 renamed";  // off screen now
  DeskTable<PriceRow>::setRows(view, rows);
  t.pump();
  DeskTable<PriceRow>::setRows(view, rows);  // a later update with nothing new
  view->list()->scrollToIndex(0);
  t.pump();
  EXPECT_TRUE(t.hasText("row 499 renamed"));
  EXPECT_FALSE(t.hasText("row 499"));
}

// A row laid out narrower than its fixed columns (before its table knows its own width): the
// shared column's header button is not shown rather than pressed below its padding, and it comes
// back with the room.
TEST(DeskTableTest, ASharedColumnWithoutRoomHidesItsCellWithoutAToolkitComplaint) {
  test::UiTester t({.width = 500, .height = 200});
  auto* cells = Gtk::make_managed<DeskColumnsBox>(
      std::vector<DeskColumnWidth>{{}, {.width = 100}, {.width = 100}});
  cells->setCell(
      0, deskHover(ui::text("Stock"), {.onTap = [] {}, .padding = Insets::symmetric(2, 4)}));
  cells->setCell(1, ui::text("LTP"));
  cells->setCell(2, ui::text("Ch"));
  t.mount(ui::column({cells}));
  EXPECT_TRUE(t.hasText("Stock"));
  std::string complaints;
  {
    test::ToolkitComplaints toolkit;
    int minimum = 0, natural = 0;
    cells->get_preferred_width(minimum, natural);
    cells->get_preferred_height(minimum, natural);
    cells->size_allocate(Gtk::Allocation(0, 0, 150, 32));
    complaints = toolkit.text();
  }
  EXPECT_EQ(complaints, "");
  EXPECT_FALSE(t.hasText("Stock"));
  EXPECT_TRUE(t.hasText("LTP"));
  cells->queue_resize();
  t.pump();
  ASSERT_TRUE(t.hasText("Stock"));
  EXPECT_GT(t.findShown("Stock")->get_allocated_width(), 100);
}

// The pixels `widget` draws, at its allocated size, on a clear surface.
TEST(DeskTableTest, ANewFigureRedrawsItsCellWithoutLayingOutTheTable) {
  test::UiTester t;
  std::vector<Item> rows = {{"alpha", 3}, {"beta", 120}};
  auto* view = itemTable(rows).build();
  // A label of the cell's make showing the text to come, to compare the drawing with.
  auto* twin = ui::text("98765");
  twin->set_ellipsize(Pango::ELLIPSIZE_END);
  twin->set_halign(Gtk::ALIGN_END);
  twin->set_valign(Gtk::ALIGN_CENTER);
  auto* slot = Gtk::make_managed<Gtk::Box>();
  slot->set_halign(Gtk::ALIGN_START);
  slot->pack_start(*twin, true, true);
  slot->show();
  t.mount(ui::column({view, slot}));
  t.settle();
  auto* figure = dynamic_cast<ui::FigureLabel*>(t.findShown("120"));
  ASSERT_NE(figure, nullptr);  // a one-line cell is shown as a figure
  auto* row = dynamic_cast<DeskColumnsBox*>(figure->get_parent());
  ASSERT_NE(row, nullptr);
  slot->set_size_request(figure->get_allocated_width(), figure->get_allocated_height());
  t.settle();

  int tableAllocations = 0, rowAllocations = 0;
  auto a = view->signal_size_allocate().connect([&](Gtk::Allocation&) { ++tableAllocations; });
  auto b = row->signal_size_allocate().connect([&](Gtk::Allocation&) { ++rowAllocations; });
  rows[1].value = 98765;
  DeskTable<Item>::setRows(view, rows);
  t.settle();
  // The same widget shows the new text, and nothing around it was laid out again.
  EXPECT_EQ(figure->text(), "98765");
  EXPECT_EQ(dynamic_cast<ui::FigureLabel*>(row->cell(1)), figure);
  EXPECT_FALSE(t.hasText("120"));
  EXPECT_EQ(tableAllocations, 0);
  EXPECT_EQ(rowAllocations, 0);
  // It draws the new text as the label draws it.
  EXPECT_EQ(pixelsOf(*figure), pixelsOf(*slot));
  a.disconnect();
  b.disconnect();

  // A style with a taller line is a new size: the cell is laid out again.
  const int height = figure->get_allocated_height();
  auto* big = ui::text("98765", AppTextStyle().text32(), {.maxLines = 1});
  big->set_ellipsize(Pango::ELLIPSIZE_END);
  EXPECT_TRUE(ui::patchAndFree(*figure, big));
  t.settle();
  EXPECT_GT(figure->get_allocated_height(), height);
}

// A stock shown in a row: its badge and its name.
struct Listed {
  std::string symbol, name;
  Color colour;
  bool operator==(const Listed&) const = default;
};

// The row of the table's rows that holds `cell`: its ancestor placed in the table's body, which
// sits in the area that follows the pointer, in the box its sideways scroller shows.
Gtk::Widget* rowOf(Gtk::Widget* cell, Gtk::Widget* table) {
  auto inBody = [table](Gtk::Widget* w) {
    Gtk::Widget* body = w->get_parent();
    Gtk::Widget* area = body != nullptr ? body->get_parent() : nullptr;
    Gtk::Widget* content = area != nullptr ? area->get_parent() : nullptr;
    Gtk::Widget* viewport = content != nullptr ? content->get_parent() : nullptr;
    return dynamic_cast<Gtk::EventBox*>(area) != nullptr && viewport != nullptr &&
           dynamic_cast<Gtk::Viewport*>(viewport) != nullptr && viewport->is_ancestor(*table);
  };
  Gtk::Widget* w = cell;
  while (w != nullptr && w->get_parent() != nullptr && !inBody(w)) w = w->get_parent();
  return w;
}

// A row whose texts change lays itself out alone, in its place: the table and the other rows are
// not laid out again. The badge shows another stock in the same widget, restyled and laid out
// never.
TEST(DeskTableTest, ARowThatShowsAnotherStockLaysOutOnlyItself) {
  test::UiTester t;
  const Color blue{0x1565c0}, red{0xc62828};
  auto badge = [](const Listed& l) {
    return DeskSymbolBadge{.symbol = l.symbol, .size = 28, .color = l.colour};
  };
  // The stock's cell, as the home's tables show it: the badge, and the name as a plain label.
  DeskTable<Listed> table{
      .columns = {{.label = "Stock",
                   .cell =
                       [badge](const Listed& l) {
                         return ui::row({badge(l).build(), ui::gap(10), ui::text(l.name)});
                       },
                   .update =
                       [badge](Gtk::Widget& shown, const Listed& l) {
                         auto* box = dynamic_cast<Gtk::Box*>(&shown);
                         if (box == nullptr) return false;
                         const auto parts = box->get_children();
                         auto* name = dynamic_cast<Gtk::Label*>(parts.back());
                         if (name == nullptr || !badge(l).update(*parts.front())) return false;
                         ui::setText(name, l.name);
                         return true;
                       }}},
      .rows = {{"NABIL", "Nabil Bank", blue}, {"SBL", "Siddhartha Bank", blue}},
      .rowHeight = 40,
      .shrinkWrap = true};
  std::vector<Listed> rows = table.rows;
  auto* view = table.build();
  t.mount(view);
  t.settle();
  auto* firstName = dynamic_cast<Gtk::Label*>(t.findShown("Nabil Bank"));
  auto* secondName = dynamic_cast<Gtk::Label*>(t.findShown("Siddhartha Bank"));
  ASSERT_NE(firstName, nullptr);  // plain labels: a new text asks for a new size
  ASSERT_NE(secondName, nullptr);
  auto* square = dynamic_cast<DeskBadgeSquare*>(deskChildren(*firstName->get_parent()).front());
  ASSERT_NE(square, nullptr);
  auto* first = dynamic_cast<Gtk::Container*>(rowOf(firstName, view));
  auto* second = dynamic_cast<Gtk::Container*>(rowOf(secondName, view));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);

  // The first change after the table is shown asks for a width 2 px wider once (the rows' hover
  // surfaces take their padding): the table is laid out as usual.
  rows[0] = {"NABIL", "Nabil Bank Limited", blue};
  DeskTable<Listed>::setRows(view, rows);
  t.settle();

  int tableAllocations = 0, secondAllocations = 0, badgeAllocations = 0, badgeRestyles = 0;
  std::vector<sigc::connection> counted{
      view->signal_size_allocate().connect([&](Gtk::Allocation&) { ++tableAllocations; }),
      secondName->signal_size_allocate().connect([&](Gtk::Allocation&) { ++secondAllocations; }),
      square->signal_size_allocate().connect([&](Gtk::Allocation&) { ++badgeAllocations; }),
      square->signal_style_updated().connect([&] { ++badgeRestyles; })};
  struct Step {
    const char* why;
    Listed shown;
    bool nameMoves;  // the row is laid out again for its name
  };
  const std::vector<Step> steps{
      {"another stock, another colour", {"NICA", "NIC Asia Bank", red}, true},
      {"a longer name", {"NICA", "NIC Asia Bank Limited", red}, true},
      {"only the badge's colour moves", {"NICA", "NIC Asia Bank Limited", blue}, false},
      {"only the letters move", {"SBL", "NIC Asia Bank Limited", blue}, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.why);
    const ui::BoundaryCounts before = ui::boundaryCounts(*first);
    tableAllocations = secondAllocations = badgeAllocations = badgeRestyles = 0;
    rows[0] = step.shown;
    DeskTable<Listed>::setRows(view, rows);
    t.settle();
    const ui::BoundaryCounts now = ui::boundaryCounts(*first);
    EXPECT_EQ(firstName->get_text(), step.shown.name);  // shown in the same widgets
    EXPECT_EQ(deskChildren(*firstName->get_parent()).front(), square);
    EXPECT_EQ(square->look().letters, deskSymbolBadgeText(step.shown.symbol));
    EXPECT_EQ(square->look().ink, step.shown.colour);
    EXPECT_EQ(badgeRestyles, 0);
    if (!step.nameMoves) {
      EXPECT_EQ(badgeAllocations, 0);
    }
    EXPECT_EQ(now.passedOn, before.passedOn);
    EXPECT_EQ(tableAllocations, 0);
    EXPECT_EQ(secondAllocations, 0);
    EXPECT_EQ(now.inPlace > before.inPlace, step.nameMoves);
    // Laid out as a fresh layout lays it out: the name has its new text's width.
    int minimum = 0, natural = 0;
    firstName->get_preferred_width(minimum, natural);
    EXPECT_EQ(firstName->get_allocated_width(), natural);
  }
  for (auto& c : counted) c.disconnect();
}

// Gives its child exactly `width`, as a table column does.
class FixedWidth : public Gtk::Bin {
 public:
  explicit FixedWidth(int width) : width_(width) { set_has_window(false); }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = natural = width_;
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 40;
    if (const Gtk::Widget* child = get_child()) {
      int m = 0, n = 0;
      child->get_preferred_height(m, n);
    }
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    if (Gtk::Widget* child = get_child()) {
      int m = 0, n = 0;
      child->get_preferred_width(m, n);
      child->size_allocate(allocation);
    }
  }

 private:
  int width_;
};

// A figure draws what the one-line label it stands for draws, in both themes: same font, colour,
// letter spacing, tabular digits, alignment and ellipsis.
TEST(DeskTableTest, AFigureDrawsAsItsLabel) {
  struct Case {
    const char* name;
    std::string text;
    std::function<AppTextStyle(const DeskPalette&)> style;
    Gtk::Align halign;
    int width;
  };
  const std::vector<Case> cases = {
      {"number at the end", "1,234.50",
       [](const DeskPalette& p) { return DeskText::number(p, p.gain); }, Gtk::ALIGN_END, 90},
      {"symbol at the start", "NABIL", [](const DeskPalette& p) { return DeskText::label(p); },
       Gtk::ALIGN_START, 90},
      {"spaced capitals", "VOLUME", [](const DeskPalette& p) { return DeskText::overline(p); },
       Gtk::ALIGN_CENTER, 90},
      {"cut with an ellipsis", "Nabil Bank Limited Promoter Share",
       [](const DeskPalette& p) { return DeskText::body(p); }, Gtk::ALIGN_START, 70},
      {"cut at the end", "12,345,678.90",
       [](const DeskPalette& p) { return DeskText::numberLarge(p); }, Gtk::ALIGN_END, 40},
  };
  for (bool dark : {false, true}) {
    test::UiTester t;
    t.setDark(dark);
    const DeskPalette& p = DeskPalette::of();
    ui::Children slots;
    std::vector<std::pair<Gtk::Widget*, Gtk::Widget*>> pairs;
    for (const Case& c : cases) {
      auto make = [&] {
        auto* l = ui::text(c.text, c.style(p), {.maxLines = 1});
        l->set_ellipsize(Pango::ELLIPSIZE_END);
        l->set_halign(c.halign);
        l->set_valign(Gtk::ALIGN_CENTER);
        return l;
      };
      Gtk::Label* label = make();
      Gtk::Label* source = make();
      auto* figure = Gtk::make_managed<ui::FigureLabel>(*source);
      delete source;
      for (Gtk::Widget* w : {static_cast<Gtk::Widget*>(label), static_cast<Gtk::Widget*>(figure)}) {
        auto* slot = Gtk::make_managed<FixedWidth>(c.width);
        slot->add(*w);
        slot->set_halign(Gtk::ALIGN_START);
        slot->show();
        slots.push_back(slot);
      }
      pairs.emplace_back(label, figure);
    }
    t.mount(ui::column(slots));
    t.settle();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(std::string(cases[i].name) + (dark ? " (dark)" : " (light)"));
      Gtk::Widget* label = pairs[i].first;
      Gtk::Widget* figure = pairs[i].second;
      EXPECT_EQ(figure->get_allocated_width(), cases[i].width);
      // The label's own box is where its alignment put it; draw the figure's at the same place.
      auto shown = pixelsOf(*figure->get_parent());
      EXPECT_EQ(shown, pixelsOf(*label->get_parent()));
      EXPECT_NE(shown, std::vector<unsigned char>(shown.size(), 0));
    }
  }
}

// A table whose cells say what they show: a changed row builds only the cells that show
// something new.
TEST(DeskTableTest, AChangedRowBuildsOnlyTheCellsThatShowSomethingNew) {
  struct Quote {
    std::string symbol;
    std::string name;
    double price = 0;
    double change = 0;
    bool operator==(const Quote&) const = default;
  };
  std::map<std::string, int> builds;  // cells built, by column
  auto price = [](double v) { return DeskFormat::price(v); };
  auto* view =
      DeskTable<Quote>{
          .columns = {{.label = "Stock",
                       .cell =
                           [&](const Quote& q) {
                             ++builds["Stock"];
                             return ui::column({ui::text(q.symbol), ui::text(q.name)});
                           },
                       .shows = [](const Quote& q) { return q.symbol + "|" + q.name; }},
                      {.label = "LTP",
                       .numeric = true,
                       .cell =
                           [&](const Quote& q) {
                             ++builds["LTP"];
                             return ui::text(price(q.price));
                           },
                       .shows = [&](const Quote& q) { return price(q.price); }},
                      {.label = "Ch %",
                       .numeric = true,
                       .cell =
                           [&](const Quote& q) {
                             ++builds["Ch %"];
                             return DeskChangePill{.value = q.change}.build();
                           },
                       .shows = [](const Quote& q) { return DeskFormat::percent(q.change); }},
                      // Says nothing of what it shows: built on every change of its row.
                      {.label = "Note",
                       .cell =
                           [&](const Quote&) {
                             ++builds["Note"];
                             return ui::text("note");
                           }}},
          .rows = {},
          .rowHeight = 40,
          .shrinkWrap = true}
          .build();
  std::vector<Quote> rows = {{"NABIL", "Nabil Bank", 500, 1.5}, {"NICA", "NIC Asia", 800, -2}};
  test::UiTester t;
  t.mount(ui::scroll(view));
  DeskTable<Quote>::setRows(view, rows);
  t.settle();
  using Builds = std::map<std::string, int>;

  // A new price: its cell alone is built (and the one that says nothing), into the same figure.
  Gtk::Widget* ltp = t.findShown(price(500));
  ASSERT_NE(ltp, nullptr);
  builds.clear();
  rows[0].price = 505;
  DeskTable<Quote>::setRows(view, rows);
  t.pump();
  EXPECT_EQ(builds, (Builds{{"LTP", 1}, {"Note", 1}}));
  EXPECT_EQ(t.findShown(price(505)), ltp);
  EXPECT_FALSE(t.hasText(price(500)));

  // A move too small to show: the row changed, its cells show what they showed.
  builds.clear();
  rows[1].change = -2.0001;
  DeskTable<Quote>::setRows(view, rows);
  t.pump();
  EXPECT_EQ(builds, (Builds{{"Note", 1}}));

  // Another stock at the same figures: only its name cell is built, and shows it.
  builds.clear();
  rows[1].symbol = "ADBL";
  rows[1].name = "Agricultural Bank";
  DeskTable<Quote>::setRows(view, rows);
  t.pump();
  EXPECT_EQ(builds, (Builds{{"Stock", 1}, {"Note", 1}}));
  EXPECT_TRUE(t.hasText("ADBL"));
  EXPECT_FALSE(t.hasText("NICA"));

  // Both change at once; the new change shows.
  builds.clear();
  rows[0].change = 3.25;
  rows[0].price = 510;
  DeskTable<Quote>::setRows(view, rows);
  t.pump();
  EXPECT_EQ(builds, (Builds{{"LTP", 1}, {"Ch %", 1}, {"Note", 1}}));
  EXPECT_TRUE(t.hasText(DeskFormat::percent(3.25)));
}

// The kit's cells in a table: a row's new values are shown in the cells shown (the same widgets,
// no cell built), in both themes, drawn as a fresh build of the same values draws them; a value
// that needs another widget (a dash for a pill, a pill that gains its arrow) is built again.
// At namespace scope: GCC 12 leaves the defaulted comparison of a function's own class, here
// through `std::optional<double>`'s `==`, uninstantiated in an optimised build (it then fails to
// link).
struct KitQuote {
  double price = 0;
  std::optional<double> change;
  bool operator==(const KitQuote&) const = default;
};

TEST(DeskTableTest, KitCellsShowNewValuesInTheCellsShownAsAFreshBuildDrawsThem) {
  using Quote = KitQuote;
  using Builds = std::map<std::string, int>;
  auto table = [](Builds& builds, const std::vector<Quote>& rows) {
    using Watch = DeskCellOneOf<DeskChangePill, DeskFigureCell>;
    return DeskTable<Quote>{
        .columns = {{.label = "LTP",
                     .numeric = true,
                     .cell =
                         [&builds](const Quote& q) {
                           const DeskPalette& p = DeskPalette::of();
                           return CountedCell<DeskFigureCell>{
                               {DeskFormat::price(q.price),
                                DeskText::number(p, q.change.value_or(0) < 0 ? p.loss : p.gain)},
                               &builds["LTP"]};
                         }},
                    {.label = "Ch %",
                     .numeric = true,
                     .cell =
                         [&builds](const Quote& q) {
                           return CountedCell<DeskChangePill>{{.value = q.change}, &builds["Ch %"]};
                         }},
                    {.label = "Watch",
                     .numeric = true,
                     .cell =
                         [&builds](const Quote& q) {
                           const DeskPalette& p = DeskPalette::of();
                           Watch w =
                               q.change
                                   ? Watch(DeskChangePill{.value = q.change, .showArrow = false})
                                   : Watch(DeskFigureCell{"-",
                                                          DeskText::numberSmall(p, p.textMuted)});
                           return CountedCell<Watch>{w, &builds["Watch"]};
                         }}},
        .rows = rows,
        .rowHeight = 40,
        .shrinkWrap = true,
        .showHeader = false}
        .build();
  };
  struct Step {
    const char* what;
    std::vector<Quote> rows;
    Builds builds;  // cells built for the step
  };
  const std::vector<Step> steps = {
      {"new figures of the same signs", {{505, 1.75}, {805, -2.5}, {300, std::nullopt}}, {}},
      {"signs flip: colours and arrows change in place", {{480, -0.5}, {810, 3}, {300, {}}}, {}},
      {"a dash for a pill and a pill for a dash, each losing or gaining its arrow",
       {{480, std::nullopt}, {810, 3}, {300, 1}},
       {{"Ch %", 2}, {"Watch", 2}}},
  };
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::UiTester t({.width = 600, .height = 400});
    t.setDark(dark);
    Builds builds, freshBuilds;
    DeskTableView* view = table(builds, {{500, 1.5}, {800, -2}, {300, std::nullopt}});
    auto* freshSlot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    freshSlot->show();
    t.mount(ui::column({view, freshSlot}));
    t.settle();
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      const auto before = cellsOf(*view, 3);
      builds.clear();
      DeskTable<Quote>::setRows(view, step.rows);
      t.settle();
      EXPECT_EQ(test::builtIn(builds), step.builds);
      ui::discardChildren(*freshSlot);
      freshSlot->pack_start(*table(freshBuilds, step.rows), false, false);
      t.settle();
      const auto shown = cellsOf(*view, 3);
      const auto fresh = cellsOf(*freshSlot, 3);
      ASSERT_EQ(shown.size(), step.rows.size());
      ASSERT_EQ(fresh.size(), shown.size());
      int rebuilt = 0;
      for (std::size_t r = 0; r < shown.size(); ++r) {
        for (std::size_t c = 0; c < 3; ++c) {
          SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
          rebuilt += shown[r][c] != before[r][c] ? 1 : 0;
          ASSERT_EQ(shown[r][c]->get_allocated_width(), fresh[r][c]->get_allocated_width());
          ASSERT_EQ(shown[r][c]->get_allocated_height(), fresh[r][c]->get_allocated_height());
          EXPECT_EQ(pixelsOf(*shown[r][c]), pixelsOf(*fresh[r][c]));
        }
      }
      int built = 0;
      for (const auto& [column, n] : step.builds) built += n;
      EXPECT_EQ(rebuilt, built);  // a cell updated in place is the widget that was shown
      // The figure that shows the price names it for screen readers.
      auto* ltp = dynamic_cast<ui::FigureLabel*>(shown[0][0]);
      ASSERT_NE(ltp, nullptr);
      EXPECT_EQ(ltp->text(), DeskFormat::price(step.rows[0].price));
      EXPECT_EQ(ltp->get_accessible()->get_name(), ltp->text());
    }
  }
}

// A change pill's arrow follows the value's side, however small: the least fall points down even
// where its text rounds to "0.00%"; zero and no value have none.
TEST(DeskChangePillTest, ArrowForAnyValueBesideZero) {
  test::UiTester t;
  struct Case {
    std::optional<double> value;
    bool arrow;
  };
  for (const Case& c : {Case{-0.0001, true}, Case{0.0001, true}, Case{0.0, false},
                        Case{std::nullopt, false}, Case{-2.5, true}}) {
    SCOPED_TRACE(c.value ? std::to_string(*c.value) : "none");
    Gtk::Widget* pill = DeskChangePill{.value = c.value}.build();
    t.mount(pill);
    const auto images = t.findAll(
        [&](Gtk::Widget* w) { return dynamic_cast<Gtk::Image*>(w) && w->is_ancestor(*pill); });
    EXPECT_EQ(images.size(), c.arrow ? 1u : 0u);
  }
}

// The pill's line is its text style's on the text size (1.25 × 11.5 or 12 px) plus its padding,
// not the face's taller line: a compact pill beside a title does not make the row taller.
TEST(DeskChangePillTest, AsHighAsItsLineAndPadding) {
  test::UiTester t;
  for (bool compact : {true, false}) {
    SCOPED_TRACE(compact ? "compact" : "regular");
    Gtk::Widget* pill = DeskChangePill{.value = 1.2, .compact = compact}.build();
    t.mount(pill);
    t.settle();
    const double line = 1.25 * (compact ? 11.5 : 12) + (compact ? 4 : 6);
    EXPECT_GE(pill->get_allocated_height(), std::floor(line));
    EXPECT_LE(pill->get_allocated_height(), std::ceil(line));
  }
}

// A live figure outside a table: a new text as wide as the one shown redraws it, and nothing
// around it is laid out again; a wider one takes its new width.
TEST(FigureTextTest, ANewFigureOfTheSameWidthRedrawsWithoutALayout) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::UiTester t;
    t.setDark(dark);
    const DeskPalette& p = DeskPalette::of();
    auto build = [&](const std::string& turnover, double change) {
      return ui::column({ui::row({ui::text("Turnover", DeskText::overline(p)), ui::gap(8),
                                  ui::figureText(turnover, DeskText::number(p))}),
                         DeskChangePill{.value = change}.build(),
                         DeskStat{.label = "Open", .value = turnover, .sub = "+1.50%"}.build(),
                         ui::text("Below", DeskText::body(p))});
    };
    // Labels of the figure's make, to compare its drawing and size with.
    auto twin = [&](const std::string& text) {
      auto* l = ui::text(text, DeskText::number(p));
      l->set_halign(Gtk::ALIGN_START);
      return l;
    };
    Gtk::Label* same = twin("5,678.90");
    Gtk::Label* wider = twin("12,345.60");
    Gtk::Widget* shown = build("1,234.50", 1.25);
    t.mount(ui::column({shown, same, wider}));
    t.settle();
    // The row's figure (the stat shows the same text, scaled to its width).
    const auto figures = t.findAll([](Gtk::Widget* w) {
      auto* f = dynamic_cast<ui::FigureLabel*>(w);
      return f != nullptr && f->text() == "1,234.50";
    });
    ASSERT_EQ(figures.size(), 1u);
    auto* figure = static_cast<ui::FigureLabel*>(figures.front());
    EXPECT_EQ(figure->get_allocated_width(), same->get_allocated_width());
    std::vector<Gtk::Widget*> all{shown};
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (auto* c = dynamic_cast<Gtk::Container*>(all[i])) {
        for (Gtk::Widget* child : c->get_children()) all.push_back(child);
      }
    }
    int allocations = 0;
    std::vector<sigc::connection> counted;
    for (Gtk::Widget* w : all) {
      counted.push_back(
          w->signal_size_allocate().connect([&](Gtk::Allocation&) { ++allocations; }));
    }

    ASSERT_TRUE(ui::patchAndFree(*shown, build("5,678.90", 3.75), ui::PatchScope::shaped));
    t.settle();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(figure->text(), "5,678.90");  // the same widget shows it
    EXPECT_TRUE(figure->is_ancestor(*shown));
    EXPECT_TRUE(t.hasText(DeskFormat::percent(3.75)));
    EXPECT_FALSE(t.hasText("1,234.50"));
    // Drawn as the label draws the same text.
    auto drawn = pixelsOf(*figure);
    EXPECT_EQ(drawn, pixelsOf(*same));
    EXPECT_NE(drawn, std::vector<unsigned char>(drawn.size(), 0));

    ASSERT_TRUE(ui::patchAndFree(*shown, build("12,345.60", 3.75), ui::PatchScope::shaped));
    t.settle();
    EXPECT_GT(allocations, 0);
    EXPECT_EQ(figure->text(), "12,345.60");
    EXPECT_TRUE(figure->is_ancestor(*shown));
    EXPECT_EQ(figure->get_allocated_width(), wider->get_allocated_width());
    EXPECT_EQ(pixelsOf(*figure), pixelsOf(*wider));
    for (auto& c : counted) c.disconnect();
  }
}

// ----- Controls -----

TEST(DeskControlsTest, ChoicesAreReportedAndNotKept) {
  test::UiTester t;
  std::vector<std::string> got;
  auto* list = DeskOptionList<std::string>{
      .options = {{.value = "a", .label = "Alpha"}, {.value = "b", .label = "Bravo"}},
      .selected = "zzz",
      .onSelect = [&](const std::string& v) {
        got.push_back("list " + v);
      }}.build();
  auto* chips = DeskChipWrap<int>{
      .options = {{.value = 1, .label = "One"},
                  {.value = 2, .label = "Two", .count = std::string("12+")}},
      .onToggle = [&](const int& v) {
        got.push_back("chip " + std::to_string(v));
      }}.build();
  auto* seg = DeskSegmented<int>{
      .values = {1, 2, 3},
      .selected = 2,
      .labelOf = [](const int& v) { return "S" + std::to_string(v); },
      .onChanged =
          [&](const int& v) {
            got.push_back("seg " + std::to_string(v));
          }}.build();
  auto* inert = DeskSwitch{.value = true}.build();
  auto* sw = DeskSwitch{
      .value = false, .onChanged = [&](bool v) {
        got.push_back(v ? "on" : "off");
      }}.build();
  t.mount(ui::column({list, chips, seg, inert, sw}));
  EXPECT_TRUE(t.tap("Bravo"));
  EXPECT_TRUE(t.tap("Two"));
  EXPECT_TRUE(t.hasText("12+"));
  EXPECT_TRUE(t.tap("S2"));  // the selected segment does nothing
  EXPECT_TRUE(t.tap("S3"));
  static_cast<Gtk::Button*>(inert)->clicked();
  static_cast<Gtk::Button*>(sw)->clicked();
  EXPECT_EQ(got, (std::vector<std::string>{"list b", "chip 2", "seg 3", "on"}));
}

// A switch shown anew for its other value in the widgets shown (a table row's cell) keeps the
// name its row gave it and takes the new value's tooltip and handler.
TEST(DeskControlsTest, ASwitchPatchedInPlaceKeepsItsRowsNameAndTakesTheNewHandler) {
  test::UiTester t;
  std::vector<std::string> got;
  auto build = [&](bool on, bool pending) {
    std::function<void(bool)> onChanged;
    if (!pending) onChanged = [&got](bool v) { got.push_back(v ? "on" : "off"); };
    return ui::named(
        DeskSwitch{.value = on, .onChanged = onChanged, .tooltip = on ? "Turn off" : "Turn on"}
            .build(),
        "alert-switch-ABC");
  };
  Gtk::Widget* shown = build(false, true);
  t.mount(ui::column({shown}));
  ASSERT_TRUE(ui::patchAndFree(*shown, build(false, false)));
  t.settle();
  Gtk::Widget* sw = t.find("alert-switch-ABC");
  ASSERT_EQ(sw, shown);
  EXPECT_EQ(sw->get_tooltip_text(), "Turn on");
  static_cast<Gtk::Button*>(sw)->clicked();
  EXPECT_EQ(got, (std::vector<std::string>{"on"}));
}

// A form built again around a segmented control (a key in a field beside it) keeps the control
// while the same segment is selected, and a click reaches the fresh build's handler; built for
// another segment, the control is built anew so its thumb slides there.
TEST(DeskControlsTest, ASegmentedControlPatchesOnlyForTheSameSelection) {
  test::UiTester t;
  std::vector<std::string> got;
  auto build = [&](int selected, std::string tag) {
    return ui::column(
        {ui::text("Fast days " + tag),
         DeskSegmented<int>{
             .values = {1, 2},
             .selected = selected,
             .labelOf = [](const int& v) { return "Side" + std::to_string(v); },
             .onChanged = [&got, tag](const int& v) { got.push_back(tag + std::to_string(v)); },
             .fullWidth = true}
             .build()});
  };
  Gtk::Widget* shown = build(1, "a");
  t.mount(ui::column({shown}));
  Gtk::Widget* side2 = t.findText("Side2");
  ASSERT_TRUE(ui::patchAndFree(*shown, build(1, "b")));
  t.pump();
  EXPECT_TRUE(t.hasText("Fast days b"));
  EXPECT_EQ(t.findText("Side2"), side2);
  EXPECT_TRUE(t.tap("Side2"));
  EXPECT_EQ(got, (std::vector<std::string>{"b2"}));
  Gtk::Widget* other = build(2, "c");
  EXPECT_FALSE(ui::patch(*shown, *other));
  delete other;
}

DeskHover* hoverAround(Gtk::Widget* w) {
  while (w != nullptr && dynamic_cast<DeskHover*>(w) == nullptr) w = w->get_parent();
  return static_cast<DeskHover*>(w);
}

// A list shown anew in the same rows (a new order of its options, new counts, another selected
// one): the rows stay, show the options in their new places and a click picks the one shown.
TEST(DeskControlsTest, AnOptionListShowsANewOrderInItsRowsAndAClickPicksTheOptionShown) {
  test::UiTester t;
  std::vector<std::string> got;
  auto options = [&](std::vector<DeskOption<std::string>> opts, std::string selected) {
    return DeskOptionList<std::string>{.options = std::move(opts),
                                       .selected = std::move(selected),
                                       .onSelect = [&](const std::string& v) { got.push_back(v); },
                                       .dense = true};
  };
  const Color red = Color::argb(0xffcc3333), green = Color::argb(0xff33aa55);
  auto* list = options({{.value = "a", .label = "Alpha", .count = 3LL, .color = red},
                        {.value = "b", .label = "Bravo", .count = 5LL, .color = green}},
                       "a")
                   .build();
  auto* shown = ui::column({list});
  t.mount(shown);
  Gtk::Label* top = t.findText("Alpha");
  Gtk::Label* topCount = t.findText("3");
  ASSERT_NE(top, nullptr);
  ASSERT_NE(topCount, nullptr);
  DeskHover* topRow = hoverAround(top);
  DeskHover* bottomRow = hoverAround(t.findText("Bravo"));
  const Color selectedFill = DeskPalette::of().neutralHover();
  EXPECT_EQ(topRow->currentFill(), selectedFill);

  ASSERT_TRUE(options({{.value = "b", .label = "Bravo", .count = 6LL, .color = green},
                       {.value = "a", .label = "Alpha", .count = 3LL, .color = red}},
                      "a")
                  .update(*shown));
  t.pump();
  EXPECT_EQ(top->get_text(), "Bravo");
  EXPECT_EQ(topCount->get_text(), "6");
  EXPECT_EQ(hoverAround(t.findText("Alpha")), bottomRow);
  // The selection went with its option to the second row.
  EXPECT_NE(topRow->currentFill(), selectedFill);
  EXPECT_EQ(bottomRow->currentFill(), selectedFill);
  EXPECT_TRUE(t.tap("Bravo"));
  EXPECT_TRUE(t.tap("Alpha"));
  EXPECT_EQ(got, (std::vector<std::string>{"b", "a"}));

  // Patched from a fresh list (a region built from builders), the rows take its handler and
  // selection too.
  auto* fresh = options({{.value = "c", .label = "Charlie", .count = 1LL, .color = red},
                         {.value = "b", .label = "Bravo", .count = 6LL, .color = green}},
                        "c")
                    .build();
  ASSERT_TRUE(ui::patchAndFree(*list, fresh, ui::PatchScope::shaped));
  t.pump();
  EXPECT_EQ(top->get_text(), "Charlie");
  EXPECT_EQ(topRow->currentFill(), selectedFill);
  EXPECT_NE(bottomRow->currentFill(), selectedFill);
  got.clear();
  EXPECT_TRUE(t.tap("Charlie"));
  EXPECT_EQ(got, (std::vector<std::string>{"c"}));

  // A row of another make needs a new list.
  EXPECT_FALSE(options({{.value = "a", .label = "Alpha", .subtitle = "first", .color = red},
                        {.value = "b", .label = "Bravo", .count = 5LL, .color = green}},
                       "a")
                   .update(*shown));

  // Another number of rows: the rows kept stay, the last ones leave or join at the end, and a
  // click on a new row picks its option.
  list = options({{.value = "a", .label = "Alpha", .count = 3LL, .color = red},
                  {.value = "b", .label = "Bravo", .count = 5LL, .color = green}},
                 "a")
             .build();
  shown = ui::column({list});
  t.mount(shown);
  topRow = hoverAround(t.findText("Alpha"));
  ASSERT_TRUE(
      options({{.value = "a", .label = "Alpha", .count = 3LL, .color = red}}, "a").update(*shown));
  t.pump();
  EXPECT_EQ(hoverAround(t.findText("Alpha")), topRow);
  EXPECT_EQ(t.findText("Bravo"), nullptr);
  ASSERT_TRUE(options({{.value = "b", .label = "Bravo", .count = 6LL, .color = green},
                       {.value = "a", .label = "Alpha", .count = 3LL, .color = red},
                       {.value = "d", .label = "Delta", .count = 2LL, .color = green}},
                      "d")
                  .update(*shown));
  t.pump();
  EXPECT_EQ(hoverAround(t.findText("Bravo")), topRow);
  ASSERT_NE(t.findText("Delta"), nullptr);
  EXPECT_EQ(hoverAround(t.findText("Delta"))->currentFill(), selectedFill);
  EXPECT_NE(topRow->currentFill(), selectedFill);
  got.clear();
  EXPECT_TRUE(t.tap("Delta"));
  EXPECT_TRUE(t.tap("Alpha"));
  EXPECT_EQ(got, (std::vector<std::string>{"d", "a"}));
}

// The mean x of the pixels of row `y` of `widget`, drawn as it is now, that `match` accepts
// (red, green, blue, alpha, premultiplied); -1 when none does.
double meanX(Gtk::Widget* widget, int y, const std::function<bool(int, int, int, int)>& match) {
  const int w = widget->get_allocated_width(), h = widget->get_allocated_height();
  if (w <= 0 || y >= h) return -1;
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
  {
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(widget->gobj(), cr->cobj());
  }
  surface->flush();
  const unsigned char* row = surface->get_data() + y * surface->get_stride();
  double sum = 0;
  int count = 0;
  for (int x = 0; x < w; ++x) {
    const unsigned char* px = row + 4 * x;  // B, G, R, A
    if (match(px[2], px[1], px[0], px[3])) {
      sum += x;
      ++count;
    }
  }
  return count == 0 ? -1 : sum / count;
}

double centreIn(Gtk::Widget* inner, Gtk::Widget& outer) {
  int x = 0, y = 0;
  inner->translate_coordinates(outer, 0, 0, x, y);
  return x + inner->get_allocated_width() / 2.0;
}

TEST(DeskControlsTest, ThumbAndKnobMoveToTheNewValueAcrossThePageRebuild) {
  test::UiTester t({.width = 400, .height = 200});
  test::ManualAnimations time(t);
  // The moves take 220 ms: seen in steps of 40 ms, then past their end.
  auto playMove = [&] {
    for (int ms = 0; ms < 280; ms += 40) time.advance(40);
  };
  auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  int selected = 0;
  bool on = false;
  Gtk::Widget* seg = nullptr;
  Gtk::Widget* sw = nullptr;
  // As a page does: the controls are built again, on the next turn, with the reported value.
  std::function<void()> rebuild = [&] {
    for (Gtk::Widget* c : holder->get_children()) holder->remove(*c);
    seg = DeskSegmented<int>{
        .values = {0, 1, 2},
        .selected = selected,
        .labelOf = [](const int& v) { return "Seg" + std::to_string(v); },
        .onChanged =
            [&](const int& v) {
              selected = v;
              Glib::signal_idle().connect_once([&] { rebuild(); });
            }}.build();
    sw = DeskSwitch{
        .value = on, .onChanged = [&](bool v) {
          on = v;
          Glib::signal_idle().connect_once([&] { rebuild(); });
        }}.build();
    holder->pack_start(*seg, false, false);
    holder->pack_start(*sw, false, false);
    holder->show_all();
  };
  rebuild();
  t.mount(holder);

  // Samples the moving part on every frame the window paints.
  std::vector<double> xs;
  std::function<double()> probe;
  auto clock = t.window().get_window()->get_frame_clock();
  auto record = [&] { xs.push_back(probe()); };
  gulong id = g_signal_connect_swapped(
      clock->gobj(), "after-paint",
      G_CALLBACK(+[](gpointer f) { (*static_cast<decltype(record)*>(f))(); }), &record);

  const DeskPalette& p = DeskPalette::of();
  const Color thumb = p.raisedSurface();
  auto isThumb = [thumb](int r, int g, int b, int a) {
    return a > 250 && std::abs(r - thumb.red()) < 8 && std::abs(g - thumb.green()) < 8 &&
           std::abs(b - thumb.blue()) < 8;
  };
  probe = [&] { return meanX(seg, 3, isThumb); };

  const double from = probe();
  EXPECT_NEAR(from, centreIn(t.findText("Seg0"), *seg), 4);
  EXPECT_TRUE(t.tap("Seg2"));
  playMove();
  const double to = centreIn(t.findText("Seg2"), *seg);
  ASSERT_GE(xs.size(), 3u);
  EXPECT_NEAR(xs.back(), to, 4);
  // It slid there: the first frames of the new control still show it at the old place, and
  // some frame caught it on the way.
  auto between = [&](double a, double b, double margin) {
    return std::any_of(xs.begin(), xs.end(), [&](double x) {
      return x >= 0 && std::abs(x - a) > margin && std::abs(x - b) > margin;
    });
  };
  auto trace = [&] {
    std::string out;
    for (double x : xs) out += std::to_string(static_cast<int>(x)) + " ";
    return out;
  };
  EXPECT_NEAR(xs.front(), from, 4);
  EXPECT_TRUE(between(from, to, 5)) << trace();

  // The switch's knob, likewise, from the left end to the right.
  xs.clear();
  probe = [&] {
    return meanX(sw, sw->get_allocated_height() / 2, [](int r, int g, int b, int a) {
      return a > 250 && r > 245 && g > 245 && b > 245;
    });
  };
  const double left = probe();
  static_cast<Gtk::Button*>(sw)->clicked();
  t.pump();
  playMove();
  EXPECT_TRUE(on);
  ASSERT_GE(xs.size(), 3u);
  EXPECT_NEAR(xs.front(), left, 2);
  EXPECT_NEAR(xs.back(), left + 15, 2);  // track 36 - padding 2 * 2 - knob 17
  EXPECT_TRUE(between(left, left + 15, 2)) << trace();
  g_signal_handler_disconnect(clock->gobj(), id);

  // A control built again for other reasons (a new value from elsewhere) shows it at once.
  selected = 1;
  rebuild();
  t.pump();
  EXPECT_NEAR(meanX(seg, 3, isThumb), centreIn(t.findText("Seg1"), *seg), 4);
}

TEST(DeskControlsTest, SegmentLabelsTakeTheTextColourUnderThePointerAndKeepTheirSize) {
  test::AnimationsOff still;
  test::UiTester t;
  const DeskPalette& p = DeskPalette::of();
  for (bool dense : {false, true}) {
    auto* seg =
        DeskSegmented<int>{.values = {0, 1},
                           .selected = 0,
                           .labelOf = [](const int& v) { return "Label" + std::to_string(v); },
                           .onChanged = [](const int&) {},
                           .dense = dense}
            .build();
    t.mount(seg);
    Gtk::Label* label = t.findText("Label1");
    ASSERT_NE(label, nullptr);
    // The label's natural width and its colour as 0xRRGGBB.
    auto look = [&] {
      int min = 0, nat = 0;
      label->get_preferred_width(min, nat);
      const Gdk::RGBA c = label->get_style_context()->get_color(label->get_state_flags());
      const auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
      return std::make_pair(
          nat, byte(c.get_red()) << 16 | byte(c.get_green()) << 8 | byte(c.get_blue()));
    };
    const auto rest = look();
    EXPECT_EQ(rest.second, p.textSecondary.rgb);
    send(label->get_parent(), GDK_ENTER_NOTIFY, {});
    t.pump();
    EXPECT_EQ(look(), std::make_pair(rest.first, p.text.rgb)) << "dense " << dense;
    send(label->get_parent(), GDK_LEAVE_NOTIFY, {});
    t.pump();
    EXPECT_EQ(look(), rest) << "dense " << dense;
  }
}

TEST(DeskControlsTest, ASegmentedControlInANarrowPaneShrinksAsOneBlockWithoutCuttingALabel) {
  const std::vector<std::string> labels = {"Accumulation", "Distribution", "Neutral", "Everything"};
  test::UiTester t({.width = 600, .height = 200});
  for (bool dark : {true, false}) {
    t.setDark(dark);  // as after a theme switch
    auto* seg = DeskSegmented<int>{.values = {0, 1, 2, 3},
                                   .selected = 2,
                                   .labelOf = [&](const int& i) { return labels[i]; },
                                   .onChanged = [](const int&) {}}
                    .build();
    // A pane that offers 220 px and scrolls anything wider out of sight.
    auto* pane = Gtk::make_managed<Gtk::ScrolledWindow>();
    pane->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
    pane->set_propagate_natural_width(false);
    pane->set_min_content_width(220);
    pane->set_halign(Gtk::ALIGN_START);
    pane->add(*seg);
    t.mount(pane);
    auto lastRightEdge = [&] {
      Gtk::Label* last = t.findText("Everything");
      int x = 0, y = 0;
      if (last == nullptr || !last->translate_coordinates(*pane, 0, 0, x, y)) return 10000;
      return x + last->get_allocated_width();
    };
    EXPECT_TRUE(t.pumpUntil([&] { return lastRightEdge() <= pane->get_allocated_width(); }))
        << "dark " << dark << ": last label ends at " << lastRightEdge() << " of "
        << pane->get_allocated_width();
    EXPECT_LE(pane->get_allocated_width(), 230);
    EXPECT_TRUE(t.tap("Everything"));  // the shrunk segments still take clicks
  }
}

TEST(DeskControlsTest, DropdownShowsTheCurrentOptionAndReportsTheChoice) {
  test::UiTester t;
  std::vector<int> got;
  auto* dd = DeskDropdown<int>{
      .options = {{.value = 1, .label = "Turnover"}, {.value = 2, .label = "Volume"}},
      .selected = 1,
      .onChanged = [&](const int& v) {
        got.push_back(v);
      }}.build();
  auto* none = DeskDropdown<int>{.options = {{.value = 1, .label = "Only"}}, .selected = 7}.build();
  t.mount(ui::column({dd, none}));
  EXPECT_TRUE(t.hasText("Turnover"));
  EXPECT_FALSE(t.hasText("Only"));  // nothing matches: an empty label
  static_cast<Gtk::Button*>(dd)->clicked();
  t.pump();
  // The menu lists every option; choosing one closes it and reports it.
  Gtk::Label* volume = nullptr;
  for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
    (void)w;
  }
  auto labels = t.findAll([](Gtk::Widget* w) {
    auto* l = dynamic_cast<Gtk::Label*>(w);
    return l && l->get_text() == "Volume";
  });
  if (!labels.empty()) volume = dynamic_cast<Gtk::Label*>(labels.front());
  ASSERT_NE(volume, nullptr);
  for (Gtk::Widget* w = volume; w != nullptr; w = w->get_parent()) {
    if (auto* b = dynamic_cast<DeskHover*>(w)) {
      b->clicked();
      break;
    }
  }
  t.pump();
  EXPECT_EQ(got, std::vector<int>{2});
}

TEST(DeskControlsTest, NumberFieldKeepsWhatIsTypedAndNamesItsRule) {
  test::UiTester t;
  std::vector<std::optional<double>> got;
  std::vector<bool> valid;
  auto state = std::make_shared<DeskNumberFieldState>();
  auto build = [&](std::optional<double> value) {
    return DeskNumberField{.value = value,
                           .onChanged = [&](std::optional<double> v) { got.push_back(v); },
                           .decimal = true,
                           .state = state,
                           .name = "qty",
                           .max = 100,
                           .onRead = [&](const DeskNumberRead& r) { valid.push_back(r.valid); }}
        .build();
  };
  // The line under the field, shown or not.
  std::function<Gtk::Label*(Gtk::Widget*)> noteIn = [&](Gtk::Widget* w) -> Gtk::Label* {
    if (w->get_name() == "qty-note") return dynamic_cast<Gtk::Label*>(w);
    if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : c->get_children()) {
        if (Gtk::Label* l = noteIn(child)) return l;
      }
    }
    return nullptr;
  };
  t.mount(build(2.5));
  auto* entry = dynamic_cast<Gtk::Entry*>(t.find("qty"));
  auto* note = noteIn(&t.window());
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(entry->get_text(), "2.5");
  EXPECT_EQ(note->get_text(), "");  // the line keeps its room, empty
  int fieldY = 0, x = 0;
  t.settle();
  entry->translate_coordinates(*entry->get_toplevel(), 0, 0, x, fieldY);
  auto fieldStays = [&] {
    t.settle();
    int y = 0;
    entry->translate_coordinates(*entry->get_toplevel(), 0, 0, x, y);
    EXPECT_EQ(y, fieldY);
    int noteY = 0;
    note->translate_coordinates(*entry->get_toplevel(), 0, 0, x, noteY);
    EXPECT_GT(noteY, fieldY + 20);
  };
  // Letters stay as typed; the field reads as no number and names its rule under itself.
  entry->set_text("0.5a0");
  EXPECT_EQ(entry->get_text(), "0.5a0");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), std::nullopt);
  EXPECT_EQ(valid.back(), false);
  EXPECT_EQ(state->read.valid, false);
  EXPECT_TRUE(note->get_visible() && !note->get_text().empty());
  EXPECT_EQ(note->get_text(), "Enter a number between 0 and 100");
  fieldStays();  // the line shows under a field that has not moved
  // The page echoes none back: the text and the line stay.
  t.mount(build(std::nullopt));
  entry = dynamic_cast<Gtk::Entry*>(t.find("qty"));
  note = noteIn(&t.window());
  EXPECT_EQ(entry->get_text(), "0.5a0");
  EXPECT_TRUE(note->get_visible() && !note->get_text().empty());
  // Mended: the number is reported and the line goes.
  entry->set_text("0.50");
  EXPECT_EQ(got.back(), 0.5);
  EXPECT_EQ(valid.back(), true);
  EXPECT_EQ(note->get_text(), "");  // the line keeps its room, empty
  // The page echoes 0.5 back: the typed text stays.
  t.mount(build(0.5));
  entry = dynamic_cast<Gtk::Entry*>(t.find("qty"));
  EXPECT_EQ(entry->get_text(), "0.50");
  entry->set_text("");
  EXPECT_EQ(got.back(), std::nullopt);
  EXPECT_EQ(valid.back(), true);

  auto whole = std::make_shared<DeskNumberFieldState>();
  t.mount(DeskNumberField{
      .value = 4, .onChanged = [](std::optional<double>) {}, .state = whole, .name = "whole"}
              .build());
  entry = dynamic_cast<Gtk::Entry*>(t.find("whole"));
  EXPECT_EQ(entry->get_text(), "4");
  entry->set_text("1.5");
  EXPECT_EQ(entry->get_text(), "1.5");
  EXPECT_EQ(whole->read.message, "Enter a whole number of 0 or more");
}

// A field focused below the visible part of a scrolled pane is scrolled up into view, its line
// under it too, from where the pane stands (not from its top), and never away from it.
TEST(DeskControlsTest, AFieldFocusedBelowAScrolledPaneComesIntoViewWithItsLine) {
  test::UiTester t;
  ui::Children fields;
  for (int i = 0; i < 16; ++i) {
    fields.push_back(DeskNumberField{.onChanged = [](std::optional<double>) {},
                                     .state = std::make_shared<DeskNumberFieldState>(),
                                     .name = "f" + std::to_string(i)}
                         .build());
  }
  const ui::Children boxes = fields;  // each field with its line
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*ui::column(fields));
  scroller->set_size_request(240, 220);
  scroller->set_valign(Gtk::ALIGN_START);
  scroller->set_halign(Gtk::ALIGN_START);
  scroller->show_all();
  t.mount(scroller);
  t.pump();
  auto adj = scroller->get_vadjustment();
  ASSERT_GT(adj->get_upper(), adj->get_page_size() * 3);
  auto* content = dynamic_cast<Gtk::Viewport*>(scroller->get_child())->get_child();
  auto footOf = [&](Gtk::Widget* box) {
    int x = 0, y = 0;
    box->translate_coordinates(*content, 0, box->get_allocated_height(), x, y);
    return y;
  };
  adj->set_value(adj->get_page_size());
  t.pump();
  // The first field whose foot is below the visible part.
  int below = -1;
  for (int i = 0; i < 16 && below < 0; ++i) {
    if (footOf(boxes[i]) > adj->get_value() + adj->get_page_size()) below = i;
  }
  ASSERT_GE(below, 0);
  const double before = adj->get_value();
  Gtk::Widget* entry = t.find("f" + std::to_string(below));
  ASSERT_NE(entry, nullptr);
  entry->grab_focus();
  t.pumpUntil([&] { return entry->has_focus(); });
  t.pump();
  EXPECT_GT(adj->get_value(), before);
  EXPECT_LE(footOf(boxes[below]), adj->get_value() + adj->get_page_size() + 1);
  EXPECT_GE(footOf(boxes[below]), adj->get_value());
}

// A bar that comes under the pane while a field at its foot has the focus (a filter pane's Reset,
// shown once a setting changed) takes its room from the pane: the field's line stays in view.
TEST(DeskControlsTest, AFocusedFieldKeepsItsLineInViewAsABarComesUnderThePane) {
  test::UiTester t;
  ui::Children fields;
  for (int i = 0; i < 8; ++i) {
    fields.push_back(DeskNumberField{.onChanged = [](std::optional<double>) {},
                                     .state = std::make_shared<DeskNumberFieldState>(),
                                     .name = "f" + std::to_string(i)}
                         .build());
  }
  Gtk::Widget* last = fields.back();
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*ui::column(fields));
  scroller->set_vexpand(true);
  Gtk::Widget* bar = ui::sized(ui::column({}), -1, 60);
  auto* pane = ui::column({scroller, bar});
  pane->set_size_request(240, 260);
  pane->set_valign(Gtk::ALIGN_START);
  pane->set_halign(Gtk::ALIGN_START);
  pane->show_all();
  bar->hide();
  t.mount(pane);
  t.pump();
  auto adj = scroller->get_vadjustment();
  auto* content = dynamic_cast<Gtk::Viewport*>(scroller->get_child())->get_child();
  auto footOf = [&](Gtk::Widget* box) {
    int x = 0, y = 0;
    box->translate_coordinates(*content, 0, box->get_allocated_height(), x, y);
    return y;
  };
  Gtk::Widget* entry = t.find("f7");
  ASSERT_NE(entry, nullptr);
  entry->grab_focus();
  t.pumpUntil([&] { return entry->has_focus(); });
  t.pump();
  ASSERT_LE(footOf(last), adj->get_value() + adj->get_page_size() + 1);
  const double page = adj->get_page_size();
  bar->show();
  t.pumpUntil([&] { return adj->get_page_size() < page; });
  t.pump();
  EXPECT_LE(footOf(last), adj->get_value() + adj->get_page_size() + 1);
  EXPECT_GE(footOf(last) - last->get_allocated_height(), adj->get_value());
}

// ----- Dialogs -----

// A page under an overlay for dialogs, mounted in the tester's window.
Gtk::Overlay* mountDialogPage(test::UiTester& t) {
  auto* root = Gtk::make_managed<Gtk::Overlay>();
  root->add(*ui::text("page"));
  root->show();
  t.mount(root);
  return root;
}

TEST(DeskDialogTest, ConfirmIsTrueOnlyFromItsConfirmButton) {
  test::UiTester t;
  auto* root = Gtk::make_managed<Gtk::Overlay>();
  auto* page = ui::text("page");
  root->add(*page);
  root->show();
  t.mount(root);
  ui::OverlayLayer overlay(*root);
  std::vector<bool> answers;
  auto ask = [&] {
    showDeskConfirm(
        overlay, "Delete", "Delete this alert?", "Delete alert",
        [&](bool yes) { answers.push_back(yes); }, true);
    t.pump();
  };
  for (bool dark : {true, false}) {
    t.setDark(dark);
    showDeskConfirm(
        overlay, "Remove",
        "Remove NABIL from the watchlist? Its notes and price alerts stay where they are.",
        "Remove from watchlist", [](bool) {});
    t.pump();
    t.screenshot(std::string("desk_gallery_confirm_") + (dark ? "dark" : "light"));
    // Outside its rounded corner the dialog leaves the dimmed page as it is elsewhere.
    Gtk::Widget* card = overlay.topModal().surface();
    ASSERT_NE(card, nullptr);
    int x = 0, y = 0;
    card->translate_coordinates(*root, 0, 0, x, y);
    auto pixel = [&](int px, int py) {
      auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, root->get_allocated_width(),
                                                 root->get_allocated_height());
      {
        auto cr = Cairo::Context::create(surface);
        gtk_widget_draw(GTK_WIDGET(root->gobj()), cr->cobj());
      }
      surface->flush();
      const unsigned char* at = surface->get_data() + py * surface->get_stride() + 4 * px;
      return std::vector<int>{at[0], at[1], at[2], at[3]};
    };
    EXPECT_EQ(pixel(x + 1, y + 1), pixel(x - 20, y - 20)) << (dark ? "dark" : "light");
    overlay.topModal().close();
  }
  ask();
  EXPECT_TRUE(t.hasText("Delete this alert?"));
  EXPECT_TRUE(t.tap("desk-dialog-close"));
  ask();
  EXPECT_TRUE(t.tap("Cancel"));
  ask();
  EXPECT_TRUE(t.tap("Delete"));
  EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(overlay.hasModal());
}

TEST(DeskDialogTest, DialogsKeepTheirWidthAndHeightRules) {
  test::UiTester t({.width = 1000, .height = 900});
  auto* root = Gtk::make_managed<Gtk::Overlay>();
  root->add(*ui::text("page"));
  root->show();
  t.mount(root);
  ui::OverlayLayer overlay(*root);
  auto size = [&](const ui::ModalRef& ref) {
    t.pump();
    Gtk::Widget* card = ref.surface();
    return card == nullptr
               ? std::make_pair(-1, -1)
               : std::make_pair(card->get_allocated_width(), card->get_allocated_height());
  };
  auto wide = [](ui::ModalRef) { return ui::sized(ui::text("wide"), 700, 40); };
  auto shortForm = [](ui::ModalRef) { return ui::sized(ui::text("form"), 100, 120); };
  struct Case {
    int windowWidth;
    std::function<ui::ModalRef()> open;
    int width;   // -1: not checked
    int height;  // -1: not checked
  };
  const std::vector<Case> cases = {
      // Content wider than the dialog is held to maxWidth, and to 24 px from narrow window edges.
      {1000, [&] { return showDeskDialog(overlay, wide, "Wide"); }, 480, -1},
      {400, [&] { return showDeskDialog(overlay, wide, "Wide"); }, 352, -1},
      // A sheet is maxWidth wide; fixed, 0.86 of the window high; otherwise as tall as its form.
      {1000, [&] { return showDeskSheetDialog(overlay, shortForm, {.fixedHeight = true}); }, 560,
       774},
      {1000, [&] { return showDeskSheetDialog(overlay, shortForm); }, 560, 120 + 2},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    t.resize(cases[i].windowWidth, 900);
    overlay.relayout(cases[i].windowWidth, 900);  // as the page host does on every resize
    ui::ModalRef ref = cases[i].open();
    const auto [w, h] = size(ref);
    if (cases[i].width >= 0) {
      EXPECT_EQ(w, cases[i].width) << "case " << i;
    }
    if (cases[i].height >= 0) {
      EXPECT_EQ(h, cases[i].height) << "case " << i;
    }
    ref.close();
    t.pump();
  }

  // A fixed sheet follows the window's height down and up again, with no toolkit complaint on
  // the way down (its scroller's floor is lowered before its cap).
  std::string complaints;
  {
    test::ToolkitComplaints toolkit;
    ui::ModalRef fixed = showDeskSheetDialog(overlay, shortForm, {.fixedHeight = true});
    for (const auto& [height, card] :
         std::vector<std::pair<int, int>>{{900, 774}, {500, 430}, {900, 774}}) {
      t.resize(1000, height);
      overlay.relayout(1000, height);
      EXPECT_EQ(size(fixed).second, card) << "window " << height;
    }
    complaints = toolkit.text();
    fixed.close();
  }
  EXPECT_EQ(complaints, "");
}

// In the desktop frame the layer lies over the page area, shorter than the window (a 150 px bar
// above it here): a sheet's share is of the window's height, held 24 px inside the page area.
TEST(DeskDialogTest, ASheetsHeightIsAShareOfTheWindowHeldInsideThePageArea) {
  test::UiTester t({.width = 1000, .height = 1000});
  auto* host = Gtk::make_managed<Gtk::Overlay>();
  host->add(*ui::text("page"));
  auto* frame = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  frame->pack_start(*ui::sized(ui::text("bar"), -1, 150), Gtk::PACK_SHRINK);
  frame->pack_start(*host, Gtk::PACK_EXPAND_WIDGET);
  frame->show_all();
  t.mount(frame);
  t.pump();
  ASSERT_EQ(host->get_allocated_height(), 850);
  ui::OverlayLayer overlay(*host);
  overlay.relayout(1000, 850);
  auto form = [](ui::ModalRef) { return ui::sized(ui::text("form"), 100, 120); };
  for (const auto& [factor, card] :
       std::vector<std::pair<double, int>>{
           {0.7, 700},    // 0.7 of the window (not 595, 0.7 of the page area)
           {0.86, 802}})  // 860 would pass the page area's inset: held at 850 - 48
  {
    ui::ModalRef ref =
        showDeskSheetDialog(overlay, form, {.fixedHeight = true, .heightFactor = factor});
    t.pump();
    ASSERT_NE(ref.surface(), nullptr);
    EXPECT_EQ(ref.surface()->get_allocated_height(), card) << "factor " << factor;
    ref.close();
    t.pump();
  }
  // A phone sheet shown as a desktop dialog takes its share the same way.
  overlay.setDesktop(true);
  ui::ModalRef sheet =
      overlay.showSheet([](ui::ModalRef) { return ui::sized(ui::text("long"), 100, 2000); },
                        {.scrollControlled = true, .maxHeightFactor = 0.7});
  t.pump();
  ASSERT_NE(sheet.surface(), nullptr);
  EXPECT_EQ(sheet.surface()->get_allocated_height(), 700);
  sheet.close();
  t.pump();
}

// A dialog whose content grows (a line that comes under a field) keeps its top edge, so what
// stands above the change stays under the pointer; it opens with the focus on its first field.
TEST(DeskDialogTest, ADialogKeepsItsPlaceAsItsContentGrowsAndOpensOnItsFirstField) {
  test::UiTester t({.width = 1000, .height = 800});
  ui::OverlayLayer overlay(*mountDialogPage(t));
  overlay.relayout(1000, 800);
  Gtk::Widget* grows = nullptr;
  Gtk::Entry* field = nullptr;
  ui::ModalRef ref = showDeskDialog(
      overlay,
      [&](ui::ModalRef) {
        field = Gtk::make_managed<Gtk::Entry>();
        field->show();
        grows = ui::sized(ui::column({}), -1, 10);
        return ui::column({field, grows, ui::named(ui::text("Save"), "below")});
      },
      "Place");
  t.settle();
  auto top = [&](Gtk::Widget* w) {
    int x = 0, y = 0;
    w->translate_coordinates(t.window(), 0, 0, x, y);
    return y;
  };
  ASSERT_NE(ref.surface(), nullptr);
  const int cardTop = top(ref.surface());
  const int fieldTop = top(field);
  const int belowTop = top(t.find("below"));
  EXPECT_NEAR(cardTop, (800 - ref.surface()->get_allocated_height()) / 2, 1);
  EXPECT_TRUE(field->has_focus());
  grows->set_size_request(-1, 48);
  t.settle();
  EXPECT_EQ(top(ref.surface()), cardTop);
  EXPECT_EQ(top(field), fieldTop);
  EXPECT_EQ(top(t.find("below")), belowTop + 38);
  // A window of another size centres it again.
  t.resize(1000, 700);
  overlay.relayout(1000, 700);
  t.settle();
  EXPECT_NEAR(top(ref.surface()), (700 - ref.surface()->get_allocated_height()) / 2, 1);
  ref.close();
  t.pump();
}

// A desktop dialog or sheet that follows the theme takes the new palette on a switch, card, title
// and content, and keeps what was typed (held by the caller's controller), the focus on the field,
// its place and, for a sheet, where its content was scrolled to.
TEST(DeskDialogTest, ADialogThatFollowsTheThemeKeepsWhatWasTyped) {
  struct Case {
    const char* name;
    bool sheet;
  };
  for (const Case& c : {Case{"dialog", false}, Case{"sheet", true}}) {
    SCOPED_TRACE(c.name);
    test::UiTester t({.width = 1000, .height = 800});
    ui::OverlayLayer overlay(*mountDialogPage(t));
    overlay.relayout(1000, 800);
    auto name = std::make_shared<TextController>();
    auto build = [name, sheet = c.sheet](ui::ModalRef) -> Gtk::Widget* {
      const DeskPalette& p = DeskPalette::of();
      Gtk::Widget* field =
          DeskFormField{.controller = name, .hint = "Name", .name = "name"}.build();
      ui::Children col{ui::text("Label", DeskText::body(p)), field};
      // A sheet's form runs below its fold.
      if (sheet) col.push_back(ui::sized(ui::column({}), -1, 1500));
      return ui::column(col);
    };
    ui::ModalRef ref = c.sheet ? showDeskSheetDialog(overlay, build, {.followTheme = true})
                               : showDeskDialog(overlay, build, "Rename", {.followTheme = true});
    t.settle();
    ASSERT_TRUE(t.enter("name", "Long term"));
    Gtk::ScrolledWindow* scroller = nullptr;
    if (c.sheet) {
      for (Gtk::Widget* w = t.find("name"); w != nullptr && scroller == nullptr;
           w = w->get_parent()) {
        scroller = dynamic_cast<Gtk::ScrolledWindow*>(w);
      }
      ASSERT_NE(scroller, nullptr);
      scroller->get_vadjustment()->set_value(200);
      t.settle();
    }
    int x0 = 0, y0 = 0;
    ASSERT_TRUE(ref.surface()->translate_coordinates(t.window(), 0, 0, x0, y0));

    t.setDark(false);
    t.settle();
    const DeskPalette& now = DeskPalette::of();
    ASSERT_FALSE(now.isDark);
    auto* card = t.find("desk-dialog");
    ASSERT_NE(card, nullptr);
    const Color fill = test::styledFill(*card);
    EXPECT_EQ(fill.rgb, now.surface.rgb);
    EXPECT_EQ(test::styledTextColour(*t.findText("Label")).rgb,
              DeskText::body(now).style().color->rgb);
    if (!c.sheet) {
      EXPECT_EQ(test::styledTextColour(*t.findText("Rename")).rgb,
                DeskText::h1(now).style().color->rgb);
    }
    auto* entry = dynamic_cast<Gtk::Entry*>(t.find("name"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->get_text(), "Long term");
    EXPECT_TRUE(entry->has_focus());
    int x1 = 0, y1 = 0;
    ASSERT_TRUE(ref.surface()->translate_coordinates(t.window(), 0, 0, x1, y1));
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0);
    if (c.sheet) {
      Gtk::ScrolledWindow* again = nullptr;
      for (Gtk::Widget* w = entry; w != nullptr && again == nullptr; w = w->get_parent()) {
        again = dynamic_cast<Gtk::ScrolledWindow*>(w);
      }
      ASSERT_NE(again, nullptr);
      EXPECT_NE(again, scroller);
      EXPECT_EQ(again->get_vadjustment()->get_value(), 200);
    } else {
      t.screenshot("desk-dialog-after-theme-switch");
    }
    ref.close();
    t.pump();
  }
}

// A sheet over a page host whose size changed while it was open, then content built again
// inside it: the new widgets are laid out where they stand, not left at the corner unsized.
TEST(DeskDialogTest, ContentBuiltAgainInASheetAfterTheWindowMovedIsLaidOut) {
  test::UiTester t({.width = 1000, .height = 800});
  ui::Observable<int> rows(1);
  t.mountPage(std::make_unique<test::OpenerPage>([&rows](ui::BuildContext& ctx) {
    showDeskSheetDialog(ctx.overlay(),
                        [&rows, &ctx](ui::ModalRef) {
                          return ui::consumer(ctx, [&rows](ui::BuildContext& c) {
                            ui::Children col;
                            for (int i = 0; i < c.watch(rows); ++i)
                              col.push_back(ui::text("row " + std::to_string(i)));
                            return ui::column(col);
                          });
                        },
                        {.fixedHeight = true});
  }));
  ASSERT_TRUE(t.tap("open"));
  t.pump();
  t.resize(1000, 760);
  rows.set(2);
  t.pump();
  Gtk::Widget* added = t.findShown("row 1");
  ASSERT_NE(added, nullptr);
  EXPECT_GT(added->get_allocated_width(), 1);
  int x = -1, y = -1;
  ASSERT_TRUE(added->translate_coordinates(t.window(), 0, 0, x, y));
  EXPECT_GT(y, t.findShown("row 0")->get_allocated_height());
}

// ----- Frames -----

TEST(DeskSplitViewTest, PanesFollowTheWidthAndTheHandleStopsAtItsBounds) {
  test::UiTester t({.width = 700, .height = 500});
  auto* split = Gtk::make_managed<DeskSplitView>(DeskSplitView::Options{
      .side = ui::text("filters"), .body = ui::text("results"), .detail = ui::text("detail")});
  t.mount(split);
  EXPECT_FALSE(split->layout().showSide);
  EXPECT_FALSE(t.hasText("filters"));
  t.resize(1000, 500);
  EXPECT_TRUE(split->layout().showSide);
  EXPECT_FALSE(split->layout().showDetail);
  t.resize(1200, 500);
  EXPECT_TRUE(split->layout().showDetail);
  EXPECT_TRUE(t.hasText("detail"));

  split->dragStart();
  split->dragBy(500);
  EXPECT_DOUBLE_EQ(split->sideWidth(), 420);
  split->dragBy(-10);  // back at once, no dead zone
  EXPECT_DOUBLE_EQ(split->sideWidth(), 410);
  split->dragBy(-1000);
  EXPECT_DOUBLE_EQ(split->sideWidth(), 220);
  split->dragEnd();
  EXPECT_FALSE(split->dragging());
}

// A body that needs more width than the panes beside it leave is not squeezed: the side pane
// narrows for it, and a drag of the handle starts from the width shown.
TEST(DeskSplitViewTest, ABodyNeedingMoreRoomNarrowsTheSidePaneNotItself) {
  test::UiTester t({.width = 1000, .height = 500});
  auto* body = ui::text("results");
  body->set_size_request(760, -1);
  auto* split = Gtk::make_managed<DeskSplitView>(
      DeskSplitView::Options{.side = ui::text("filters"), .body = body});
  t.mount(split);
  ASSERT_TRUE(split->layout().showSide);
  EXPECT_EQ(split->layout().side, 1000 - kDeskSplitHandle - 760);
  EXPECT_EQ(body->get_allocated_width(), 760);
  split->dragStart();
  split->dragBy(-10);
  EXPECT_DOUBLE_EQ(split->sideWidth(), 1000 - kDeskSplitHandle - 760 - 10);
  split->dragEnd();
}

// A reader beside its list is not squeezed below its content: the list narrows for it, down to
// its least width; and the panes ask for both least widths, so a split view around them narrows
// its side pane before the list gives way.
TEST(DeskListPanesTest, AReaderNeedingMoreRoomNarrowsTheListNotItself) {
  test::UiTester t({.width = 1000, .height = 500});
  auto* list = ui::text("list");
  auto* reader = ui::text("reader");
  reader->set_size_request(650, -1);
  // The news page's rule: 40 % of the whole, kept between 300 and 420.
  auto* panes = Gtk::make_managed<DeskListPanes>(
      list, reader, [](int total) { return std::clamp(total * 2 / 5, 300, 420); });
  t.mount(panes);
  EXPECT_EQ(reader->get_allocated_width(), 650);
  EXPECT_EQ(panes->get_allocated_width() - reader->get_allocated_width(), 350);
  reader->set_size_request(800, -1);
  t.pump();
  EXPECT_EQ(panes->get_allocated_width() - reader->get_allocated_width(), 300);  // no further
  int minimum = 0, natural = 0;
  panes->get_preferred_width(minimum, natural);
  EXPECT_EQ(minimum, 300 + 800);
}

TEST(DeskListPanesTest, ASplitViewAroundThePanesNarrowsItsSidePaneOnceTheListIsAtItsLeast) {
  test::UiTester t({.width = 1230, .height = 500});
  auto* reader = ui::text("reader");
  reader->set_size_request(700, -1);
  auto* panes = Gtk::make_managed<DeskListPanes>(
      ui::text("list"), reader, [](int total) { return std::clamp(total * 2 / 5, 300, 420); });
  auto* split = Gtk::make_managed<DeskSplitView>(DeskSplitView::Options{.side = ui::text("filters"),
                                                                        .body = panes,
                                                                        .sideWidth = 236,
                                                                        .minSide = 210,
                                                                        .maxSide = 320});
  t.mount(split);
  ASSERT_TRUE(split->layout().showSide);
  // Beside a 236 px side pane the panes would have 989 px, less than the list's least 300 and the
  // reader's 700: the side pane gives the 11 px they lack.
  EXPECT_EQ(split->layout().side, 225);
  EXPECT_EQ(reader->get_allocated_width(), 700);
  EXPECT_EQ(panes->get_allocated_width(), 1000);
}

// A page on the split asks for the height its parts take at the widths they get: a wrapping text
// measured at its least width (a word a line) would make the page outgrow a short window.
TEST(DeskSplitViewTest, ItsHeightIsThePartsHeightAtTheWidthsTheyGet) {
  test::UiTester t({.width = 1280, .height = 720});
  std::string words;
  for (int i = 0; i < 60; ++i) words += "wrapping words ";
  auto* text = Gtk::make_managed<Gtk::Label>(words);
  text->set_line_wrap(true);
  text->set_xalign(0);
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  body->pack_start(*text, Gtk::PACK_SHRINK);
  body->show_all();
  auto* split = Gtk::make_managed<DeskSplitView>(
      DeskSplitView::Options{.side = ui::text("filters"), .body = body});
  t.mount(split);
  ASSERT_TRUE(split->layout().showSide);
  // The text's height at the body's width, not at a width of its own choosing (asked for a height
  // alone, it answers for another width: one line here, a word a line for other contents).
  int atBodyWidth = 0, unused = 0;
  body->get_preferred_height_for_width(static_cast<int>(std::lround(split->layout().body)),
                                       atBodyWidth, unused);
  int alone = 0;
  body->get_preferred_height(alone, unused);
  ASSERT_NE(alone, atBodyWidth);  // the fixture wraps at the body's width
  int minimum = 0, natural = 0;
  split->get_preferred_height_for_width(split->get_allocated_width(), minimum, natural);
  EXPECT_EQ(minimum, atBodyWidth);
}

// What the window draws, frame by frame, and which widgets outside `pane` it lays out.
class PaneWork {
 public:
  PaneWork(Gtk::Widget& pane)
      : pane_(GTK_WIDGET(pane.gobj())),
        top_(GTK_WIDGET(pane.get_toplevel()->gobj())),
        allocate_(g_signal_lookup("size-allocate", GTK_TYPE_WIDGET)),
        hook_(g_signal_add_emission_hook(allocate_, 0, &PaneWork::allocated, this, nullptr)),
        draw_(g_signal_connect(top_, "draw", G_CALLBACK(&PaneWork::drawn), this)) {}
  ~PaneWork() {
    g_signal_remove_emission_hook(allocate_, hook_);
    g_signal_handler_disconnect(top_, draw_);
  }
  // Frames until one draws nothing; false when the window never comes to rest.
  bool quiet(test::UiTester& t) {
    for (int k = 0; k < 200; ++k) {
      const std::size_t before = rects.size();
      t.frame();
      if (rects.size() == before) return true;
    }
    return false;
  }
  // The pane's place in the window.
  GdkRectangle place() const {
    GdkRectangle r{0, 0, gtk_widget_get_allocated_width(pane_),
                   gtk_widget_get_allocated_height(pane_)};
    gtk_widget_translate_coordinates(pane_, top_, 0, 0, &r.x, &r.y);
    return r;
  }
  bool drewOnlyInPane() const {
    const GdkRectangle p = place();
    return std::all_of(rects.begin(), rects.end(), [&](const GdkRectangle& r) {
      return r.x >= p.x && r.y >= p.y && r.x + r.width <= p.x + p.width &&
             r.y + r.height <= p.y + p.height;
    });
  }
  std::vector<GdkRectangle> rects;     // drawn
  std::map<std::string, int> outside;  // widgets laid out outside the pane, by type

 private:
  static gboolean drawn(GtkWidget*, cairo_t* cr, gpointer self) {
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    for (int i = 0; i < list->num_rectangles; ++i) {
      const cairo_rectangle_t& r = list->rectangles[i];
      static_cast<PaneWork*>(self)->rects.push_back({static_cast<int>(r.x), static_cast<int>(r.y),
                                                     static_cast<int>(std::ceil(r.width)),
                                                     static_cast<int>(std::ceil(r.height))});
    }
    cairo_rectangle_list_destroy(list);
    return FALSE;
  }
  static gboolean allocated(GSignalInvocationHint*, guint, const GValue* values, gpointer self) {
    auto* work = static_cast<PaneWork*>(self);
    auto* w = GTK_WIDGET(g_value_get_object(&values[0]));
    if (w != work->pane_ && !gtk_widget_is_ancestor(w, work->pane_))
      ++work->outside[G_OBJECT_TYPE_NAME(w)];
    return TRUE;
  }
  GtkWidget* pane_;
  GtkWidget* top_;
  guint allocate_;
  gulong hook_;
  gulong draw_;
};

// A card with a shadow that reaches past the 6 px around it.
Gtk::Widget* shadowedCard() {
  const DeskPalette& p = DeskPalette::of();
  return ui::padding(
      ui::box(ui::text("results"),
              BoxStyle{.color = p.surface, .radius = Corners(12), .shadows = Desk::shadow(p, 0.6)}),
      Insets::all(6));
}

// A new text in one pane lays the view out again; the body is not laid out, and its card's shadow,
// drawn below the view, stays in the view's clip: a clip that shrank (and grew back on the body's
// next layout) would redraw every container above the view whole.
TEST(DeskSplitViewTest, ALayoutOfOnePaneKeepsTheShadowOfTheOtherInTheClip) {
  test::UiTester t({.width = 1000, .height = 500});
  Gtk::Label* count = ui::text("9 stocks", AppTextStyle::text13Regular(), {.maxLines = 1});
  auto* split = Gtk::make_managed<DeskSplitView>(
      DeskSplitView::Options{.side = ui::column({count}), .body = shadowedCard()});
  t.mount(ui::column({ui::expanded(split), ui::gap(40)}));
  t.settle();
  Gtk::Widget* side = count;
  while (side->get_parent() != split) side = side->get_parent();
  PaneWork work(*side);
  ASSERT_TRUE(work.quiet(t));
  GtkAllocation clip;
  gtk_widget_get_clip(GTK_WIDGET(split->gobj()), &clip);
  ASSERT_GT(clip.y + clip.height, split->get_allocation().get_y() + split->get_allocated_height());

  for (const char* text : {"10 stocks", "9 stocks", "1,234 stocks"}) {
    SCOPED_TRACE(text);
    work.rects.clear();
    ui::setText(count, text);
    ASSERT_TRUE(work.quiet(t));
    GtkAllocation now;
    gtk_widget_get_clip(GTK_WIDGET(split->gobj()), &now);
    EXPECT_TRUE(gdk_rectangle_equal(&now, &clip));
    EXPECT_FALSE(work.rects.empty());
    EXPECT_TRUE(work.drewOnlyInPane());
  }
}

// A tool page's filter pane lays itself out alone when a count in it gains or loses a digit:
// nothing outside the pane is laid out, only the pane is drawn, and the count sits at the end of
// its row at its new width.
TEST(DeskToolLayoutTest, AFilterCountThatGainsADigitLaysOutThePaneAlone) {
  test::UiTester t({.width = 1000, .height = 500});
  auto options = [](long long all, long long banks) {
    return DeskOptionList<std::string>{
        .options = {{.value = "all", .label = "All sectors", .count = all},
                    {.value = "banks", .label = "Banks", .count = banks}},
        .selected = "all",
        .dense = true};
  };
  Gtk::Widget* list = options(9, 4).build();
  auto* view = Gtk::make_managed<Gtk::Box>();
  view->pack_start(
      *DeskToolLayout{.title = "Stocks",
                      .filters = {DeskPaneSection{.title = "Sector", .child = list}.build()},
                      .body = shadowedCard()}
           .build(),
      true, true);
  view->show();
  t.mount(view);
  t.settle();
  Gtk::Widget* pane = list;
  while (dynamic_cast<DeskSplitView*>(pane->get_parent()) == nullptr) pane = pane->get_parent();
  PaneWork work(*pane);
  ASSERT_TRUE(work.quiet(t));
  const int rowEnd = [&] {
    Gtk::Widget* nine = t.findShown("9");
    return nine->get_allocation().get_x() + nine->get_allocated_width();
  }();

  struct Step {
    const char* why;
    long long all, banks;
  };
  for (const Step& step : {Step{"a count gains a digit", 10, 4}, Step{"and loses it", 9, 5},
                           Step{"two digits, as wide", 12, 5}}) {
    SCOPED_TRACE(step.why);
    work.rects.clear();
    work.outside.clear();
    ASSERT_TRUE(options(step.all, step.banks).update(*list));
    ASSERT_TRUE(work.quiet(t));
    EXPECT_EQ(work.outside, (std::map<std::string, int>{}));
    EXPECT_FALSE(work.rects.empty());
    EXPECT_TRUE(work.drewOnlyInPane());
    Gtk::Widget* count = t.findShown(std::to_string(step.all));
    ASSERT_NE(count, nullptr);
    int minimum = 0, natural = 0;
    count->get_preferred_width(minimum, natural);  // with its margin
    EXPECT_EQ(count->get_allocated_width() + count->get_margin_start(), natural);
    EXPECT_EQ(count->get_allocation().get_x() + count->get_allocated_width(), rowEnd);
  }
}

TEST(DeskPanelTest, HeaderShowsForTitleActionsOrLink) {
  EXPECT_FALSE((DeskPanel{.subtitle = "only a subtitle"}.showsHeader()));
  EXPECT_TRUE((DeskPanel{.onViewAll = [] {}}.showsHeader()));
  test::UiTester t;
  t.mount(DeskPanel{.subtitle = "hidden subtitle", .child = ui::text("body")}.build());
  EXPECT_FALSE(t.hasText("hidden subtitle"));
  t.mount(DeskPanel{.onViewAll = [] {}, .child = ui::text("body")}.build());
  EXPECT_TRUE(t.hasText("View all"));
}

TEST(DeskPanelTest, ContentPaintedToTheEdgeIsCutToTheRoundedCorners) {
  test::UiTester t({.width = 300, .height = 200});
  const Color fill = Color::hex(0xFF0000);
  auto* bleed = ui::box(ui::sized(ui::column({}), 200, 80), BoxStyle{.color = fill});
  auto* panel = DeskPanel{.child = bleed, .padding = Insets::all(0)}.build();
  panel->set_halign(Gtk::ALIGN_START);
  t.mount(panel);
  auto red = [&](int x, int y) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, panel->get_allocated_width(),
                                               panel->get_allocated_height());
    {
      auto cr = Cairo::Context::create(surface);
      gtk_widget_draw(panel->gobj(), cr->cobj());
    }
    surface->flush();
    const unsigned char* px = surface->get_data() + y * surface->get_stride() + 4 * x;
    return px[2] > 200 && px[1] < 60 && px[0] < 60;  // B, G, R, A
  };
  EXPECT_TRUE(red(100, 40));  // the content shows
  EXPECT_FALSE(red(1, 1));    // but not past the rounded corner
  EXPECT_FALSE(red(panel->get_allocated_width() - 2, panel->get_allocated_height() - 2));
}

TEST(DeskToolHeaderTest, InsideAWorkspacePaneOnlyTrailingAndActionsShow) {
  test::UiTester t;
  auto* pane = Gtk::make_managed<Gtk::Box>();
  DeskEmbedded::mark(pane);
  pane->pack_start(*DeskToolHeader{.title = "Screener",
                                   .subtitle = "All stocks",
                                   .actions = {ui::text("action")},
                                   .trailing = ui::text("trailing")}
                        .build(),
                   true, true);
  pane->show();
  t.mount(pane);
  EXPECT_FALSE(t.hasText("Screener"));
  EXPECT_TRUE(t.hasText("trailing"));
  EXPECT_TRUE(t.hasText("action"));
}

// A pane narrower than the compact bar's actions (the heatmap's scope control, say) scrolls them
// sideways: the bar asks for no more than the pane and the actions keep their width, not cut.
TEST(DeskToolHeaderTest, ACompactBarScrollsInAPaneNarrowerThanItsActions) {
  test::UiTester t({.width = 500, .height = 200});
  auto* pane = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  DeskEmbedded::mark(pane);
  Gtk::Widget* wide = ui::sized(ui::text("scopes"), 320, 30);
  Gtk::Widget* header =
      DeskToolHeader{.title = "Market Heatmap", .actions = {wide}, .trailing = ui::text("trailing")}
          .build();
  pane->pack_start(*header, false, false);
  pane->show();
  t.mount(ui::row({pane}));
  t.settle();
  ASSERT_TRUE(t.hasText("scopes"));
  int least = 0, natural = 0;
  header->get_preferred_width(least, natural);
  EXPECT_LE(least, 200);
  EXPECT_GE(natural, 320);  // room given, it shows them whole
  EXPECT_EQ(wide->get_allocated_width(), 320);
}

// A workspace pane can be rebuilt (a resize, a push) between a header's arrival in it and its turn
// to the compact look: the header and its actions are gone by then, and are left alone.
TEST(DeskToolHeaderTest, AHeaderTakenAwayBeforeItTurnsCompactIsLeftAlone) {
  test::UiTester t;
  auto* root = Gtk::make_managed<Gtk::Box>();
  root->show();
  t.mount(root);
  auto* pane = Gtk::make_managed<Gtk::Box>();
  DeskEmbedded::mark(pane);
  pane->pack_start(*DeskToolHeader{.title = "Screener", .actions = {ui::text("action")}}.build(),
                   true, true);
  pane->show();
  root->pack_start(*pane, true, true);
  root->remove(*pane);
  delete pane;
  t.pump();
  EXPECT_FALSE(t.hasText("action"));
}

TEST(DeskStatesTest, ErrorsEmptiesAndFreshness) {
  test::UiTester t;
  t.mount(ui::column(
      {DeskError{}.build(),
       DeskEmpty{.icon = "search", .title = "Nothing here", .actionLabel = "Add"}.build(),
       DeskFreshness{.live = true, .label = "2:15 PM"}.build(),
       DeskChangePill{.value = 0.0}.build(), DeskChangeText{.value = -1.5}.build()}));
  EXPECT_TRUE(t.hasText("Couldn't load"));
  EXPECT_FALSE(t.hasText("Retry"));
  EXPECT_FALSE(t.hasText("Add"));  // no action, no button
  EXPECT_TRUE(t.hasText("Live · 2:15 PM"));
  EXPECT_TRUE(t.hasText("0.00%"));
  EXPECT_TRUE(t.hasText("-1.50"));
  auto* nothing = DeskFreshness{}.build();
  t.mount(ui::column({nothing}));
  EXPECT_FALSE(nothing->get_visible());  // takes no space
}

TEST(DeskStatesTest, AChangePillShrinksAsAWholeInANarrowSpace) {
  test::UiTester t;
  test::UiTester small({.width = 40, .height = 100});
  auto* wide = dynamic_cast<DeskScaleDown*>(DeskChangePill{.value = -12.34}.build());
  auto* narrow = dynamic_cast<DeskScaleDown*>(DeskChangePill{.value = -12.34}.build());
  ASSERT_NE(wide, nullptr);
  ASSERT_NE(narrow, nullptr);
  t.mount(ui::row({wide}));
  small.mount(ui::row({narrow}));
  t.pump();
  small.pump();
  EXPECT_DOUBLE_EQ(wide->scale(), 1.0);
  const int full = wide->get_allocated_width();
  ASSERT_GT(full, 40);
  // Scaled to the 40 px it is given: text and arrow kept, nothing wrapped or cut.
  EXPECT_LE(narrow->get_allocated_width(), 40);
  EXPECT_NEAR(narrow->scale(), narrow->get_allocated_width() / static_cast<double>(full), 0.01);
  EXPECT_EQ(narrow->get_child()->get_allocated_width(), full);  // laid out whole, drawn smaller
}

// A figure drawn to fit its place (the portfolio value, the NEPSE strip's figure): a value too
// long for its room is drawn whole and smaller, never cut, and asks for no more than it gets.
TEST(DeskStatesTest, AFitTextTooLongForItsPlaceShrinksWhole) {
  test::UiTester t({.width = 400, .height = 100});
  test::UiTester small({.width = 60, .height = 100});
  const std::string value = "Rs 1,23,45,67,890.12";
  auto* roomy = Gtk::make_managed<DeskFitText>(value, DeskText::title(DeskPalette::of()), false);
  auto* tight = Gtk::make_managed<DeskFitText>(value, DeskText::title(DeskPalette::of()), false);
  t.mount(ui::row({roomy}));
  small.mount(ui::row({tight}));
  t.settle();
  small.settle();
  ASSERT_GT(roomy->get_allocated_width(), 120);
  EXPECT_DOUBLE_EQ(roomy->lastScale(), 1.0);
  EXPECT_EQ(tight->get_allocated_width(), 60);
  EXPECT_GT(tight->lastScale(), 0.0);
  EXPECT_LT(tight->lastScale(), 0.7);
  EXPECT_EQ(tight->text(), value);
  // A longer value in the same place shrinks further; a short one is drawn at its size again.
  const double before = tight->lastScale();
  tight->setText(value + "0");
  small.settle();
  EXPECT_LT(tight->lastScale(), before);
  tight->setText("Rs 5");
  small.settle();
  EXPECT_DOUBLE_EQ(tight->lastScale(), 1.0);
}

// A badge as the kit made it before it was drawn: a tinted box with round corners holding a
// centred label of the letters.
Gtk::Widget* boxedBadge(const DeskSymbolBadge& b) {
  const DeskPalette& p = DeskPalette::of();
  const Color c = b.color.value_or(deskSymbolBadgeColor(b.symbol));
  auto* letters =
      ui::text(deskSymbolBadgeText(b.symbol),
               DeskText::caption(p).color(c).weight(700).size(0.36 * b.size).height(1.0),
               {.maxLines = 1, .ellipsis = false, .align = ui::TextAlign::center});
  auto* box =
      ui::box(ui::center(letters), BoxStyle{.color = c.withOpacityFactor(p.isDark ? 0.18 : 0.12),
                                            .radius = 0.28 * b.size,
                                            .minWidth = b.size,
                                            .minHeight = b.size});
  const int side = static_cast<int>(std::lround(b.size));
  box->set_size_request(side, side);
  box->set_halign(Gtk::ALIGN_START);
  box->set_valign(Gtk::ALIGN_CENTER);
  return box;
}

// A badge draws what the box and label it stands for drew, built for a symbol or shown in a badge
// built for another one, in both themes.
TEST(DeskStatesTest, ASymbolBadgeDrawsAsTheBoxedLabelItReplaces) {
  test::UiTester t;
  const std::vector<DeskSymbolBadge> badges{
      {.symbol = "NABIL", .size = 36}, {.symbol = "upper", .size = 28},
      {.symbol = "", .size = 24},      {.symbol = "HIDCL", .size = 32, .color = Color{0xc62828}},
      {.symbol = "WWW", .size = 42},   {.symbol = "SBL", .size = 22.4},
  };
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    t.setDark(dark);
    ui::Children built, shownAnew, boxed;
    for (const DeskSymbolBadge& b : badges) {
      built.push_back(b.build());
      // Built for another symbol and colour first, then shown this one.
      Gtk::Widget* other = DeskSymbolBadge{.symbol = "ZZ", .size = b.size}.build();
      EXPECT_TRUE(b.update(*other));
      shownAnew.push_back(other);
      boxed.push_back(boxedBadge(b));
    }
    t.mount(ui::column({ui::row(built, {.spacing = 4}), ui::row(shownAnew, {.spacing = 4}),
                        ui::row(boxed, {.spacing = 4})}));
    t.settle();
    for (std::size_t i = 0; i < badges.size(); ++i) {
      SCOPED_TRACE(badges[i].symbol);
      ASSERT_EQ(built[i]->get_allocated_width(), boxed[i]->get_allocated_width());
      ASSERT_EQ(built[i]->get_allocated_height(), boxed[i]->get_allocated_height());
      const auto expected = pixelsOf(*boxed[i]);
      EXPECT_EQ(pixelsOf(*built[i]), expected);
      EXPECT_EQ(pixelsOf(*shownAnew[i]), expected);
    }
  }
  // Another size is another badge: the caller builds it.
  Gtk::Widget* small = DeskSymbolBadge{.symbol = "NABIL", .size = 24}.build();
  EXPECT_FALSE((DeskSymbolBadge{.symbol = "NABIL", .size = 28}.update(*small)));
  Gtk::Widget* label = ui::text("NA");
  EXPECT_FALSE((DeskSymbolBadge{.symbol = "NABIL", .size = 24}.update(*label)));
  ui::discard(small);
  ui::discard(label);
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

struct Signal {
  std::string symbol;
  std::string name;
  std::string quality;
  std::string date;
};

// The columns of a scanner's results as pages had them: a symbol with its company, a meter wider
// than its column, and a date longer than its column.
DeskTable<Signal> signalTable(std::vector<Signal> rows) {
  const DeskPalette& p = DeskPalette::of();
  return DeskTable<Signal>{
      .columns = {{.label = "Stock",
                   .flex = 3,
                   .cell = [&p](const Signal& s) -> Gtk::Widget* {
                     Gtk::Widget* symbol = ui::text(s.symbol, DeskText::title(p));
                     deskSymbolText(*symbol);
                     return ui::row(
                         {DeskSymbolBadge{.symbol = s.symbol, .size = 26}.build(), ui::gap(10),
                          ui::expanded(
                              ui::column({symbol, ui::text(s.name, DeskText::caption(p))}))});
                   },
                   .symbol = true},
                  {.label = "Quality",
                   .width = 60,
                   .numeric = true,
                   .cell = [](const Signal& s) -> Gtk::Widget* {
                     auto* bar = ui::box(ui::spacer(), BoxStyle{.minWidth = 70, .minHeight = 4});
                     return ui::row({bar, ui::gap(8), ui::text(s.quality)});
                   }},
                  {.label = "Date",
                   .width = 48,
                   .numeric = true,
                   .cell = [](const Signal& s) -> Gtk::Widget* { return ui::text(s.date); }}},
      .rows = std::move(rows),
      .shrinkWrap = true};
}

// Columns are fitted from their contents: the meter and the date never run into their neighbours
// and are never cut; with room to spare the symbol column takes it, and a table narrower than its
// columns scrolls sideways with the symbols whole rather than cutting them.
TEST(DeskTableTest, ColumnsFitTheirContentsAndANarrowTableScrollsSideways) {
  const std::vector<Signal> rows = {{"NABIL", "Nabil Bank Limited", "Fair", "Dec 31, 2026"},
                                    {"SHIVM", "Shivam Cements Limited", "Textbook", "Jan 2, 2027"}};
  for (const int width : {640, 260}) {
    SCOPED_TRACE(width);
    test::UiTester t({.width = width, .height = 300});
    auto* table = signalTable(rows).build();
    t.mount(table);
    t.settle();
    ASSERT_TRUE(t.hasText("NABIL"));
    const auto faults = test::columnFaults(*table);
    for (const char* text :
         {"NABIL", "SHIVM", "Fair", "Textbook", "Dec 31, 2026", "Quality", "Date", "Stock"}) {
      EXPECT_EQ(test::faultsNaming(faults, text), std::vector<std::string>{}) << text;
    }
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(t.find("desk-table-sideways"));
    ASSERT_NE(scroller, nullptr);
    const auto h = scroller->get_hadjustment();
    EXPECT_EQ(h->get_upper() > h->get_page_size() + 1, width < 400)
        << h->get_upper() << " in " << h->get_page_size();
  }
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

// A push that brings a wider value into a cell shown widens its column while the table has the
// room: the new text of a figure placed by its column only redraws it, so the row measures its
// cells again (both ways a shown cell takes a new value: its kind's update and a patch).
TEST(DeskTableTest, AWiderValueAPushBringsWidensItsColumnWhereThereIsRoom) {
  for (const bool update : {false, true}) {
    SCOPED_TRACE(update ? "updated in place" : "patched");
    std::vector<std::string> names = {"NABIL", "SHIVM"};
    std::vector<std::string> figures = {"9.85", "12.40"};
    DeskTableView::Options o;
    o.columns = {{.label = "Stock"}, {.label = "Turnover", .width = 44, .numeric = true}};
    o.cell = [&](std::size_t r, int c) -> Gtk::Widget* {
      return ui::text(c == 0 ? names[r] : figures[r], DeskText::number(DeskPalette::of()));
    };
    o.cellKey = [&](std::size_t r, int c) -> std::optional<std::string> {
      return c == 0 ? names[r] : figures[r];
    };
    if (update) {
      o.cellUpdate = [&](Gtk::Widget& shown, std::size_t r, int c) {
        return deskShowFigure(shown, c == 0 ? names[r] : figures[r],
                              DeskText::number(DeskPalette::of()));
      };
    }
    test::UiTester t({.width = 640, .height = 300});
    auto* table = Gtk::make_managed<DeskTableView>(o, names.size());
    t.mount(table);
    t.settle();
    ASSERT_TRUE(t.hasText("9.85"));
    EXPECT_EQ(test::columnFaults(*table), std::vector<std::string>{});

    figures = {"1,234,567.85", "12.40"};
    names = {"Nismalyo Kedrou Hydropower Limited", "SHIVM"};
    table->setRowCount(names.size());
    t.pump();
    t.pump();
    ASSERT_TRUE(t.hasText("1,234,567.85"));
    EXPECT_EQ(test::columnFaults(*table), std::vector<std::string>{});
  }
}

// A name placed under its symbol counts whole in its column: a fixed column wider than its
// figures gives it room before it is cut.
TEST(DeskTableTest, ANamePlacedInsideItsCellTakesRoomFromAWideFixedColumn) {
  const std::vector<std::string> names = {"Nismalyo Kedrou Hydropower Limited", "Shivam Cements"};
  DeskTableView::Options o;
  o.columns = {{.label = "Stock"}, {.label = "LTP", .width = 420, .numeric = true}};
  o.cell = [&](std::size_t r, int c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    if (c == 1) return ui::text("9.85", DeskText::number(p));
    // As a stock's cell: the symbol over its name, filling the column.
    Gtk::Widget* cell =
        ui::column({ui::placedText("NKHL", DeskText::label(p), {.maxLines = 1}),
                    ui::placedText(names[r], DeskText::caption(p), {.maxLines = 1})});
    deskFillsColumn(*cell);
    return cell;
  };
  test::UiTester t({.width = 640, .height = 300});
  auto* table = Gtk::make_managed<DeskTableView>(o, names.size());
  t.mount(table);
  t.settle();
  ASSERT_TRUE(t.hasText(names[0]));
  EXPECT_EQ(test::columnFaults(*table), std::vector<std::string>{});
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

// A wider cell that changes no column's width by half a pixel can still move where a later
// column starts, as the rows place their cells: the rows laid out before it are laid out again,
// or they stand a pixel out of line with the rows laid out after (and a few such cells, a few
// pixels).
TEST(DeskTableTest, AWiderCellThatMovesALaterColumnByAPixelLaysTheRowsOutAgain) {
  auto layout = std::make_shared<DeskColumnLayout>(std::vector<DeskColumnWidth>{
      {.width = 60}, {.flex = 2}, {.width = 60}, {}, {.width = 64}, {.width = 70}});
  const std::vector<DeskColumnContent> contents = {{37, 37}, {42, 40}, {65, 37},
                                                   {52, 52}, {50, 46}, {52, 47}};
  for (std::size_t c = 0; c < contents.size(); ++c) {
    layout->measure(c, contents[c].natural, contents[c].minimum);
  }
  auto edges = [](const DeskColumnFit& fit) {
    std::vector<long> out;
    double x = 0;
    for (double w : fit.widths) out.push_back(std::lround(x += w));
    return out;
  };
  const std::vector<long> before = edges(layout->fit(321));
  int grown = 0;
  layout->onGrow = [&grown] { ++grown; };
  auto pump = [] {
    while (Glib::MainContext::get_default()->iteration(false)) {
    }
  };
  pump();
  grown = 0;

  layout->measure(0, 38, 38);
  const DeskColumnFit after = layout->fit(321);
  pump();
  ASSERT_NE(edges(after), before);  // the case: a column starts a pixel further on
  EXPECT_EQ(grown, 1);

  // A wider figure a fixed column holds in its room lays nothing out.
  auto roomy = std::make_shared<DeskColumnLayout>(std::vector<DeskColumnWidth>{{.width = 100}, {}});
  roomy->measure(0, 40, 40);
  roomy->measure(1, 30, 30);
  const std::vector<long> roomyBefore = edges(roomy->fit(400));
  int roomyGrown = 0;
  roomy->onGrow = [&roomyGrown] { ++roomyGrown; };
  pump();
  roomyGrown = 0;
  roomy->measure(0, 60, 60);
  pump();
  EXPECT_EQ(edges(roomy->fit(400)), roomyBefore);
  EXPECT_EQ(roomyGrown, 0);
}

}  // namespace
}  // namespace veltaro
