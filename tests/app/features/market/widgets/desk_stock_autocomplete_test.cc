#include "app/features/market/widgets/desk_stock_autocomplete.h"

#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class TwoStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    auto list = std::make_shared<std::vector<StockModel>>();
    for (const char* symbol : {"NABIL", "NICA"}) {
      StockModel s;
      s.symbol = symbol;
      s.companyName = std::string(symbol) + " Bank";
      list->push_back(s);
    }
    return AppState<StockListPtr>::success(list);
  }
};

class FieldPage : public ui::Page {
 public:
  std::vector<std::string> picked;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::align(
        DeskStockAutocomplete{
            .onSelected = [this](const StockModel& s) { picked.push_back(s.symbol); },
            .autofocus = true}
            .build(ctx),
        ui::Alignment::topLeft);
  }
};

// The icons shown in a match row: the highlighted row alone shows the Enter hint.
std::size_t icons(test::UiTester& t, const std::string& symbol) {
  Gtk::Widget* row = t.find("match-" + symbol);
  if (row == nullptr) return 0;
  return t
      .findAll([row](Gtk::Widget* w) {
        return dynamic_cast<Gtk::Image*>(w) != nullptr && w->is_ancestor(*row) &&
               w->get_child_visible() && w->is_visible();
      })
      .size();
}

// The window as the one with the keyboard, so the field counts as focused.
void focusWindow(test::UiTester& t) {
  GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
  focus->focus_change.window =
      static_cast<GdkWindow*>(g_object_ref(t.window().get_window()->gobj()));
  focus->focus_change.in = TRUE;
  gtk_widget_send_focus_change(GTK_WIDGET(t.window().gobj()), focus);
  gdk_event_free(focus);
}

// The field's page with two stocks listed, in the focused window (null when the field is missing).
FieldPage* mountField(test::UiTester& t) {
  auto page = std::make_unique<FieldPage>();
  FieldPage* field = page.get();
  t.mountPage(std::move(page),
              {stockProvider.overrideWith([] { return std::make_unique<TwoStocks>(); })});
  if (!t.pumpUntil([&] { return t.find("desk-stock-search") != nullptr; })) return nullptr;
  t.settle();
  focusWindow(t);
  return field;
}

bool hinted(test::UiTester& t, const std::string& symbol, const std::string& other) {
  return icons(t, symbol) > icons(t, other);
}

TEST(DeskStockAutocompleteHover, TheMouseMovesTheHighlightThatEnterPicks) {
  test::UiTester t({.width = 600, .height = 500});
  FieldPage* field = mountField(t);
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(t.enter("desk-stock-search", "N"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("match-NICA") != nullptr; }));
  t.settle();

  Gtk::Widget* nica = t.find("match-NICA");
  GdkEvent* e = gdk_event_new(GDK_ENTER_NOTIFY);
  e->crossing.window = static_cast<GdkWindow*>(g_object_ref(nica->get_window()->gobj()));
  e->crossing.send_event = TRUE;
  nica->event(e);
  gdk_event_free(e);
  ASSERT_TRUE(t.pumpUntil([&] { return hinted(t, "NICA", "NABIL"); }));

  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return !field->picked.empty(); }));
  EXPECT_EQ(field->picked, std::vector<std::string>{"NICA"});
}

// A keystroke shows its matches in the rows already built: the top row shows the one stock
// found, and the query taken back shows the first matches in the same rows again.
// A keystroke shows its matches in the rows already built: a row that no stock found needs is
// hidden, and the query taken back shows its matches in the same rows again.
TEST(DeskStockAutocompleteRows, TypingShowsTheMatchesInTheRowsBuilt) {
  test::UiTester t({.width = 600, .height = 500});
  FieldPage* field = mountField(t);
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(t.enter("desk-stock-search", "N"));
  // Typing goes on after the letter, as a person types.
  dynamic_cast<Gtk::Entry*>(t.find("desk-stock-search"))->set_position(-1);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("match-NICA") != nullptr; }));
  // The shorter symbol first.
  Gtk::Widget* top = t.find("match-NICA");
  Gtk::Widget* second = t.find("match-NABIL");
  ASSERT_NE(second, nullptr);
  t.key(GDK_KEY_i);
  t.settle();
  EXPECT_EQ(t.find("match-NABIL"), nullptr);
  EXPECT_EQ(t.find("match-NICA"), top);
  EXPECT_FALSE(second->is_visible());
  EXPECT_TRUE(hinted(t, "NICA", "NABIL"));
  t.key(GDK_KEY_BackSpace);
  t.settle();
  EXPECT_EQ(t.find("match-NICA"), top);
  EXPECT_EQ(t.find("match-NABIL"), second);
  EXPECT_TRUE(second->is_visible());
  t.key(GDK_KEY_x);
  t.settle();
  EXPECT_TRUE(t.hasText("No match"));
  t.key(GDK_KEY_BackSpace);
  t.key(GDK_KEY_i);
  t.settle();
  EXPECT_FALSE(t.hasText("No match"));
  ASSERT_TRUE(t.tap("match-NICA"));
  ASSERT_TRUE(t.pumpUntil([&] { return !field->picked.empty(); }));
  EXPECT_EQ(field->picked, std::vector<std::string>{"NICA"});
}

// The drop-down closed (Escape) and opened again by the next query shows its matches in the card
// and rows it built the first time; while closed no match of the old query is listed.
TEST(DeskStockAutocompleteRows, ADropDownOpenedAgainKeepsItsRows) {
  test::UiTester t({.width = 600, .height = 500});
  FieldPage* field = mountField(t);
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(t.enter("desk-stock-search", "NI"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("match-NICA") != nullptr; }));
  Gtk::Widget* drop = t.find("desk-stock-dropdown");
  Gtk::Widget* row = t.find("match-NICA");
  ASSERT_NE(drop, nullptr);
  t.key(GDK_KEY_Escape);
  t.settle();
  EXPECT_EQ(t.find("desk-stock-dropdown"), nullptr);
  EXPECT_EQ(t.find("match-NICA"), nullptr);
  EXPECT_TRUE(dynamic_cast<Gtk::Entry*>(t.find("desk-stock-search"))->get_text().empty());
  ASSERT_TRUE(t.enter("desk-stock-search", "N"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("match-NABIL") != nullptr; }));
  EXPECT_EQ(t.find("desk-stock-dropdown"), drop);
  EXPECT_TRUE(drop->get_mapped());
  // The shorter symbol still comes first, in the row that showed it before.
  EXPECT_EQ(t.find("match-NICA"), row);
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return !field->picked.empty(); }));
  EXPECT_EQ(field->picked, std::vector<std::string>{"NICA"});
  t.settle();
  EXPECT_EQ(t.find("desk-stock-dropdown"), nullptr);
}

// Nine stocks whose symbols start with N, priced (their rows show a price and a change); "NAB"
// finds one of them.
class NineStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    auto list = std::make_shared<std::vector<StockModel>>();
    double change = -2;
    for (const char* symbol :
         {"NABIL", "NICA", "NMB", "NIFRA", "NLIC", "NHPC", "NTC", "NRIC", "NIB"}) {
      StockModel s;
      s.symbol = symbol;
      s.companyName = std::string(symbol) + " Limited";
      s.ltp = 500;
      s.changePercent = change += 0.5;
      list->push_back(s);
    }
    return AppState<StockListPtr>::success(list);
  }
};

// The card shrinking from eight rows to one, growing again and closing leaves nothing of itself
// (a row, its shadow) on the page: each frame paints only what the change invalidated, as on
// screen, and the area the eight rows and their shadow took then matches the page painted afresh.
TEST(DeskStockAutocompleteRepaint, TheCardLeavesNoRowOrShadowBehind) {
  test::UiTester t({.width = 600, .height = 640, .dark = false});  // a shadow shows on a light page
  auto page = std::make_unique<FieldPage>();
  t.mountPage(std::move(page),
              {stockProvider.overrideWith([] { return std::make_unique<NineStocks>(); })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-search") != nullptr; }));
  t.settle();
  focusWindow(t);
  auto* field = dynamic_cast<Gtk::Entry*>(t.find("desk-stock-search"));
  ASSERT_NE(field, nullptr);
  auto rows = [&] {
    return t.findAll([](Gtk::Widget* w) { return w->get_name().rfind("match-", 0) == 0; }).size();
  };
  field->set_text("N");
  field->set_position(-1);
  ASSERT_TRUE(t.pumpUntil([&] { return rows() == 8; }));
  t.settle();
  Gtk::Widget* drop = t.find("desk-stock-dropdown");
  ASSERT_NE(drop, nullptr);
  GdkWindow* cardWindow = drop->get_window()->gobj();  // the overlay's window for the card
  ASSERT_NE(cardWindow, t.window().get_window()->gobj());
  int x = 0, y = 0;
  ASSERT_TRUE(drop->translate_coordinates(t.window(), 0, 0, x, y));
  // The eight rows' card with room for its shadow all round, inside the window.
  const int left = std::max(0, x - 40), top = std::max(0, y - 40);
  const Gdk::Rectangle area(left, top, std::min(600, x + drop->get_allocated_width() + 40) - left,
                            std::min(640, y + drop->get_allocated_height() + 40) - top);
  for (const char* typed : {"NAB", "N", "NAB", ""}) {
    field->set_text(typed);
    field->set_position(-1);
    t.frame();
    EXPECT_EQ(rows(), *typed == '\0' ? 0u : std::string(typed) == "N" ? 8u : 1u) << typed;
    const std::vector<guint8> shown = test::onScreen(t.window(), area);
    t.window().queue_draw();
    t.pump();
    const std::vector<guint8> fresh = test::onScreen(t.window(), area);
    ASSERT_FALSE(fresh.empty());
    EXPECT_TRUE(shown == fresh) << "\"" << typed << "\" left pixels of an earlier card";
  }
  // The closed card, kept ready, takes no pointer: the window under the pointer where its rows
  // were is the page's, not one of the card's.
  GdkDevice* pointer =
      gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  int ox = 0, oy = 0;
  t.window().get_window()->get_origin(ox, oy);
  gdk_device_warp(pointer, gdk_screen_get_default(), ox + x + 60, oy + y + 20);
  t.pump();
  int wx = 0, wy = 0;
  GdkWindow* under = gdk_device_get_window_at_position(pointer, &wx, &wy);
  ASSERT_NE(under, nullptr);
  for (GdkWindow* w = under; w != nullptr; w = gdk_window_get_parent(w)) EXPECT_NE(w, cardWindow);
}

// In a narrow side pane the field takes the pane's width, with and without the clear button a
// query brings: the pane's content does not grow past its padding as one types.
class NarrowPanePage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::named(
        ui::column({DeskStockAutocomplete{
            .onSelected = [](const StockModel&) {}, .hint = "Symbol or company", .width = 380}
                        .build(ctx)}),
        "pane");
  }
};

// The field is its height outside, focused too and with a query, with its line whole inside it.
TEST(DeskStockAutocompleteWidth, TheFieldIsItsHeightOutside) {
  test::UiTester t({.width = 600, .height = 500});
  ASSERT_NE(mountField(t), nullptr);
  Gtk::Widget* frame = t.find("desk-stock-search-field");
  Gtk::Widget* input = t.find("desk-stock-search");
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(input->has_focus());
  EXPECT_EQ(frame->get_allocated_height(), 36);
  int minimum = 0, natural = 0;
  input->get_preferred_height(minimum, natural);
  EXPECT_GE(input->get_allocated_height(), natural);
  EXPECT_LE(input->get_allocated_height(), 36);

  // A query brings the clear button and the match list; the field keeps its height.
  ASSERT_TRUE(t.enter("desk-stock-search", "N"));
  t.settle();
  ASSERT_TRUE(t.hasText("NABIL"));
  EXPECT_EQ(frame->get_allocated_height(), 36);
}

TEST(DeskStockAutocompleteWidth, AQueryKeepsTheFieldToItsPanesWidth) {
  // The window is the pane: as wide as the watchlist's side pane inside its padding.
  test::UiTester t({.width = 204, .height = 300});
  t.mountPage(std::make_unique<NarrowPanePage>(),
              {stockProvider.overrideWith([] { return std::make_unique<TwoStocks>(); })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-search") != nullptr; }));
  t.settle();
  Gtk::Widget* pane = t.find("pane");
  ASSERT_NE(pane, nullptr);
  const int width = pane->get_allocated_width();
  EXPECT_LE(width, 204);
  ASSERT_TRUE(t.enter("desk-stock-search", "NABIL"));
  t.settle();
  EXPECT_EQ(pane->get_allocated_width(), width);
  int minimum = 0, natural = 0;
  pane->get_preferred_width(minimum, natural);
  EXPECT_LE(minimum, 204);
}

}  // namespace
}  // namespace veltaro
