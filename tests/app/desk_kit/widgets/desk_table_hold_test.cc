// A table never moves the row under a resting pointer: a push that reorders it keeps the order
// shown (the figures change in place) while the pointer rests on the rows and a moment after it
// leaves; then the order catches up by itself. A sort asked for applies at once.
#include <gtest/gtest.h>
#include <gtkmm/eventbox.h>

#include "app/core/ui/builders.h"
#include "app/core/ui/pointer_probe.h"
#include "app/core/utils/rest_hold.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using std::chrono::milliseconds;

struct Quote {
  std::string symbol;
  int value = 0;
  bool operator==(const Quote&) const = default;
};

DeskTableView* quoteTable(const std::vector<Quote>& rows, const DeskTablePlace* place = nullptr,
                          std::function<void(const Quote&)> onTap = nullptr) {
  return DeskTable<Quote>{
      .columns = {{.label = "Symbol",
                   .sortKey = [](const Quote& q) { return DeskSortKey{q.symbol}; },
                   .cell = [](const Quote& q) { return ui::text(q.symbol); }},
                  {.label = "Value",
                   .numeric = true,
                   .sortKey = [](const Quote& q) { return DeskSortKey{double(q.value)}; },
                   .cell = [](const Quote& q) { return ui::text("v" + std::to_string(q.value)); }}},
      .rows = rows,
      .onTap = std::move(onTap),
      .initialSort = 1,
      .sortState = place != nullptr ? place->sort : nullptr,
      .scrollPlace = place != nullptr ? place->scroll : nullptr,
      .hold = place != nullptr ? place->hold : nullptr}
      .build();
}

// The area that follows the pointer over the rows: the first event box inside the table (in the
// box its sideways scroller shows).
Gtk::Widget* rowsArea(Gtk::Widget& table) {
  auto* box = dynamic_cast<Gtk::Container*>(&table);
  if (box == nullptr) return nullptr;
  for (Gtk::Widget* w : box->get_children()) {
    if (dynamic_cast<Gtk::EventBox*>(w) != nullptr) return w;
    if (Gtk::Widget* inner = rowsArea(*w)) return inner;
  }
  return nullptr;
}

void cross(Gtk::Widget& area, GdkEventType type, GdkNotifyType detail = GDK_NOTIFY_NONLINEAR) {
  GdkEvent* e = gdk_event_new(type);
  e->crossing.window = static_cast<GdkWindow*>(g_object_ref(area.get_window()->gobj()));
  e->crossing.detail = detail;
  gtk_widget_event(area.gobj(), e);
  gdk_event_free(e);
}

std::vector<std::string> shown(const DeskTableView& table, const std::vector<Quote>& rows) {
  std::vector<std::string> out;
  for (std::size_t r : table.shownRows()) out.push_back(rows[r].symbol);
  return out;
}

TEST(DeskTableHold, KeepsTheRowsUnderARestingPointerInPlace) {
  const std::vector<Quote> first{{"PTUH", 3}, {"THYN", 2}, {"ZKSN", 1}};
  // Sorted by value, highest first: THYN, ZKSN, PTUH.
  const std::vector<Quote> pushed{{"PTUH", 10}, {"THYN", 30}, {"ZKSN", 20}};
  const std::vector<std::string> held{"PTUH", "THYN", "ZKSN"};
  const std::vector<std::string> caughtUp{"THYN", "ZKSN", "PTUH"};
  enum class Step { enter, leave, leaveOntoARow, wait300, wait600, push, sortByValue };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {"no pointer", {Step::push}, caughtUp},
      {"pointer resting", {Step::enter, Step::push}, held},
      {"pointer moved onto a row", {Step::enter, Step::leaveOntoARow, Step::push}, held},
      {"a moment after it left", {Step::enter, Step::leave, Step::wait300, Step::push}, held},
      {"once the moment has passed",
       {Step::enter, Step::push, Step::leave, Step::wait600},
       caughtUp},
      {"left long before the push",
       {Step::enter, Step::leave, Step::wait600, Step::push},
       caughtUp},
      {"back before the moment passed",
       {Step::enter, Step::push, Step::leave, Step::wait300, Step::enter, Step::wait600},
       held},
      // Ascending now: PTUH (10), ZKSN (20), THYN (30).
      {"a sort asked for while holding",
       {Step::enter, Step::push, Step::sortByValue},
       {"PTUH", "ZKSN", "THYN"}},
  };
  test::UiTester t({.width = 400, .height = 400});
  for (const auto& c : cases) {
    DeskTableView* table = quoteTable(first);
    t.mount(table);
    t.pump();
    Gtk::Widget* area = rowsArea(*table);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(shown(*table, first), held);
    bool pushedYet = false;
    for (Step s : c.steps) {
      switch (s) {
        case Step::enter:
          cross(*area, GDK_ENTER_NOTIFY);
          break;
        case Step::leave:
          cross(*area, GDK_LEAVE_NOTIFY);
          break;
        case Step::leaveOntoARow:
          cross(*area, GDK_LEAVE_NOTIFY, GDK_NOTIFY_INFERIOR);
          break;
        case Step::wait300:
          t.advance(milliseconds(300));
          break;
        case Step::wait600:
          t.advance(milliseconds(600));
          break;
        case Step::push:
          DeskTable<Quote>::setRows(table, pushed);
          pushedYet = true;
          break;
        case Step::sortByValue:
          table->clickHeader(1);
          break;
      }
      t.pump();
    }
    ASSERT_TRUE(pushedYet) << c.what;
    EXPECT_EQ(shown(*table, pushed), c.order) << c.what;
    // The figures are the push's, wherever the rows stand.
    EXPECT_TRUE(t.hasText("v30")) << c.what;
    EXPECT_FALSE(t.hasText("v3")) << c.what;
  }
}

// The symbols a table shows, in its order (rows kept under the pointer with them).
std::vector<std::string> shownSymbols(DeskTableView& table) {
  const auto rows = std::any_cast<std::shared_ptr<std::vector<Quote>>>(table.data());
  std::vector<std::string> out;
  for (std::size_t r : table.shownRows()) out.push_back((*rows)[r].symbol);
  return out;
}

// A page that builds its table again on every push keeps the table's place, its hold with it:
// the new table shows the order held under the pointer; a row the push no longer has stays in
// its place as last shown until the hold ends, and the one that came goes last.
TEST(DeskTableHold, ATableBuiltAgainWithItsPlaceKeepsTheOrderHeld) {
  DeskTablePlace place;
  test::UiTester t({.width = 400, .height = 400});
  const std::vector<Quote> first{{"PTUH", 3}, {"THYN", 2}, {"ZKSN", 1}, {"NOUN", 0}};
  DeskTableView* table = quoteTable(first, &place);
  t.mount(table);
  t.pump();
  ASSERT_EQ(shownSymbols(*table), (std::vector<std::string>{"PTUH", "THYN", "ZKSN", "NOUN"}));
  Gtk::Widget* area = rowsArea(*table);
  ASSERT_NE(area, nullptr);
  cross(*area, GDK_ENTER_NOTIFY);
  // THYN dropped out of the list, LRG came in at the top, and the rest changed order.
  const std::vector<Quote> pushed{{"LRG", 50}, {"NOUN", 40}, {"ZKSN", 30}, {"PTUH", 20}};
  DeskTableView* again = quoteTable(pushed, &place);
  t.mount(again);
  t.pump();
  EXPECT_EQ(shownSymbols(*again),
            (std::vector<std::string>{"PTUH", "THYN", "ZKSN", "NOUN", "LRG"}));
  EXPECT_TRUE(t.hasText("v2"));
  // The old table went with the pointer on it: a moment after, the push's rows alone show.
  t.advance(RestHold::kAfterLeave);
  t.pump();
  EXPECT_EQ(shownSymbols(*again), (std::vector<std::string>{"LRG", "NOUN", "ZKSN", "PTUH"}));
  EXPECT_FALSE(t.hasText("v2"));
}

// A row that leaves the list from under the resting pointer (a stock no longer among the
// gainers) stays in its place with its last figures, through further pushes, and a click on it
// is a click on that row; the pointer gone, it goes.
TEST(DeskTableHold, ARowThatLeftStaysUnderTheRestingPointerUntilItMoves) {
  test::UiTester t({.width = 400, .height = 400});
  std::vector<std::string> tapped;
  DeskTableView* view = quoteTable({{"PTUH", 30}, {"THYN", 20}, {"ZKSN", 10}}, nullptr,
                                   [&tapped](const Quote& q) { tapped.push_back(q.symbol); });
  t.mount(view);
  t.pump();
  Gtk::Widget* area = rowsArea(*view);
  ASSERT_NE(area, nullptr);
  cross(*area, GDK_ENTER_NOTIFY);
  DeskTable<Quote>::setRows(view, {{"PTUH", 31}, {"ZKSN", 12}});
  t.pump();
  DeskTable<Quote>::setRows(view, {{"ZKSN", 40}, {"NOUN", 35}, {"PTUH", 32}});
  t.pump();
  EXPECT_EQ(shownSymbols(*view), (std::vector<std::string>{"PTUH", "THYN", "ZKSN", "NOUN"}));
  EXPECT_TRUE(t.hasText("v20"));
  EXPECT_TRUE(t.hasText("v40"));
  EXPECT_TRUE(t.tap("THYN"));
  EXPECT_EQ(tapped, (std::vector<std::string>{"THYN"}));
  cross(*area, GDK_LEAVE_NOTIFY);
  t.advance(RestHold::kAfterLeave);
  t.pump();
  EXPECT_EQ(shownSymbols(*view), (std::vector<std::string>{"ZKSN", "NOUN", "PTUH"}));
  EXPECT_FALSE(t.hasText("v20"));
}

// Pages whose cells read more than their row bind every row again at a push, or rebind the rows
// shown for a new selection or price: the row kept under the resting pointer stays through both.
TEST(DeskTableHold, ARowThatLeftStaysThroughRowsBoundAgain) {
  test::UiTester t({.width = 400, .height = 400});
  DeskTableView* view = quoteTable({{"PTUH", 30}, {"THYN", 20}, {"ZKSN", 10}});
  t.mount(view);
  t.pump();
  Gtk::Widget* area = rowsArea(*view);
  ASSERT_NE(area, nullptr);
  cross(*area, GDK_ENTER_NOTIFY);
  DeskTable<Quote>::setRows(view, {{"PTUH", 31}, {"ZKSN", 12}}, true);
  t.pump();
  EXPECT_EQ(shownSymbols(*view), (std::vector<std::string>{"PTUH", "THYN", "ZKSN"}));
  DeskTable<Quote>::setRows(view, {{"ZKSN", 40}, {"PTUH", 32}}, true);
  view->rebind();
  t.pump();
  EXPECT_EQ(shownSymbols(*view), (std::vector<std::string>{"PTUH", "THYN", "ZKSN"}));
  EXPECT_TRUE(t.hasText("v20"));
  EXPECT_TRUE(t.hasText("v40"));
  cross(*area, GDK_LEAVE_NOTIFY);
  t.advance(RestHold::kAfterLeave);
  t.pump();
  EXPECT_EQ(shownSymbols(*view), (std::vector<std::string>{"ZKSN", "PTUH"}));
}

// The pointer comes onto the rows while the program is busy: a push handled before the
// pointer's crossing event is held all the same (the display says where the pointer is); once
// the display has the pointer elsewhere, the area counts as left and the order catches up.
TEST(DeskTableHold, APushBeforeThePointersCrossingArrivesIsHeld) {
  const std::vector<Quote> first{{"PTUH", 3}, {"THYN", 2}, {"ZKSN", 1}};
  const std::vector<Quote> pushed{{"PTUH", 10}, {"THYN", 30}, {"ZKSN", 20}};
  const std::vector<std::string> held{"PTUH", "THYN", "ZKSN"};
  test::UiTester t({.width = 400, .height = 400});
  DeskTableView* table = quoteTable(first);
  t.mount(table);
  t.pump();
  Gtk::Widget* area = rowsArea(*table);
  ASSERT_NE(area, nullptr);
  bool over = true;
  setPointerProbe([&](Gtk::Widget& w) { return over && &w == area; });
  DeskTable<Quote>::setRows(table, pushed);
  EXPECT_EQ(shown(*table, pushed), held);
  // Its crossing comes late and changes nothing; the pointer goes on without a crossing out.
  cross(*area, GDK_ENTER_NOTIFY);
  t.advance(milliseconds(1000));
  t.pump();
  EXPECT_EQ(shown(*table, pushed), held);
  over = false;
  cross(*area, GDK_LEAVE_NOTIFY);
  t.advance(RestHold::kAfterLeave);
  t.pump();
  EXPECT_EQ(shown(*table, pushed), (std::vector<std::string>{"THYN", "ZKSN", "PTUH"}));

  // Seen there with no crossing at all: left once the display has it elsewhere.
  DeskTableView* again = quoteTable(first);
  t.mount(again);
  t.pump();
  area = rowsArea(*again);
  over = true;
  DeskTable<Quote>::setRows(again, pushed);
  EXPECT_EQ(shown(*again, pushed), held);
  over = false;
  t.advance(milliseconds(250));
  t.advance(RestHold::kAfterLeave);
  t.pump();
  EXPECT_EQ(shown(*again, pushed), (std::vector<std::string>{"THYN", "ZKSN", "PTUH"}));
  setPointerProbe(nullptr);
}

// A page that moves its table into a new build of its results (taken out and put back) under a
// resting pointer: no crossing comes for the table shown again, and it holds its rows through
// the pushes that follow however far apart they come, a push that keeps the order among them.
TEST(DeskTableHold, ATableShownAgainUnderTheRestingPointerKeepsHolding) {
  const std::vector<Quote> first{{"PTUH", 3}, {"THYN", 2}, {"ZKSN", 1}};
  const std::vector<std::string> held{"PTUH", "THYN", "ZKSN"};
  test::UiTester t({.width = 400, .height = 400});
  auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  holder->show();
  t.mount(holder);
  DeskTableView* table = quoteTable(first);
  holder->pack_start(*table, true, true);
  t.pump();
  Gtk::Widget* area = rowsArea(*table);
  ASSERT_NE(area, nullptr);
  setPointerProbe([&](Gtk::Widget& w) { return &w == area; });
  cross(*area, GDK_ENTER_NOTIFY);
  // Each push a second after the last: the same order first (nothing to catch up), then others.
  const std::vector<std::vector<Quote>> pushes{{{"PTUH", 30}, {"THYN", 20}, {"ZKSN", 10}},
                                               {{"PTUH", 10}, {"THYN", 30}, {"ZKSN", 20}},
                                               {{"PTUH", 1}, {"THYN", 2}, {"ZKSN", 3}}};
  for (std::size_t i = 0; i < pushes.size(); ++i) {
    table->reference();
    holder->remove(*table);
    DeskTable<Quote>::setRows(table, pushes[i]);
    holder->pack_start(*table, true, true);
    table->unreference();
    t.pump();
    EXPECT_EQ(shown(*table, pushes[i]), held) << "push " << i;
    t.advance(milliseconds(1000));
    t.pump();
    EXPECT_EQ(shown(*table, pushes[i]), held) << "push " << i;
  }
  setPointerProbe(nullptr);
}

}  // namespace
}  // namespace veltaro
