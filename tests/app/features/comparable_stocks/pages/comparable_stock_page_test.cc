// The comparable-stock tool against the sample backend. The phone page (900 px): a stock picked
// through the search shows its figures and peers, a peer opens the head-to-head sheet, the movers
// tab switches sides and a mover opens its sheet with the price line, and coming back to the
// first tab keeps the pick. The desktop page (1280 px): the quick picks, a pick typed into the
// stock field fills the peer table and the selected peer's comparison, and the "Tool" switch
// goes to the movers, where a pattern narrows the table and "Losers" starts over; both themes.
#include "app/features/comparable_stocks/pages/comparable_stock_page.h"
#include "app/core/layout/screen_layout.h"

#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/cross_fade.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/comparable_stocks/models/comparable_views.h"
#include "app/features/comparable_stocks/notifiers/comparable_notifiers.h"
#include "app/features/desk_stock/kit/desk_tech_reads.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using namespace comparable;

StockModel listed(const char* symbol, const char* name, double turnover) {
  StockModel s;
  s.symbol = symbol;
  s.companyName = name;
  s.ltp = 500;
  s.totalTradeValue = turnover;
  return s;
}

// The live list the search and the quick picks read.
class ListedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    return AppState<StockListPtr>::success(std::make_shared<const std::vector<StockModel>>(
        std::vector<StockModel>{listed("NABIL", "Nabil Bank Limited", 9e7),
                                listed("PAMC", "Panchakanya Mai Hydropower", 2e8),
                                listed("NTC", "Nepal Telecom", 5e7)}));
  }
};

// A live list the test pushes: each push is a new list of the same stocks.
class PushedStocks : public StockNotifier {
 public:
  static inline PushedStocks* shown = nullptr;
  ~PushedStocks() override {
    if (shown == this) shown = nullptr;
  }
  AppState<StockListPtr> build() override {
    shown = this;
    return list(9e7, 2e8, 5e7);
  }
  void push(double nabil, double pamc, double ntc) { setState(list(nabil, pamc, ntc)); }

 private:
  static AppState<StockListPtr> list(double nabil, double pamc, double ntc) {
    return AppState<StockListPtr>::success(std::make_shared<const std::vector<StockModel>>(
        std::vector<StockModel>{listed("NABIL", "Nabil Bank Limited", nabil),
                                listed("PAMC", "Panchakanya Mai Hydropower", pamc),
                                listed("NTC", "Nepal Telecom", ntc)}));
  }
};

void typeKeys(test::UiTester& t, const std::string& text) {
  for (char c : text) t.key(gdk_unicode_to_keyval(static_cast<guint32>(c)));
}

// Whether the segment named `name` is easing between its two looks.
bool easing(test::UiTester& t, const std::string& name) {
  Gtk::Widget* segment = t.find(name);
  if (segment == nullptr) return false;
  return !t.findAll([segment](Gtk::Widget* w) {
             auto* fade = dynamic_cast<ui::CrossFade*>(w);
             return fade != nullptr && fade->animating() && w->is_ancestor(*segment);
           }).empty();
}

// The tile of the movers' side pane that shows `label`.
Gtk::Button* patternTile(test::UiTester& t, const std::string& label) {
  for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
         const char* shown = ui::shownText(w->gobj());
         return shown != nullptr && label == shown && w->get_mapped();
       })) {
    for (Gtk::Widget* up = w->get_parent(); up != nullptr; up = up->get_parent()) {
      if (auto* tile = dynamic_cast<DeskHover*>(up)) return tile->is_sensitive() ? tile : nullptr;
    }
  }
  return nullptr;
}

class ComparableStockPageTest : public ::testing::Test {
 protected:
  void mount(test::UiTester& t, bool pushed = false) {
    ApiClientSettings settings;
    settings.baseUrl = backend_.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    t.mountPage(
        std::make_unique<ComparableStockPage>(),
        {veltaroApiClientProvider.overrideWithValue(client),
         pushed ? stockProvider.overrideWith([] { return std::make_unique<PushedStocks>(); })
                : stockProvider.overrideWith([] { return std::make_unique<ListedStocks>(); })});
  }
  const ComparableState& peers(test::UiTester& t) { return t.container().read(comparableProvider); }
  const MoversState& movers(test::UiTester& t) { return t.container().read(moversProvider); }
  bool peersLoaded(test::UiTester& t) {
    return t.pumpUntil([&] { return peers(t).result && !peers(t).loading; }, 30000);
  }
  bool moversLoaded(test::UiTester& t) {
    return t.pumpUntil([&] { return movers(t).result && !movers(t).loading; }, 30000);
  }

  test::SampleBackend backend_{{"--market", "closed"}};
};

TEST_F(ComparableStockPageTest, PhonePeersThenMovers) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount(t);
  EXPECT_TRUE(t.hasText("SELECT A STOCK"));
  EXPECT_TRUE(t.hasText("Search a company or symbol"));
  EXPECT_TRUE(t.hasText("Compare any stock to its peers"));
  // The two segments of the switch share its width equally.
  t.settle();
  EXPECT_EQ(t.find("comparable-tab")->get_allocated_width(),
            t.find("movers-tab")->get_allocated_width());

  ASSERT_TRUE(t.tap("comparable-stock-selector"));
  t.settle();
  typeKeys(t, "pamc");
  t.pump();
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(peersLoaded(t));
  EXPECT_EQ(peers(t).symbol, "PAMC");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("CLOSEST PEERS"); }));
  const ComparableResult result = *peers(t).result;
  ASSERT_FALSE(result.peers.empty());
  EXPECT_TRUE(t.hasText(result.sector));
  EXPECT_TRUE(t.hasText("Rs " + num(result.target.ltp())));
  t.settle();
  t.screenshot("comparable-900-light-peers");
  {  // The similarity bar is 5 design units high on this window's phone scale.
    ASSERT_GT(ScreenScale::factor(), 1.05);
    Gtk::Widget* bar = t.find("peer-sim-bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->get_allocated_height(), scaledPx(5));
  }

  // A peer card opens the head-to-head sheet.
  const ComparablePeer& peer = result.peers.front();
  ASSERT_TRUE(t.tap(peer.symbol()));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("fundamental match"); }));
  EXPECT_TRUE(t.hasText(std::to_string(peer.metricsCompared()) + " of 6 metrics"));
  EXPECT_TRUE(t.hasText("Open " + peer.symbol() + " details"));
  // The header stands over a divider, outside the list that scrolls.
  {
    Gtk::Widget* divider = t.find("peer-sheet-divider");
    ASSERT_NE(divider, nullptr);
    auto scrollerOf = [](Gtk::Widget* w) -> Gtk::Widget* {
      for (; w != nullptr; w = w->get_parent()) {
        if (dynamic_cast<Gtk::ScrolledWindow*>(w) != nullptr) return w;
      }
      return nullptr;
    };
    Gtk::Widget* list = scrollerOf(t.findText("fundamental match"));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(divider->is_ancestor(*list));
    int x = 0, dividerY = 0, listY = 0;
    ASSERT_TRUE(divider->translate_coordinates(*divider->get_toplevel(), 0, 0, x, dividerY));
    ASSERT_TRUE(list->translate_coordinates(*divider->get_toplevel(), 0, 0, x, listY));
    EXPECT_LE(dividerY, listY);
  }
  t.settle();
  t.screenshot("comparable-900-light-peer-sheet");
  // The sheet opens at 82 % of the height and is dragged between 50 % and 95 %.
  test::expectSheetDrags(t, 0.82, 0.5, 0.95);
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("fundamental match"); }));

  // The movers tab: gainers first, then losers; a mover opens its sheet with the price line.
  ASSERT_TRUE(t.tap("movers-tab"));
  ASSERT_TRUE(moversLoaded(t));
  const MoversResult day = *movers(t).result;
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top gainers"); }));
  EXPECT_TRUE(t.hasText("TODAY'S MARKET · TOP " + std::to_string(day.count)));
  EXPECT_TRUE(t.hasText("PATTERNS IN THIS LIST"));
  ASSERT_TRUE(t.tap("movers-losers"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top losers"); }));
  ASSERT_FALSE(day.losers.movers.empty());
  const Mover loser = day.losers.movers.front();
  EXPECT_TRUE(t.hasText(changeText(loser.changePct(), 1)));
  t.settle();
  t.screenshot("movers-900-light-losers");
  t.setDark(true);
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  // The page built again in the other theme keeps the side shown.
  EXPECT_TRUE(t.hasText("Top losers"));
  t.screenshot("movers-900-dark-losers");
  ASSERT_TRUE(t.tap(loser.symbol()));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("KEY NUMBERS"); }));
  EXPECT_TRUE(t.hasText("LAST 3 MONTHS"));
  EXPECT_TRUE(t.hasText(changeText(loser.changePct(), 2)));
  if (!patternsOf(day.losers, loser.symbol()).empty()) {
    EXPECT_TRUE(t.hasText(traitsLine(false)));
  }
  t.settle();
  t.screenshot("movers-900-dark-sheet");
  EXPECT_NEAR(t.host()->overlay().topModal().surface()->get_allocated_height(),
              0.84 * t.host()->get_allocated_height(), 2);
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("KEY NUMBERS"); }));

  // Back on the first tab the pick and its peers are still there.
  ASSERT_TRUE(t.tap("comparable-tab"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("CLOSEST PEERS"); }));
  EXPECT_TRUE(t.hasText("PAMC"));
  t.settle();
  t.screenshot("comparable-900-dark-peers");
  // The movers tab chosen again starts on its gainers.
  ASSERT_TRUE(t.tap("movers-tab"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top gainers"); }));

  t.settle();
  test::ManualAnimations time(t);
  // A switch eases both of its segments over its time (180 ms the side, 200 ms the tab).
  auto eases = [&](const char* chosen, const char* other, int ms) {
    ASSERT_TRUE(t.tap(chosen));
    time.advance(ms / 2);
    EXPECT_TRUE(easing(t, chosen)) << chosen;
    EXPECT_TRUE(easing(t, other)) << chosen;
    time.advance(ms / 2 + 40);
    EXPECT_FALSE(easing(t, chosen)) << chosen;
  };
  eases("movers-losers", "movers-gainers", 180);
  time.advance(1000);
  ASSERT_EQ(ui::animationsInFlight(), 0);
  // A reload bringing the same patterns leaves their cards and bars where they stand.
  bool reloaded = false;
  t.container().notifier(moversProvider).load([&] { reloaded = true; });
  ASSERT_TRUE(t.pumpUntil([&] { return reloaded; }, 30000));
  t.pump();
  EXPECT_EQ(ui::animationsInFlight(), 0);
  EXPECT_TRUE(t.hasText("Top losers"));
  eases("comparable-tab", "movers-tab", 200);
  time.advance(1000);
  // The tabs cross-fade over 220 ms: the old one fades out over the new one fading in.
  ASSERT_TRUE(t.tap("movers-tab"));
  time.advance(110);
  auto* fade = dynamic_cast<ui::CrossFade*>(t.find("comparable-tab-switch"));
  ASSERT_NE(fade, nullptr);
  EXPECT_TRUE(fade->animating());
  time.advance(150);
  EXPECT_FALSE(fade->animating());
  EXPECT_TRUE(t.hasText("Top gainers"));
}

// Live pushes while a person picks a stock: what is typed in the stock field stays (keys typed
// at once after the click included) and the typed symbol picks the stock; the "Most traded"
// chips keep their order while the pointer rests on them, so a chip picks the stock it shows.
TEST_F(ComparableStockPageTest, DesktopPicksSurviveLivePushes) {
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  mount(t, true);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Most traded") && PushedStocks::shown; }));
  // The chips in the order shown, and the area that follows the pointer over them.
  Gtk::Widget* chipsArea = t.findText("Most traded");
  while (chipsArea != nullptr && dynamic_cast<Gtk::EventBox*>(chipsArea) == nullptr)
    chipsArea = chipsArea->get_parent();
  ASSERT_NE(chipsArea, nullptr);
  const auto chips = [&] {
    std::vector<std::string> out;
    for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
           return GTK_IS_LABEL(w->gobj()) && w->is_ancestor(*chipsArea) && w->get_mapped();
         })) {
      const std::string text = static_cast<Gtk::Label*>(w)->get_text();
      if (text == "NABIL" || text == "PAMC" || text == "NTC") out.push_back(text);
    }
    return out;
  };
  const std::vector<std::string> busiest{"PAMC", "NABIL", "NTC"};
  ASSERT_EQ(chips(), busiest);
  auto cross = [&](GdkEventType type) {
    GdkEvent* e = gdk_event_new(type);
    e->crossing.window = static_cast<GdkWindow*>(g_object_ref(chipsArea->get_window()->gobj()));
    e->crossing.detail = GDK_NOTIFY_NONLINEAR;
    gtk_widget_event(chipsArea->gobj(), e);
    gdk_event_free(e);
  };
  cross(GDK_ENTER_NOTIFY);
  PushedStocks::shown->push(3e8, 1e8, 2e8);  // NABIL, NTC, PAMC by turnover
  t.pump();
  t.settle();
  EXPECT_EQ(chips(), busiest);
  // Gone a moment: the order catches up.
  cross(GDK_LEAVE_NOTIFY);
  t.advance(std::chrono::milliseconds(600));
  t.pump();
  EXPECT_EQ(chips(), (std::vector<std::string>{"NABIL", "NTC", "PAMC"}));

  // Keys typed into the field, a push between them: the text stays in the same field (the
  // one shown now is the one clicked).
  const auto fieldNow = [&]() -> Gtk::Entry* {
    if (auto* e = dynamic_cast<Gtk::Entry*>(t.find("comparable-desk-search"))) return e;
    Gtk::Entry* found = nullptr;
    for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) { return GTK_IS_ENTRY(w->gobj()); }))
      found = static_cast<Gtk::Entry*>(w);
    return found;
  };
  Gtk::Entry* field = fieldNow();
  ASSERT_NE(field, nullptr);
  t.click(field);
  typeKeys(t, "PA");
  PushedStocks::shown->push(1e8, 4e8, 2e8);
  t.pump();
  t.settle();
  ASSERT_EQ(fieldNow(), field);  // the same field, not one built again
  EXPECT_EQ(field->get_text(), "PA");
  typeKeys(t, "MC");
  PushedStocks::shown->push(2e8, 4e8, 1e8);
  t.pump();
  ASSERT_EQ(fieldNow(), field);
  EXPECT_EQ(field->get_text(), "PAMC");
  EXPECT_TRUE(field->has_focus());
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return peers(t).symbol == std::optional<std::string>("PAMC"); }));
}

TEST_F(ComparableStockPageTest, DesktopPeersAndTheToolSwitch) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  mount(t);
  // Before a pick: the most traded stocks as chips, busiest first, and the empty card.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Most traded"); }));
  EXPECT_TRUE(t.hasText("Pick a stock"));
  EXPECT_TRUE(t.hasText("NTC"));
  // Refresh loads the picked stock again: it is offered only once a stock is picked.
  auto refreshShown = [&] {
    return !t.findAll([](Gtk::Widget* w) {
               return w->get_has_tooltip() && w->get_tooltip_text() == "Refresh";
             }).empty();
  };
  EXPECT_FALSE(refreshShown());

  ASSERT_TRUE(t.enter("comparable-desk-search", "PAMC"));
  t.pump();
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(peersLoaded(t));
  const ComparableResult result = *peers(t).result;
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText(peerCountLabel(result.peers.size(), "PAMC")); }, 30000));
  EXPECT_FALSE(t.hasText("Most traded"));
  EXPECT_TRUE(refreshShown());
  EXPECT_TRUE(t.hasText("Vs PAMC"));
  EXPECT_TRUE(t.hasText("Match"));
  const ComparablePeer& top = result.peers.front();
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.find("scan-inspector-" + top.symbol()) != nullptr; }, 30000));
  EXPECT_TRUE(t.hasText(std::to_string(top.metricsCompared()) + " of 6 metrics"));
  t.settle();
  t.screenshot("comparable-1280-dark-peers");
  // A peer picked in the table is inspected; the tool shown again after a switch starts afresh.
  ASSERT_GE(result.peers.size(), 2u);
  const std::string second = result.peers[1].symbol();
  ASSERT_TRUE(t.tap(second));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("scan-inspector-" + second) != nullptr; }));

  // The movers tool: a pattern narrows the table, the losers start over on every mover.
  ASSERT_TRUE(t.tap("Top movers"));
  ASSERT_TRUE(moversLoaded(t));
  const MoversResult day = *movers(t).result;
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("Top " + std::to_string(day.count) + " gainers"); }));
  ASSERT_FALSE(day.gainers.patterns.empty());
  const MoverPattern pattern = day.gainers.patterns.front();
  // The pattern's tile in the side pane: the inspector of the first mover, once it follows the
  // selection, can show the same words (the mover's one pattern), and they take no tap.
  Gtk::Button* tile = nullptr;
  ASSERT_TRUE(t.pumpUntil([&] {
    tile = patternTile(t, deskSentence(pattern.label()));
    return tile != nullptr;
  }));
  tile->clicked();
  const auto rows = moverRows(&day.gainers, pattern);
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.hasText(moverCountLabel(day, true, true, rows ? rows->size() : 0)); }));
  t.settle();
  t.screenshot("movers-1280-dark-pattern");
  ASSERT_TRUE(t.tap("Losers"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("Top " + std::to_string(day.count) + " losers"); }));
  t.setDark(false);
  t.advance(std::chrono::milliseconds(600));
  t.settle();
  t.screenshot("movers-1280-light-losers");

  // Back to the peers: the pick stays, on a fresh frame that inspects the first peer again.
  ASSERT_TRUE(t.tap("Peers"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText(peerCountLabel(result.peers.size(), "PAMC")); }, 30000));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.find("scan-inspector-" + top.symbol()) != nullptr; }, 30000));
  EXPECT_EQ(t.find("scan-inspector-" + second), nullptr);
  t.settle();
  t.screenshot("comparable-1280-light-peers");
}

}  // namespace
}  // namespace veltaro
