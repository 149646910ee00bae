// The swing list and detail pages against the sample backend, in both layouts and themes.
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/entry.h>
#include <gtkmm/scale.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "app/core/layout/screen_layout.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/scanner_views/widgets/motion_set.h"
#include "app/features/swing/models/swing_card_spec.h"
#include "app/features/swing/models/swing_language.h"
#include "app/features/swing/models/swing_scan.h"
#include "app/features/swing/notifiers/swing_notifier.h"
#include "app/features/swing/pages/swing_detail_page.h"
#include "app/features/swing/pages/swing_trades_page.h"
#include "app/features/swing/widgets/swing_common.h"
#include "app/features/swing/widgets/swing_list_widgets.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using test::sendButton;

// Whether the look holder inside the tap target `name` is still fading between its looks.
bool lookChanging(test::UiTester& t, const std::string& name) {
  auto* target = dynamic_cast<Gtk::Bin*>(t.find(name));
  auto* look = target ? dynamic_cast<ui::AnimatedSwitch*>(target->get_child()) : nullptr;
  return look != nullptr && look->animating();
}

// Advances the animation time frame by frame and checks, at each, whether each named look is
// still changing.
struct LookFrame {
  int afterMs;
  bool changing;
};
void expectLookFrames(test::UiTester& t, test::ManualAnimations& time,
                      const std::vector<std::string>& names, const std::vector<LookFrame>& frames) {
  int at = 0;
  for (const LookFrame& f : frames) {
    time.advance(f.afterMs - at);
    at = f.afterMs;
    for (const std::string& name : names) {
      SCOPED_TRACE(name + " at " + std::to_string(at) + " ms");
      EXPECT_EQ(lookChanging(t, name), f.changing);
    }
  }
}

// The input window a widget reads the pointer from (its own, when it has one inside its
// parent's), and the pointer's place in it for a place inside the widget.
GdkWindow* pointerWindowOf(Gtk::Widget* w, double& x, double& y) {
  GdkWindow* parent = w->get_window()->gobj();
  const Gtk::Allocation a = w->get_allocation();
  for (GList* l = gdk_window_peek_children(parent); l != nullptr; l = l->next) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(GDK_WINDOW(l->data), &owner);
    if (owner == w->gobj()) {
      int wx = 0, wy = 0;
      gdk_window_get_position(GDK_WINDOW(l->data), &wx, &wy);
      x += a.get_x() - wx;
      y += a.get_y() - wy;
      return GDK_WINDOW(l->data);
    }
  }
  x += a.get_x();
  y += a.get_y();
  return parent;
}

// A pointer event at (x, y) inside `w`, delivered as the toolkit delivers one (grabs included).
void sendPointer(Gtk::Widget* w, GdkEventType type, double x, double y, guint32 time) {
  GdkWindow* window = pointerWindowOf(w, x, y);
  test::deliverPointer(window, type, x, y, time);
}

// A widget by its name, shown or hidden (the tester's finders see only what is shown).
Gtk::Widget* namedAnywhere(Gtk::Widget* w, const std::string& name) {
  if (w->get_name() == name) return w;
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      if (Gtk::Widget* found = namedAnywhere(child, name)) return found;
    }
  }
  return nullptr;
}

class SwingPagesTest : public ::testing::Test {
 protected:
  void mount(test::UiTester& t) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    t.mountPage(std::make_unique<SwingTradesPage>(),
                {veltaroApiClientProvider.overrideWithValue(client)});
  }
  const SwingState& state(test::UiTester& t) { return t.container().read(swingProvider); }
  bool scanned(test::UiTester& t) {
    return t.pumpUntil([&] { return state(t).result.has_value(); }, 30000);
  }

  test::SampleBackend backend_{{"--market", "closed"}};
};

TEST_F(SwingPagesTest, PhoneListFiltersSortsAndOpensTheDetail) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount(t);
  ASSERT_TRUE(scanned(t));
  const SwingScanResult& result = *state(t).result;
  ASSERT_GT(swingTrendTotal(result), 0);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Breakouts") && t.hasText("Trend"); }));
  t.pump();  // the entries start once the page is drawn
  t.settle();
  t.screenshot("swing-list-900-light");

  // A trend picked in the market pulse shows its stocks from the top of the list.
  {
    auto bars = t.findAll([](Gtk::Widget* w) {
      return w->get_tooltip_text().find(" rising, ") != Glib::ustring::npos;
    });
    ASSERT_EQ(bars.size(), 1u);
    // A screen reader hears the four counts the bar draws.
    EXPECT_EQ(bars[0]->get_accessible()->get_name(), bars[0]->get_tooltip_text());
    Gtk::ScrolledWindow* list = nullptr;
    for (Gtk::Widget* w = bars[0]; w != nullptr && list == nullptr; w = w->get_parent())
      list = dynamic_cast<Gtk::ScrolledWindow*>(w);
    ASSERT_NE(list, nullptr);
    list->get_vadjustment()->set_value(40);
    t.pump();
    t.click(bars[0], 4, 7);
    ASSERT_TRUE(t.pumpUntil([&] { return state(t).query.setup() == SwingSetup::uptrend; }));
    ASSERT_TRUE(t.pumpUntil([&] { return list->get_vadjustment()->get_value() == 0; }));

    // The tiles are built as they come into view: the last one only once the list reaches it.
    const auto& rising = state(t).visibleRows();
    ASSERT_GT(rising.size(), 20u);
    auto tileOf = [](const SwingRow& r) {
      return "swing-tile-" + r.symbol + "-" + std::string(swingSetupKey(r.setup));
    };
    t.pump();
    EXPECT_NE(t.find(tileOf(rising.front())), nullptr);
    EXPECT_EQ(t.find(tileOf(rising.back())), nullptr);
    ASSERT_TRUE(t.pumpUntil([&] {
      auto adj = list->get_vadjustment();
      adj->set_value(adj->get_upper() - adj->get_page_size());
      return t.find(tileOf(rising.back())) != nullptr;
    }));
    list->get_vadjustment()->set_value(0);
    t.pump();
    ASSERT_TRUE(t.tap("swing-section-Breakouts"));
    ASSERT_TRUE(t.pumpUntil([&] { return state(t).query.section == SwingSection::breakouts; }));
  }

  // A section and a chip are client-side choices: the rows follow at once.
  ASSERT_TRUE(t.tap("swing-section-Trend"));
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).query.section == SwingSection::trend; }));
  t.settle();
  {
    test::ManualAnimations time(t);
    // A held tile is drawn at 0.975 of its size: it shrinks over 130 ms and comes back over
    // 130 ms when let go, and its tap target keeps its name.
    ASSERT_FALSE(state(t).visibleRows().empty());
    const SwingRow& first = state(t).visibleRows().front();
    Gtk::Widget* tile =
        t.find("swing-tile-" + first.symbol + "-" + std::string(swingSetupKey(first.setup)));
    ASSERT_NE(dynamic_cast<Gtk::Button*>(tile), nullptr);
    struct Frame {
      const char* what;
      GdkEventType send;  // GDK_NOTHING: the time only moves
      int ms;
      double low, high;  // the drawn scale, strictly between unless equal
    };
    const Frame frames[] = {
        {"half-way down", GDK_BUTTON_PRESS, 65, kSwingTilePressScale, 1},
        {"held", GDK_NOTHING, 66, kSwingTilePressScale, kSwingTilePressScale},
        {"still held", GDK_NOTHING, 200, kSwingTilePressScale, kSwingTilePressScale},
        {"half-way back", GDK_BUTTON_RELEASE, 65, kSwingTilePressScale, 1},
        {"at rest", GDK_NOTHING, 66, 1, 1},
    };
    for (const Frame& f : frames) {
      SCOPED_TRACE(f.what);
      if (f.send != GDK_NOTHING) {
        sendButton(tile, f.send);
        t.pump();  // the run's first frame
      }
      time.advance(f.ms);
      const double scale = drawnPressScale(tile);
      if (f.low == f.high) {
        EXPECT_DOUBLE_EQ(scale, f.low);
      } else {
        EXPECT_GT(scale, f.low);
        EXPECT_LT(scale, f.high);
      }
    }

    // The chosen chip and the one it replaces change their looks over 180 ms; the others
    // stay as they are.
    const std::string was = "swing-chip-" + swingSetupLabel(state(t).query.setup());
    ASSERT_NE(state(t).query.setup(), SwingSetup::sideways);
    ASSERT_TRUE(t.tap("swing-chip-Sideways"));
    ASSERT_TRUE(t.pumpUntil([&] { return state(t).query.setup() == SwingSetup::sideways; }));
    ASSERT_TRUE(t.pumpUntil([&] { return lookChanging(t, "swing-chip-Sideways"); }));
    for (SwingSetup other : swingSectionSetups(SwingSection::trend)) {
      const std::string name = "swing-chip-" + swingSetupLabel(other);
      if (other != SwingSetup::sideways && name != was) {
        EXPECT_FALSE(lookChanging(t, name)) << name;
      }
    }
    expectLookFrames(t, time, {"swing-chip-Sideways", was}, {{160, true}, {200, false}});
  }
  t.settle();
  EXPECT_EQ(static_cast<std::int64_t>(state(t).visibleRows().size()),
            swingCountFor(*state(t).result, SwingSetup::sideways));
  ASSERT_TRUE(t.tap("swing-sort"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Order the list"); }));
  EXPECT_FALSE(t.hasText("Strongest first"));  // not offered for the trend section
  ASSERT_TRUE(t.tap("swing-sort-A to Z"));
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).query.sort() == SwingSort::name; }));
  const auto& rows = state(t).visibleRows();
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].symbol, rows[i].symbol);
  t.setDark(true);
  t.settle();
  t.screenshot("swing-list-900-dark");

  // The settings sheet opens as a draggable sheet at 72 % of the window.
  ASSERT_TRUE(t.tap("What to look for"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Show results"); }));
  t.settle();
  t.screenshot("swing-settings-900-dark");
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Show results"); }));

  // The learn sheet: each explainer opens and closes on its own tap.
  ASSERT_TRUE(t.tap("How to read this"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("How to read Swing Trades"); }));
  const std::string longer = SwingLanguage::explanation(SwingSetup::sideways);
  EXPECT_FALSE(t.hasText(longer));
  {
    // Its chevron turns half a turn over 200 ms as it opens, and back as it closes.
    test::ManualAnimations time(t);
    const std::string title = swingSetupTitle(SwingSetup::sideways);
    auto turn = [&] { return swingChevronTurn(t.find("swing-chevron-" + title)); };
    EXPECT_EQ(turn(), 0);
    struct Frame {
      int ms;
      double turn;
    };
    for (const bool opening : {true, false}) {
      SCOPED_TRACE(opening ? "opening" : "closing");
      ASSERT_TRUE(t.tap("swing-learn-" + title));
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(longer) == opening; }));
      t.pump();  // the turn's first frame
      const double from = opening ? 0 : 0.5, to = opening ? 0.5 : 0;
      int at = 0;
      for (const Frame& f : {Frame{100, 0.5}, Frame{190, 0.95}, Frame{201, 1}}) {
        time.advance(f.ms - at);
        at = f.ms;
        EXPECT_NEAR(turn(), from + (to - from) * f.turn, 0.03) << at << " ms";
      }
    }
  }
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("How to read Swing Trades"); }));

  // The detail of the first row, opened with its setup.
  ASSERT_FALSE(rows.empty());
  const SwingRow row = rows.front();
  t.host()->push(std::make_unique<SwingDetailPage>(row.symbol, row.companyName,
                                                   std::string(swingSetupKey(row.setup))));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Moving sideways"); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Room up"); }, 30000));
  t.settle();
  t.screenshot("swing-detail-900-dark");
  // The chart card's chart is 250 scaled to the screen (900 x 1000 scales the phone design).
  ASSERT_GT(ScreenScale::factor(), 1.0);
  ASSERT_NE(t.find("swing-chart-area"), nullptr);
  EXPECT_EQ(t.find("swing-chart-area")->get_allocated_height(), scaledPx(250));
  // So are the trend track (74), the price ladder (240), the tab bar (40) and the open-stock
  // bar (46).
  for (const auto& [name, height] : {std::pair<std::string, int>{"swing-track", 74},
                                     {"swing-ladder", 240},
                                     {"swing-tab-bar", 40},
                                     {"Open stock page", 46}}) {
    SCOPED_TRACE(name);
    ASSERT_NE(t.find(name), nullptr);
    EXPECT_EQ(t.find(name)->get_allocated_height(), scaledPx(height));
  }

  // A chart period or layer chip changes its look over 170 ms.
  for (const char* chip : {"swing-period-1Y", "swing-layer-Turns"}) {
    SCOPED_TRACE(chip);
    test::ManualAnimations time(t);
    ASSERT_TRUE(t.tap(chip));
    ASSERT_TRUE(t.pumpUntil([&] { return lookChanging(t, chip); }));
    expectLookFrames(t, time, {chip}, {{150, true}, {190, false}});
  }
  t.settle();

  // The card's layer chips: Turns and Zones, Lines and Breaks when there are any, never the old
  // zones of the desktop panel. A layer switched off (Turns, tapped above) is struck through.
  {
    const auto struck = [&](const std::string& chip) {
      for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) { return GTK_IS_LABEL(w->gobj()); })) {
        bool inChip = false;
        for (Gtk::Widget* up = w; up != nullptr && !inChip; up = up->get_parent())
          inChip = up->get_name() == chip;
        if (!inChip) continue;
        PangoAttrList* attrs = gtk_label_get_attributes(GTK_LABEL(w->gobj()));
        if (attrs == nullptr) return false;
        PangoAttrIterator* it = pango_attr_list_get_iterator(attrs);
        bool found = false;
        do {
          auto* a = reinterpret_cast<PangoAttrInt*>(
              pango_attr_iterator_get(it, PANGO_ATTR_STRIKETHROUGH));
          found = found || (a != nullptr && a->value != 0);
        } while (pango_attr_iterator_next(it));
        pango_attr_iterator_destroy(it);
        return found;
      }
      return false;
    };
    std::set<std::string> chips;
    for (Gtk::Widget* w :
         t.findAll([](Gtk::Widget* w) { return w->get_name().rfind("swing-layer-", 0) == 0; })) {
      chips.insert(w->get_name());
    }
    EXPECT_TRUE(chips.count("swing-layer-Turns") && chips.count("swing-layer-Zones"));
    for (const std::string& name : chips) {
      EXPECT_TRUE(name == "swing-layer-Turns" || name == "swing-layer-Zones" ||
                  name == "swing-layer-Lines" || name == "swing-layer-Breaks")
          << name;
    }
    EXPECT_TRUE(struck("swing-layer-Turns"));
    EXPECT_FALSE(struck("swing-layer-Zones"));
    // Each chip is announced as a toggle of its layer, pressed while the layer shows.
    const auto announced = [&](const std::string& chip) {
      Gtk::Widget* w = t.find(chip);
      AtkObject* a = w ? gtk_widget_get_accessible(w->gobj()) : nullptr;
      if (a == nullptr) return std::string("none");
      AtkStateSet* states = atk_object_ref_state_set(a);
      const bool pressed = atk_state_set_contains_state(states, ATK_STATE_CHECKED);
      g_object_unref(states);
      return std::string(atk_role_get_name(atk_object_get_role(a))) + "|" + atk_object_get_name(a) +
             "|" + (pressed ? "on" : "off");
    };
    EXPECT_EQ(announced("swing-layer-Turns"), "toggle button|Turns layer|off");
    EXPECT_EQ(announced("swing-layer-Zones"), "toggle button|Zones layer|on");
    ASSERT_TRUE(t.tap("swing-layer-Turns"));
    ASSERT_TRUE(t.pumpUntil([&] { return !struck("swing-layer-Turns"); }));
    EXPECT_EQ(announced("swing-layer-Turns"), "toggle button|Turns layer|on");
    t.settle();
  }

  // The tab bar pins at the top once the header has scrolled off, and each tab keeps its own
  // place under it.
  t.resize(900, 640);
  auto scroller = [&] {
    Gtk::ScrolledWindow* sw = nullptr;
    for (Gtk::Widget* w = t.find("swing-tab-Room"); w != nullptr && sw == nullptr;
         w = w->get_parent()) {
      sw = dynamic_cast<Gtk::ScrolledWindow*>(w);
    }
    return sw;
  };
  ASSERT_NE(scroller(), nullptr);
  EXPECT_EQ(t.find("swing-pinned-tabs"), nullptr);
  int x = 0, top = 0;
  t.find("swing-tab-bar")->translate_coordinates(*scroller()->get_child(), 0, 0, x, top);
  auto adj = scroller()->get_vadjustment();
  ASSERT_GT(adj->get_upper() - adj->get_page_size(), top + 40.0);
  adj->set_value(top + 40.0);
  t.pump();
  ASSERT_NE(t.find("swing-pinned-tabs"), nullptr);
  t.screenshot("swing-detail-900-pinned-dark");
  ASSERT_TRUE(t.tap("swing-pinned-tab-Pattern"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("swing-pinned-tabs") != nullptr; }));
  adj = scroller()->get_vadjustment();
  EXPECT_NEAR(adj->get_value(), std::min<double>(top, adj->get_upper() - adj->get_page_size()), 1);
  ASSERT_TRUE(t.tap("swing-pinned-tab-Room"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return std::abs(scroller()->get_vadjustment()->get_value() - (top + 40.0)) < 1; }));
  scroller()->get_vadjustment()->set_value(0);
  t.pump();
  EXPECT_EQ(t.find("swing-pinned-tabs"), nullptr);
  t.resize(900, 1000);

  ASSERT_TRUE(t.tap("swing-tab-Moves"));
  ASSERT_TRUE(t.pumpUntil([&] {
    for (const char* title : {"Nothing has moved lately", "Broke up", "Broke down", "Failed move",
                              "Trend continuing", "Trend slowing", "Trend turning"}) {
      if (t.hasText(title)) return true;
    }
    return false;
  }));
  t.setDark(false);
  t.pump();
  t.screenshot("swing-detail-900-light");
}

TEST_F(SwingPagesTest, DesktopListAndDetail) {
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  mount(t);
  ASSERT_TRUE(scanned(t));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Look for") && t.hasText("Fine-tune"); }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("scan-results") != nullptr; }));
  t.pump();
  t.settle();
  t.screenshot("swing-list-1280-light");

  // The filter column holds its content: the right-hand field ends inside it.
  {
    Gtk::Widget* field = t.find("swing-near-1");
    ASSERT_NE(field, nullptr);
    int x = 0, y = 0;
    field->translate_coordinates(*field->get_toplevel(), 0, 0, x, y);
    EXPECT_LE(x + field->get_allocated_width(), 264);
  }

  // The inspector's callout explains the selected row in a sentence when the pointer rests on
  // it (the toolkit's tooltip wait is 500 ms).
  {
    const SwingQuery& q = state(t).query;
    ASSERT_EQ(q.section, SwingSection::breakouts);
    ASSERT_FALSE(state(t).visibleRows().empty());
    const std::string why =
        SwingLanguage::whyLine(state(t).visibleRows().front(), SwingSide::both, q.breakType);
    EXPECT_FALSE(t.findAll([&](Gtk::Widget* w) { return w->get_tooltip_text() == why; }).empty());
  }

  // A typed closeness reaches the query 650 ms after the last keystroke; 0 is refused, kept as
  // typed and named under the field, and a pasted exponent likewise. The
  // field keeps its text, the focus and the caret through its own report, the scan it starts
  // and a new order of the list.
  auto* field = dynamic_cast<Gtk::Entry*>(t.find("swing-near-0"));
  ASSERT_NE(field, nullptr);
  for (const std::string typed : {"0", "-2", "1e1"}) {
    ASSERT_TRUE(t.enter("swing-near-0", typed));
    t.advance(std::chrono::milliseconds(700));
    EXPECT_EQ(state(t).query.nearZonePct, 2.0) << typed;
    EXPECT_EQ(field->get_text(), typed);
    EXPECT_TRUE(t.hasText("Enter a number above 0 and up to 10")) << typed;
  }
  // Beyond the scan's bounds (0.5 to 10) a number is taken at the bound, and the field says so
  // rather than turning the typed text into the bound.
  const std::pair<std::string, std::string> clamped[] = {
      {"50", "Taken as 10, the most allowed"}, {"0.2", "Taken as 0.5, the least allowed"}};
  for (const auto& [typed, line] : clamped) {
    ASSERT_TRUE(t.enter("swing-near-0", typed));
    t.advance(std::chrono::milliseconds(700));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(line); })) << typed;
    EXPECT_EQ(field->get_text(), typed);
  }
  EXPECT_EQ(state(t).query.nearZonePct, 0.5);
  ASSERT_TRUE(t.enter("swing-near-0", "50"));
  t.advance(std::chrono::milliseconds(700));
  EXPECT_EQ(state(t).query.nearZonePct, 10.0);
  t.pump();
  EXPECT_EQ(field->get_text(), "50");
  ASSERT_TRUE(t.enter("swing-near-0", "2"));
  t.advance(std::chrono::milliseconds(700));
  ASSERT_TRUE(t.pumpUntil([&] { return !state(t).isScanning && state(t).result; }, 30000));
  ASSERT_TRUE(t.enter("swing-near-0", "3.5"));
  field->set_position(1);
  t.advance(std::chrono::milliseconds(600));
  EXPECT_EQ(state(t).query.nearZonePct, 2.0);
  t.advance(std::chrono::milliseconds(50));
  EXPECT_EQ(state(t).query.nearZonePct, 3.5);
  t.advance(std::chrono::milliseconds(280));
  ASSERT_TRUE(t.pumpUntil([&] { return !state(t).isScanning && state(t).result; }, 30000));
  t.container().notifier(swingProvider).setSort(SwingSort::name);
  t.pump();
  ASSERT_EQ(t.find("swing-near-0"), field);
  EXPECT_TRUE(field->is_focus());
  EXPECT_EQ(field->get_text(), "3.5");
  EXPECT_EQ(field->get_position(), 1);
  t.container().notifier(swingProvider).setSort(SwingSort::newest);
  t.pump();

  // "12%" is a server-side choice: one scan after the pause, and a Reset to go back.
  const double before = state(t).query.thresholdPct;
  ASSERT_EQ(before, 8.0);
  ASSERT_TRUE(t.tap("12%"));
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).query.thresholdPct == 12.0; }));
  t.advance(std::chrono::milliseconds(280));
  ASSERT_TRUE(t.pumpUntil([&] { return !state(t).isScanning && state(t).result; }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Reset"); }));
  ASSERT_TRUE(t.tap("Reset"));
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).query.thresholdPct == 8.0; }));
  EXPECT_EQ(state(t).query.nearZonePct, 2.0);
  t.pump();
  EXPECT_EQ(t.find("swing-near-0"), field);  // the reset reached the same field
  EXPECT_EQ(field->get_text(), "2");
  t.advance(std::chrono::milliseconds(280));
  ASSERT_TRUE(t.pumpUntil([&] { return !state(t).isScanning && !t.hasText("Reset"); }, 30000));
  ASSERT_TRUE(t.tap("12%"));
  t.advance(std::chrono::milliseconds(280));
  ASSERT_TRUE(t.pumpUntil([&] { return !state(t).isScanning && t.hasText("Reset"); }, 30000));

  // The segment the keyboard is on keeps it through a new order and its scan, and the filter
  // pane keeps its scroll.
  {
    auto focusable = [&](const std::string& label) -> Gtk::Widget* {
      for (Gtk::Widget* w = t.findShown(label); w != nullptr; w = w->get_parent()) {
        if (w->get_can_focus()) return w;
      }
      return nullptr;
    };
    t.settle();
    Gtk::Widget* segment = focusable("5%");
    ASSERT_NE(segment, nullptr);
    auto* window = dynamic_cast<Gtk::Window*>(segment->get_toplevel());
    Gtk::ScrolledWindow* pane = nullptr;
    for (Gtk::Widget* w = segment; w != nullptr && pane == nullptr; w = w->get_parent())
      pane = dynamic_cast<Gtk::ScrolledWindow*>(w);
    ASSERT_NE(pane, nullptr);
    segment->grab_focus();
    const double offset = pane->get_vadjustment()->get_value();
    // A new order: the pane is built again around the focused segment.
    t.container().notifier(swingProvider).setSort(SwingSort::name);
    t.pump();
    ASSERT_TRUE(t.pumpUntil([&] { return !state(t).isScanning && state(t).result; }, 30000));
    t.settle();
    EXPECT_EQ(window->get_focus(), focusable("5%"));
    t.container().notifier(swingProvider).setSort(SwingSort::newest);
    t.pump();
    ASSERT_TRUE(t.pumpUntil([&] { return !state(t).isScanning && state(t).result; }, 30000));
    t.settle();
    EXPECT_EQ(window->get_focus(), focusable("5%"));
    EXPECT_EQ(pane->get_vadjustment()->get_value(), offset);
  }
  t.setDark(true);
  t.pump();
  t.screenshot("swing-list-1280-dark");

  const auto& rows = state(t).visibleRows();
  std::optional<SwingRow> opened;
  if (!rows.empty()) opened = rows.front();
  std::string symbol = opened ? opened->symbol : "NABIL";
  std::optional<std::string> from;
  if (opened) from = std::string(swingSetupKey(opened->setup));
  t.host()->push(std::make_unique<SwingDetailPage>(symbol, std::nullopt, from));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Daily") && t.hasText("Room up"); }, 30000));
  t.settle();
  t.screenshot("swing-detail-1280-dark");
  // The layer chips are the kit's pills, selected while their layer shows; a click flips one.
  {
    auto* turns = dynamic_cast<DeskHover*>(t.find("swing-layer-Turns"));
    ASSERT_NE(turns, nullptr);
    const bool on = turns->options().selected;
    ASSERT_TRUE(t.tap("swing-layer-Turns"));
    ASSERT_TRUE(t.pumpUntil([&] {
      auto* chip = dynamic_cast<DeskHover*>(t.find("swing-layer-Turns"));
      return chip != nullptr && chip->options().selected != on;
    }));
    ASSERT_TRUE(t.tap("swing-layer-Turns"));
  }

  // The side column: the setup's callout, its sentence on the pointer, and a tab strip that
  // stops at the top while the callout and the verdict scroll away.
  if (opened) {
    const SwingQuery& q = state(t).query;
    const SwingBreakType type =
        q.section == SwingSection::breakouts ? q.breakType : SwingBreakType::all;
    const SwingSide side = q.section == SwingSection::shifts ? q.side : SwingSide::both;
    EXPECT_TRUE(t.hasText(swingSetupTitle(opened->setup)));
    const std::string why = SwingLanguage::whyLine(*opened, side, type);
    EXPECT_FALSE(t.findAll([&](Gtk::Widget* w) { return w->get_tooltip_text() == why; }).empty());
  }
  {
    t.resize(1280, 480);
    t.pump();
    t.settle();
    Gtk::Widget* pinnedTabs =
        namedAnywhere(t.find("swing-desk-tabs")->get_toplevel(), "swing-desk-pinned-tabs");
    ASSERT_NE(pinnedTabs, nullptr);
    EXPECT_FALSE(pinnedTabs->get_visible());
    EXPECT_EQ(t.find("swing-desk-tabs")->get_allocated_height(), 46);
    Gtk::ScrolledWindow* side = nullptr;
    for (Gtk::Widget* w = t.find("swing-desk-tabs"); w != nullptr && side == nullptr;
         w = w->get_parent())
      side = dynamic_cast<Gtk::ScrolledWindow*>(w);
    ASSERT_NE(side, nullptr);
    auto adj = side->get_vadjustment();
    ASSERT_GT(adj->get_upper() - adj->get_page_size(), 150);
    adj->set_value(adj->get_upper() - adj->get_page_size());
    t.pump();
    ASSERT_TRUE(pinnedTabs->get_visible());
    int x = 0, y = -1;
    ASSERT_TRUE(pinnedTabs->translate_coordinates(*pinnedTabs->get_parent(), 0, 0, x, y));
    EXPECT_EQ(y, 0);
    t.screenshot("swing-detail-pinned-tabs");
    // Another tab opens under the pinned strip, the header still scrolled off.
    ASSERT_TRUE(t.tap("Moves"));
    t.pump();
    t.settle();
    // (or as far down as a short tab lets the column go)
    ASSERT_TRUE(t.pumpUntil([&] {
      Gtk::ScrolledWindow* column = nullptr;
      for (Gtk::Widget* w = t.find("swing-desk-tabs"); w != nullptr && column == nullptr;
           w = w->get_parent())
        column = dynamic_cast<Gtk::ScrolledWindow*>(w);
      if (column == nullptr) return false;
      auto a = column->get_vadjustment();
      const double bottom = a->get_upper() - a->get_page_size();
      return t.find("swing-desk-pinned-tabs") != nullptr || a->get_value() >= bottom - 0.5;
    }));
    t.resize(1280, 860);
    t.pump();
    t.settle();
  }
  t.setDark(false);
  t.pump();
  t.screenshot("swing-detail-1280-light");
}

// The settings sheet's slider is dragged while its own value and the list's state change: the
// slider under the pointer stays, at the pointer's place, and the heading follows it.
TEST_F(SwingPagesTest, ASettingsSliderDraggedWhilePushesArriveKeepsThePointersValue) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount(t);
  ASSERT_TRUE(scanned(t));
  ASSERT_TRUE(t.tap("What to look for"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Show results"); }));
  t.settle();
  auto* slider = dynamic_cast<Gtk::Scale*>(t.find("swing-slider-the zone"));
  ASSERT_NE(slider, nullptr);
  SwingNotifier& n = t.container().notifier(swingProvider);
  const int width = slider->get_allocated_width(), mid = slider->get_allocated_height() / 2;
  guint32 time = 1000;
  sendPointer(slider, GDK_BUTTON_PRESS, width * 0.3, mid, time);
  t.pump();
  ASSERT_EQ(t.find("swing-slider-the zone"), slider);
  double atPointer = slider->get_value();
  for (const double place : {0.4, 0.5, 0.6, 0.7}) {
    sendPointer(slider, GDK_MOTION_NOTIFY, width * place, mid, time += 16);
    t.pump();
    ASSERT_EQ(t.find("swing-slider-the zone"), slider) << "at " << place;
    atPointer = slider->get_value();
    // Pushes in the middle of the drag: the list's order, and once a scan after the new
    // closeness.
    n.setSort(place == 0.5 ? SwingSort::newest : SwingSort::nearest);
    t.pump();
    if (place == 0.5) {
      t.advance(std::chrono::milliseconds(300));
      ASSERT_TRUE(t.pumpUntil([&] { return !state(t).isScanning; }, 30000));
      t.pump();
    }
    ASSERT_EQ(t.find("swing-slider-the zone"), slider) << "at " << place;
    EXPECT_EQ(slider->get_value(), atPointer) << "at " << place;
  }
  sendPointer(slider, GDK_BUTTON_RELEASE, width * 0.7, mid, time += 16);
  t.pump();
  EXPECT_EQ(t.find("swing-slider-the zone"), slider);
  EXPECT_EQ(slider->get_value(), atPointer);
  const double chosen = std::round(atPointer * 10) / 10;
  EXPECT_GT(chosen, 2.0);  // the drag moved it from the default
  EXPECT_EQ(state(t).query.nearZonePct, chosen);
  char heading[64];
  std::snprintf(heading, sizeof heading, "Within %.1f%% of the zone", chosen);
  EXPECT_TRUE(t.hasText(heading));

  // A value from elsewhere (Reset) reaches the same slider and the turn size bar.
  ASSERT_TRUE(t.tap("swing-filter-Bigger"));
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).query.thresholdPct == 12.0; }));
  ASSERT_TRUE(t.tap("Reset"));
  t.pump();
  EXPECT_EQ(t.find("swing-slider-the zone"), slider);
  EXPECT_EQ(slider->get_value(), 2.0);
  EXPECT_TRUE(t.hasText("Within 2.0% of the zone"));
  // The bar moved back in place, so "Bigger" is a choice again.
  ASSERT_TRUE(t.tap("swing-filter-Bigger"));
  ASSERT_TRUE(t.pumpUntil([&] { return state(t).query.thresholdPct == 12.0; }));
}

// Every fitted text under `w`.
void fitTexts(Gtk::Widget* w, std::vector<DeskFitText*>& out) {
  if (auto* f = dynamic_cast<DeskFitText*>(w)) out.push_back(f);
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) fitTexts(child, out);
  }
}

// A statistic or a meter's value in a place narrower than its text (a zone's range in a third of
// a phone row) is drawn whole and smaller, never cut.
TEST(SwingCommonTest, StatAndMeterValuesShrinkToFitANarrowPlace) {
  const std::string range = "1,234.50 to 1,299.75";
  struct Case {
    const char* what;
    std::function<Gtk::Widget*()> make;
    std::string value;
  } cases[] = {
      {"mini stat", [&] { return swingMiniStat("Buying zone", range, std::nullopt); }, range},
      {"strength meter",
       [] { return swingStrengthMeter("Volume", "Very heavy volume", 0.8, kBrandGreen); },
       "Very heavy volume"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::UiTester t({.width = 70, .height = 80});
    Gtk::Widget* widget = c.make();
    t.mount(ui::row({ui::expanded(widget)}));
    t.settle();
    std::vector<DeskFitText*> texts;
    fitTexts(widget, texts);
    DeskFitText* value = nullptr;
    for (DeskFitText* f : texts) {
      if (f->text() == c.value) value = f;
    }
    ASSERT_NE(value, nullptr);
    EXPECT_LE(value->get_allocated_width(), 70);
    EXPECT_GT(value->lastScale(), 0.0);
    EXPECT_LT(value->lastScale(), 1.0);
  }
}

}  // namespace
}  // namespace veltaro
