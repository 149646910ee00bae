// The desktop workspace against the sample backend: link groups follow a symbol picked in a chart
// pane, and the workspace is read back after a restart.
#include "app/features/desk_workspace/pages/desk_workspace_page.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <cmath>
#include <map>

#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/desktop_layout/desktop_layout.h"
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/features/desk_stock/kit/home_rules.h"
#include "app/features/desk_workspace/kit/workspace_rules.h"
#include "app/features/desk_workspace/notifiers/desk_workspace_notifier.h"
#include "app/features/desk_workspace/notifiers/ws_candles_notifier.h"
#include "app/features/desk_workspace/widgets/ws_split_grid.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/market_views/widgets/home_index_line_chart.h"
#include "app/features/notifications/repositories/desk_prefs.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/support/ui/pointer_drag.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;
using test::clientFor;

const char* kSaved = R"({"active":"w1","items":[{"id":"w1","name":"Charts","layout":"cols2",
  "ratios":{},"panes":[
    {"id":"pa","kind":"chart","symbol":"NEPSE","tf":"oneDay","style":"candle","link":"green"},
    {"id":"pb","kind":"chart","symbol":"NEPSE","tf":"oneDay","style":"line","link":"green"}],
  "linked":true}]})";

std::vector<Override> overridesFor(test::SampleBackend& backend,
                                   const std::shared_ptr<MemoryDeskPrefs>& prefs) {
  return {veltaroApiClientProvider.overrideWithValue(clientFor(backend)),
          deskPrefsProvider.overrideWithValue(std::shared_ptr<DeskPrefs>(prefs)),
          deskWorkspaceUidProvider.overrideWithValue(
              std::function<std::string()>([] { return std::string("u1"); }))};
}

std::vector<std::string> symbols(test::UiTester& t) {
  std::vector<std::string> out;
  for (const auto& p : t.container().read(deskWorkspaceProvider).active().panes) {
    out.push_back(p.symbol);
  }
  return out;
}

TEST(DeskWorkspacePage, ALinkedWorkspaceFollowsAPickedSymbolAndSurvivesARestart) {
  test::SampleBackend backend({"--market", "closed"});
  auto prefs = std::make_shared<MemoryDeskPrefs>();
  prefs->values["desk_workspaces_v1_u1"] = std::string(kSaved);
  std::string picked;
  {
    test::UiTester t({.width = 1280, .height = 800, .dark = true});
    t.mountPage(std::make_unique<DeskWorkspacePage>(), overridesFor(backend, prefs));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-symbol:pa") != nullptr; }, 20000));
    auto sub = t.container().listen(stockProvider, [](const auto&) {});
    ASSERT_TRUE(t.pumpUntil(
        [&] {
          const auto* d = t.container().read(stockProvider).data();
          return d && *d && !(*d)->empty();
        },
        20000));
    picked = (*t.container().read(stockProvider).data())->front().symbol;
    ASSERT_TRUE(t.tap("ws-symbol:pa"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-symbol-search") != nullptr; }));
    ASSERT_TRUE(t.enter("ws-symbol-search", picked));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-pick:" + picked) != nullptr; }));
    ASSERT_TRUE(t.tap("ws-pick:" + picked));
    // Both green chart panes show the stock.
    ASSERT_TRUE(t.pumpUntil([&] {
      return symbols(t) == std::vector<std::string>{picked, picked};
    }));
    EXPECT_TRUE(t.pumpUntil([&] {
      return t.findAll([&](Gtk::Widget* w) {
                auto* l = dynamic_cast<Gtk::Label*>(w);
                return l && l->get_text() == picked;
              }).size() >= 2;
    }));
    t.advance(400ms);
    ASSERT_TRUE(prefs->values.contains("desk_workspaces_v1_u1"));
    t.settle();
    t.screenshot("desk-workspace-charts-1280-dark");
    t.setDark(false);
    t.settle();
    t.screenshot("desk-workspace-charts-1280-light");
  }
  // A new run reads the same workspace back.
  test::UiTester t({.width = 900, .height = 700, .dark = false});
  t.mountPage(std::make_unique<DeskWorkspacePage>(), overridesFor(backend, prefs));
  ASSERT_TRUE(t.pumpUntil([&] { return t.container().read(deskWorkspaceProvider).loaded; }));
  EXPECT_EQ(symbols(t), (std::vector<std::string>{picked, picked}));
  EXPECT_EQ(t.container().read(deskWorkspaceProvider).active().name, "Charts");
  t.settle();
  t.screenshot("desk-workspace-charts-900-light");
}

TEST(DeskWorkspacePage, StarterWorkspaceShowsItsPanesAndPaneKeys) {
  test::SampleBackend backend({"--market", "closed"});
  DeskWorkspacePage::setSignedInCheckForTesting([] { return true; });
  auto prefs = std::make_shared<MemoryDeskPrefs>();
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  auto& host = t.mountPage(std::make_unique<DeskWorkspacePage>(), overridesFor(backend, prefs));
  ASSERT_TRUE(t.pumpUntil([&] { return t.container().read(deskWorkspaceProvider).loaded; }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Market") && t.hasText("2 × 2"); }));
  auto* page = dynamic_cast<DeskWorkspacePage*>(host.top());
  ASSERT_NE(page, nullptr);
  const auto panes = t.container().read(deskWorkspaceProvider).active().panes;
  // Ctrl+Alt+3 focuses the third pane; Ctrl+Alt+5 is taken but changes nothing.
  t.key(GDK_KEY_3, static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_MOD1_MASK));
  EXPECT_EQ(page->focused(), panes[2].id);
  t.key(GDK_KEY_5, static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_MOD1_MASK));
  EXPECT_EQ(page->focused(), panes[2].id);
  // The page panes open their saved pages.
  EXPECT_TRUE(
      t.pumpUntil([&] { return t.hasText("Live NEPSE") && t.hasText("Watchlist"); }, 20000));
  t.settle();
  // The panes fill the page with 6 pixels to spare on the left, right and below, none above.
  {
    Gtk::Widget* grid = t.find("ws-split:grid4/r");
    ASSERT_NE(grid, nullptr);
    Gtk::Widget* top = grid->get_toplevel();
    int x = 0, y = 0;
    ASSERT_TRUE(grid->translate_coordinates(*top, 0, 0, x, y));
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 46);  // right under the toolbar
    EXPECT_EQ(x + grid->get_allocated_width(), top->get_allocated_width() - 6);
    EXPECT_EQ(y + grid->get_allocated_height(), top->get_allocated_height() - 6);
  }
  t.screenshot("desk-workspace-starter-1280-dark");
  // The page picker of a page pane: typed, moved down by a key and picked with Enter.
  ASSERT_TRUE(t.tap("ws-page-title:" + panes[1].id));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-page-search") != nullptr; }));
  EXPECT_NE(t.find("ws-page-pick:Chart"), nullptr);
  ASSERT_TRUE(t.enter("ws-page-search", "heat"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-page-pick:Chart") == nullptr; }));
  t.key(GDK_KEY_Return);
  EXPECT_TRUE(t.pumpUntil(
      [&] {
        for (const auto& p : t.container().read(deskWorkspaceProvider).active().panes) {
          if (p.id == panes[1].id)
            return p.location && p.location->find("heatmap") != std::string::npos;
        }
        return false;
      },
      20000));
  EXPECT_EQ(t.find("ws-page-search"), nullptr);
  t.setDark(false);
  t.settle();
  t.screenshot("desk-workspace-starter-1280-light");
  t.resize(900, 700);
  t.settle();
  t.screenshot("desk-workspace-starter-900-light");
  t.setDark(true);
  t.settle();
  t.screenshot("desk-workspace-starter-900-dark");
  // Below 800 only the focused pane shows.
  t.resize(780, 700);
  EXPECT_TRUE(t.pumpUntil([&] {
    return t.find("ws-pane:" + panes[0].id) == nullptr &&
           t.find("ws-pane:" + panes[2].id) != nullptr;
  }));
  t.resize(1280, 800);
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("ws-pane:" + panes[0].id) != nullptr; }));
  // A new workspace gets its tab; a click on the first tab makes it active again.
  t.container().notifier(deskWorkspaceProvider).add();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-tab:Workspace 2") != nullptr; }));
  ASSERT_TRUE(t.tap("ws-tab:Market"));
  EXPECT_TRUE(t.pumpUntil(
      [&] { return t.container().read(deskWorkspaceProvider).active().name == "Market"; }));
  // The close button shows on the active tab once two workspaces exist, and on another tab
  // while the pointer is over it.
  EXPECT_EQ(t.find("ws-close:Workspace 2"), nullptr);
  ASSERT_NE(t.find("ws-close:Market"), nullptr);
  // The real pointer: onto the other tab, then onto its close button (the tab stays hovered:
  // the button does not blink out under the pointer), then away.
  test::ServerPointer pointer(t);
  Gtk::Widget* other = t.find("ws-tab:Workspace 2");
  ASSERT_NE(other, nullptr);
  pointer.moveOnto(other, std::pair{12, other->get_allocated_height() / 2});
  Gtk::Widget* otherClose = nullptr;
  ASSERT_TRUE(
      t.pumpUntil([&] { return (otherClose = t.find("ws-close:Workspace 2")) != nullptr; }));
  t.settle();
  int hides = 0;
  otherClose->signal_hide().connect([&] { ++hides; });
  pointer.moveOnto(otherClose);
  EXPECT_FALSE(
      t.pumpUntil([&] { return hides > 0 || t.find("ws-close:Workspace 2") == nullptr; }, 400));
  pointer.moveOnto(other, std::pair{other->get_allocated_width() / 2, -80});
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("ws-close:Workspace 2") == nullptr; }));
  ASSERT_TRUE(t.tap("ws-close:Market"));
  EXPECT_TRUE(t.pumpUntil([&] {
    const auto& book = t.container().read(deskWorkspaceProvider);
    return book.items.size() == 1 && book.active().name == "Workspace 2";
  }));
  DeskWorkspacePage::setSignedInCheckForTesting(nullptr);
}

// Every region shown and how often it has built.
std::map<Gtk::Widget*, int> regionBuilds(test::UiTester& t) {
  std::map<Gtk::Widget*, int> builds;
  for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) { return dynamic_cast<ui::Region*>(w); })) {
    builds[w] = static_cast<ui::Region*>(w)->buildCount();
  }
  return builds;
}

TEST(DeskWorkspacePage, AnIdleWorkspaceBuildsNothing) {
  // The starter workspace: a chart pane and three page panes, with no data arriving.
  test::SampleBackend backend({"--market", "open", "--push-ms", "600000"});
  DeskWorkspacePage::setSignedInCheckForTesting([] { return true; });
  auto prefs = std::make_shared<MemoryDeskPrefs>();
  // The size the workspace page gets in the program's window of 1280 x 720.
  test::UiTester t({.width = 1060, .height = 640, .dark = true});
  t.mountPage(std::make_unique<DeskWorkspacePage>(), overridesFor(backend, prefs));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return t.find("candle-chart-area") != nullptr && t.hasText("Live NEPSE") &&
               t.hasText("Watchlist");
      },
      20000));
  // Once what the panes load has arrived, the window goes quiet: 30 frames in a row build
  // nothing (a loop that builds every frame never gets there).
  auto last = regionBuilds(t);
  int quiet = 0;
  for (int frame = 0; frame < 1500 && quiet < 30; ++frame) {
    t.advance(std::chrono::milliseconds(16));
    auto now = regionBuilds(t);
    quiet = now == last ? quiet + 1 : 0;
    last = std::move(now);
  }
  ASSERT_EQ(quiet, 30) << "the idle workspace keeps building";
  // And it stays so on an advanced clock.
  for (int frame = 0; frame < 120; ++frame) t.advance(std::chrono::milliseconds(16));
  EXPECT_EQ(regionBuilds(t), last);
  DeskWorkspacePage::setSignedInCheckForTesting(nullptr);
}

const char* kOneChart = R"({"active":"w1","items":[{"id":"w1","name":"Chart","layout":"single",
  "ratios":{},"panes":[
    {"id":"pa","kind":"chart","symbol":"NABIL","tf":"oneDay","style":"candle","link":"none"}],
  "linked":true}]})";

CandleSeries dailyBars(const std::string& symbol, int n) {
  CandleSeries s{symbol, "1D", {}};
  for (int i = 0; i < n; ++i) {
    const double base = 500 + 20 * std::sin(i / 9.0);
    s.candles.push_back(Candle{CandleTime(std::chrono::seconds(1'700'000'000 + i * 86'400)), base,
                               base + 6, base - 5, base + (i % 3 == 0 ? -3 : 3), 1000, false});
  }
  return s;
}

// The bars of a pane, handed over by the test.
class FakeCandles : public WsCandlesNotifier {
 public:
  explicit FakeCandles(WsCandleKey key) : WsCandlesNotifier(key), key_(std::move(key)) {}
  CandleChartState build() override {
    return CandleChartState{dailyBars(key_.symbol, 300), key_.timeframe, false, std::nullopt};
  }
  void show(CandleSeries series, bool loading = false) {
    CandleChartState s = state();
    s.series = std::move(series);
    s.isLoading = loading;
    setState(std::move(s));
  }

 private:
  WsCandleKey key_;
};

TEST(DeskWorkspacePage, AChartPaneKeepsItsViewportAndItsOpenMenuAcrossTicksReloadsAndRebuilds) {
  test::SampleBackend backend({"--market", "closed"});
  auto prefs = std::make_shared<MemoryDeskPrefs>();
  prefs->values["desk_workspaces_v1_u1"] = std::string(kOneChart);
  auto overrides = overridesFor(backend, prefs);
  overrides.push_back(wsCandlesProvider.overrideWith(
      [](const WsCandleKey& key) -> std::unique_ptr<WsCandlesNotifier> {
        return std::make_unique<FakeCandles>(key);
      }));
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  t.mountPage(std::make_unique<DeskWorkspacePage>(), overrides);
  auto chart = [&] { return CandleVolumeChart::around(t.find("candle-chart-area")); };
  auto candles = [&](const std::string& symbol) -> FakeCandles& {
    return static_cast<FakeCandles&>(
        t.container().notifier(wsCandlesProvider(WsCandleKey{symbol, CandleTimeframe::oneDay})));
  };
  ASSERT_TRUE(t.pumpUntil([&] { return chart() != nullptr; }, 20000));
  CandleVolumeChart* shown = chart();
  EXPECT_EQ(shown->viewport(), (CandleViewport{210, 90}));

  // Zoomed in, panned into history and a bar selected.
  shown->zoomBy(CandleChartViewState::kZoomStep, 0.5);
  shown->panBy(-100);
  ASSERT_EQ(shown->viewport(), (CandleViewport{123, 64}));
  shown->tapAt(1);
  ASSERT_EQ(shown->selected(), 123);
  auto keepsThePlace = [&](const char* when) {
    ASSERT_NE(chart(), nullptr) << when;
    EXPECT_EQ(chart()->viewport(), (CandleViewport{123, 64})) << when;
    EXPECT_EQ(chart()->selected(), 123) << when;
  };

  // A live bar appended: the same chart takes it, and the window stays on the bars looked at.
  candles("NABIL").show(dailyBars("NABIL", 301));
  t.pump();
  EXPECT_EQ(chart(), shown);
  keepsThePlace("a bar appended");
  // The same series loaded again, through its loading state.
  candles("NABIL").show(dailyBars("NABIL", 301), true);
  t.pump();
  candles("NABIL").show(dailyBars("NABIL", 301));
  t.pump();
  EXPECT_EQ(chart(), shown);
  keepsThePlace("a reload");
  // Another layout keeps the chart; built again by the line style and back, the new chart keeps
  // the place.
  t.container().notifier(deskWorkspaceProvider).setLayout(WsLayout::cols2);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-split:cols2/r") != nullptr; }));
  EXPECT_EQ(chart(), shown);  // the pane's widgets moved into the new layout
  keepsThePlace("another layout");
  auto setStyle = [&](ChartStyle style) {
    t.container().notifier(deskWorkspaceProvider).updatePane("pa", [style](const WsPane& old) {
      return old.copyWith({.style = style});
    });
  };
  setStyle(ChartStyle::line);
  ASSERT_TRUE(t.pumpUntil([&] { return chart() == nullptr; }));
  setStyle(ChartStyle::candle);
  ASSERT_TRUE(t.pumpUntil([&] { return chart() != nullptr; }));
  keepsThePlace("the line style and back");

  // At the right edge a new bar moves the window along.
  shown = chart();
  shown->panBy(1000);
  ASSERT_EQ(shown->viewport(), (CandleViewport{237, 64}));
  candles("NABIL").show(dailyBars("NABIL", 302));
  t.pump();
  EXPECT_EQ(chart(), shown);
  EXPECT_EQ(chart()->viewport(), (CandleViewport{238, 64}));

  // Another stock starts at its newest bars with nothing selected.
  t.container().notifier(deskWorkspaceProvider).updatePane("pa", [](const WsPane& old) {
    return old.copyWith({.symbol = std::string("NICA")});
  });
  ASSERT_TRUE(t.pumpUntil([&] { return chart() != nullptr && chart() != shown; }));
  EXPECT_EQ(chart()->viewport(), (CandleViewport{210, 90}));
  EXPECT_EQ(chart()->selected(), std::nullopt);

  // Loading with no bars: the placeholder block fills the pane's body, however tall it is.
  candles("NICA").show(CandleSeries{"NICA", "1D", {}}, true);
  ASSERT_TRUE(t.pumpUntil([&] { return chart() == nullptr; }));
  t.settle();
  const auto blocks = t.findAll([](Gtk::Widget* w) {
    return w->get_name() == "desk-skeleton" && w->get_allocated_height() > 400;
  });
  EXPECT_EQ(blocks.size(), 1u);
  candles("NICA").show(dailyBars("NICA", 300));
  ASSERT_TRUE(t.pumpUntil([&] { return chart() != nullptr; }));

  // The pane's menu, opened while bars keep arriving, stays open on the same rows.
  ASSERT_TRUE(t.tap("ws-more:pa"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-menu-item:Maximize") != nullptr; }));
  Gtk::Widget* item = t.find("ws-menu-item:Maximize");
  for (int bars = 301; bars <= 305; ++bars) {
    candles("NICA").show(dailyBars("NICA", bars));
    t.pump();
  }
  ASSERT_EQ(t.find("ws-menu-item:Maximize"), item);
  EXPECT_TRUE(item->get_mapped());
}

const char* kBlank = R"({"active":"w1","items":[{"id":"w1","name":"Desk","layout":"cols2",
  "ratios":{},"panes":[
    {"id":"pa","kind":"page","symbol":"NEPSE","tf":"oneDay","style":"candle","link":"none"},
    {"id":"pb","kind":"page","symbol":"NEPSE","tf":"oneDay","style":"candle","link":"none"}],
  "linked":true}]})";

TEST(DeskWorkspacePage, DividerDragsSaveSizesAndPanesKeepTheirHistory) {
  test::SampleBackend backend({"--market", "closed"});
  DeskWorkspacePage::setSignedInCheckForTesting([] { return true; });
  auto prefs = std::make_shared<MemoryDeskPrefs>();
  prefs->values["desk_workspaces_v1_u1"] = std::string(kBlank);
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<DeskWorkspacePage>(), overridesFor(backend, prefs));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-split:cols2/r") != nullptr; }));
  auto* split = dynamic_cast<WsSplitBox*>(t.find("ws-split:cols2/r"));
  ASSERT_NE(split, nullptr);
  split->dragDivider(0, 100000);  // stops where the right pane keeps 150 pixels
  auto ratios = [&] { return t.container().read(deskWorkspaceProvider).active().ratios; };
  ASSERT_TRUE(t.pumpUntil([&] { return ratios().contains("cols2/r"); }));
  EXPECT_NEAR(ratios().at("cols2/r")[1] * (1280 - 12 - 6), 150, 1.5);
  split = dynamic_cast<WsSplitBox*>(t.find("ws-split:cols2/r"));
  ASSERT_NE(split, nullptr);
  split->resetDivider();
  EXPECT_TRUE(t.pumpUntil([&] { return !ratios().contains("cols2/r"); }));

  // A start tile opens its page in the pane; Back returns to the start page and Forward again.
  std::string opened;
  auto pane = [&] {
    for (const auto& p : t.container().read(deskWorkspaceProvider).active().panes) {
      if (p.id == opened) return p;
    }
    return WsPane{};
  };
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("Live NEPSE") != nullptr; }));
  ASSERT_TRUE(t.tap("Live NEPSE"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        for (const auto& p : t.container().read(deskWorkspaceProvider).active().panes) {
          if (p.location == "/live-nepse") opened = p.id;
        }
        return !opened.empty();
      },
      20000));
  EXPECT_EQ(pane().title, "Live NEPSE");
  ASSERT_TRUE(t.pumpUntil([&] { return t.tap("ws-back:" + opened); }));
  ASSERT_TRUE(t.pumpUntil([&] { return !pane().location.has_value(); }));
  EXPECT_FALSE(pane().title.has_value());
  EXPECT_EQ(pane().id, opened);  // the same pane, now on its start page
  ASSERT_TRUE(t.pumpUntil([&] { return t.tap("ws-forward:" + opened); }));
  ASSERT_TRUE(t.pumpUntil([&] { return pane().location == "/live-nepse"; }));
  t.settle();
  t.screenshot("desk-workspace-page-pane-1280-light");
  DeskWorkspacePage::setSignedInCheckForTesting(nullptr);
}

const char* kMixed = R"({"active":"w1","items":[{"id":"w1","name":"Desk","layout":"cols2",
  "ratios":{},"panes":[
    {"id":"pp","kind":"page","loc":"/live-nepse","title":"Live NEPSE","symbol":"NEPSE",
     "tf":"oneDay","style":"candle","link":"none"},
    {"id":"pc","kind":"chart","symbol":"NEPSE","tf":"oneDay","style":"line","link":"green"}],
  "linked":true}]})";

// Where a widget lies in its window.
Gdk::Rectangle placeOf(Gtk::Widget* w) {
  int x = 0, y = 0;
  w->translate_coordinates(*w->get_toplevel(), 0, 0, x, y);
  return {x, y, w->get_allocated_width(), w->get_allocated_height()};
}

TEST(DeskWorkspacePage, PanesKeepTheirPlaceAcrossLayoutsAndMenusFloatByTheirButtons) {
  test::SampleBackend backend({"--market", "closed"});
  DeskWorkspacePage::setSignedInCheckForTesting([] { return true; });
  auto prefs = std::make_shared<MemoryDeskPrefs>();
  prefs->values["desk_workspaces_v1_u1"] = std::string(kMixed);
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  auto& host = t.mountPage(std::make_unique<DeskWorkspacePage>(), overridesFor(backend, prefs));
  // The page shown in the pane (its own page host's top page), once its list is in.
  auto paneTop = [&]() -> ui::Page* {
    Gtk::Widget* pane = t.find("ws-pane:pp");
    if (pane == nullptr) return nullptr;
    auto hosts = t.findAll([pane](Gtk::Widget* w) {
      return dynamic_cast<ui::PageHost*>(w) != nullptr && w->is_ancestor(*pane);
    });
    return hosts.empty() ? nullptr : dynamic_cast<ui::PageHost*>(hosts.front())->top();
  };
  auto listed = [&] {
    return !t.findAll([](Gtk::Widget* w) {
               auto* l = dynamic_cast<Gtk::Label*>(w);
               return l && l->get_text().find(" stocks") != Glib::ustring::npos;
             }).empty();
  };
  ASSERT_TRUE(t.pumpUntil([&] { return listed() && paneTop() != nullptr; }, 20000));
  ui::Page* pageShown = paneTop();
  auto* page = dynamic_cast<DeskWorkspacePage*>(host.top());
  ASSERT_NE(page, nullptr);
  Gtk::Widget* paneWidget = t.find("ws-pane:pp");
  // Another layout, the maximized view and back: the same pane showing the same page.
  t.container().notifier(deskWorkspaceProvider).setLayout(WsLayout::rows2);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-split:rows2/r") != nullptr; }));
  EXPECT_EQ(t.find("ws-pane:pp"), paneWidget);
  page->onPaneKey(2);
  ASSERT_TRUE(t.tap("ws-more:pc"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-menu-item:Maximize") != nullptr; }));
  ASSERT_TRUE(t.tap("ws-menu-item:Maximize"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-pane:pp") == nullptr; }));
  EXPECT_EQ(t.find("ws-menu-item:Maximize"), nullptr);  // the menu closed
  page->onPaneKey(1);                                   // the maximized view moves to the page pane
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-pane:pp") != nullptr; }));
  EXPECT_EQ(t.find("ws-pane:pp"), paneWidget);
  EXPECT_EQ(paneTop(), pageShown);
  // Restored: the grid again, with the same pane.
  ASSERT_TRUE(t.tap("ws-more:pp"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-menu-item:Restore") != nullptr; }));
  ASSERT_TRUE(t.tap("ws-menu-item:Restore"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-pane:pc") != nullptr; }));
  EXPECT_EQ(t.find("ws-pane:pp"), paneWidget);
  EXPECT_EQ(paneTop(), pageShown);
  t.settle();

  // The line pane draws the home's line chart.
  EXPECT_NE(dynamic_cast<HomeIndexLineChart*>(t.find("ws_line_NEPSE_oneDay")), nullptr);

  // The link menu floats under its button, aligned to the button's right edge, and checks the
  // pane's group; a pick stores the new group and closes the menu.
  Gtk::Widget* linkButton = t.find("ws-link:pc");
  ASSERT_NE(linkButton, nullptr);
  const Gdk::Rectangle button = placeOf(linkButton);
  ASSERT_TRUE(t.tap("ws-link:pc"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-link-item:Blue") != nullptr; }));
  t.settle();
  const Gdk::Rectangle item = placeOf(t.find("ws-link-item:No link"));
  EXPECT_GE(item.get_y(), button.get_y() + button.get_height() + 6);
  EXPECT_NEAR(item.get_x() + item.get_width() + 6, button.get_x() + button.get_width(), 2);
  EXPECT_NEAR(item.get_width(), 170 - 12, 2);
  t.screenshot("desk-workspace-link-menu-1280-light");
  ASSERT_TRUE(t.tap("ws-link-item:Blue"));
  EXPECT_TRUE(t.pumpUntil([&] {
    for (const auto& p : t.container().read(deskWorkspaceProvider).active().panes) {
      if (p.id == "pc") return p.link == WsLink::blue;
    }
    return false;
  }));
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("ws-link-item:Blue") == nullptr; }));
  // Escape closes a popover; a press outside it does too.
  // The layout picker is as high as its two rows of tiles, not the height they would need one
  // under another.
  ASSERT_TRUE(t.tap("ws-layout"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-layout:grid4") != nullptr; }));
  t.settle();
  Gtk::Widget* tile = t.find("ws-layout:grid4");
  Gtk::Widget* card = tile;
  while (card != nullptr && dynamic_cast<Gtk::ScrolledWindow*>(card) == nullptr) {
    card = card->get_parent();
  }
  ASSERT_NE(card, nullptr);
  EXPECT_LE(card->get_allocated_height(), 2 * 74 + 6 + 2 * 8 + 2);
  EXPECT_GE(card->get_allocated_height(), 2 * 74 + 6);
  t.key(GDK_KEY_Escape);
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("ws-layout:grid4") == nullptr; }));

  // A press on a popover's anchor reaches the anchor past the layer that closes the popover on a
  // press anywhere else: a click on the layout button closes its picker, a second right click on
  // the tab moves the tab's menu to that point, and a press on a pane closes the menu.
  {
    test::ServerPointer pointer(t);
    ASSERT_TRUE(t.tap("ws-layout"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-layout:grid4") != nullptr; }));
    t.settle();
    pointer.moveOnto(t.find("ws-layout"));
    pointer.click();
    EXPECT_TRUE(t.pumpUntil([&] { return t.find("ws-layout:grid4") == nullptr; }));
    t.settle();
    Gtk::Widget* tab = t.find("ws-tab:Desk");
    ASSERT_NE(tab, nullptr);
    const int middle = tab->get_allocated_height() / 2;
    auto menuAt = [&] {
      Gtk::Widget* item = t.find("ws-menu-item:Rename");
      return item != nullptr ? placeOf(item).get_x() : -1;
    };
    pointer.moveOnto(tab, std::pair{6, middle});
    pointer.run("click 3");
    ASSERT_TRUE(t.pumpUntil([&] { return menuAt() >= 0; }));
    t.settle();
    const int first = menuAt();
    pointer.moveOnto(tab, std::pair{tab->get_allocated_width() - 6, middle});
    pointer.run("click 3");
    EXPECT_TRUE(t.pumpUntil([&] { return menuAt() >= first + tab->get_allocated_width() - 20; }));
    t.settle();
    pointer.moveOnto(t.find("ws-pane:pc"));
    pointer.click();
    EXPECT_TRUE(t.pumpUntil([&] { return menuAt() < 0; }));
    t.settle();
  }

  // Back from the saved page: the start page beneath it shows its tiles (it was built empty
  // while the saved page was opening).
  ASSERT_TRUE(t.tap("ws-back:pp"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("More") != nullptr; }));
  DeskWorkspacePage::setSignedInCheckForTesting(nullptr);
}

// "3 columns" in a 1280 px window shows three columns with the side rail open (the page gets
// 1044 px) as with it collapsed (1208 px); below 960 px the first pane stands beside the other
// two stacked. Every pane lies whole inside the page, 6 px from its right edge.
TEST(DeskWorkspacePage, ThreePanesFitAt1280WithTheRailOpenOrCollapsed) {
  test::SampleBackend backend({"--market", "closed"});
  DeskWorkspacePage::setSignedInCheckForTesting([] { return true; });
  struct Case {
    int width;
    const char* split;
  };
  for (const Case& c : {Case{1280 - 236, "ws-split:cols3/r"}, Case{1280 - 72, "ws-split:cols3/r"},
                        Case{959, "ws-split:cols3-2col/r"}}) {
    SCOPED_TRACE(c.width);
    auto prefs = std::make_shared<MemoryDeskPrefs>();
    test::UiTester t({.width = c.width, .height = 720, .dark = false});
    t.mountPage(std::make_unique<DeskWorkspacePage>(), overridesFor(backend, prefs));
    ASSERT_TRUE(t.pumpUntil([&] { return t.container().read(deskWorkspaceProvider).loaded; }));
    t.container().notifier(deskWorkspaceProvider).setLayout(WsLayout::cols3);
    ASSERT_TRUE(t.pumpUntil([&] { return t.find(c.split) != nullptr; }));
    t.settle();
    const auto panes = t.container().read(deskWorkspaceProvider).active().visiblePanes();
    ASSERT_EQ(panes.size(), 3u);
    for (const WsPane& pane : panes) {
      Gtk::Widget* w = t.find("ws-pane:" + pane.id);
      ASSERT_NE(w, nullptr) << pane.id;
      const Gdk::Rectangle r = placeOf(w);
      EXPECT_GE(r.get_x(), 6) << pane.id;
      EXPECT_LE(r.get_x() + r.get_width(), c.width - 6) << pane.id;
      EXPECT_LE(r.get_y() + r.get_height(), 720 - 6) << pane.id;
      EXPECT_GT(r.get_width(), 300) << pane.id;
    }
    t.screenshot("desk-workspace-cols3-" + std::to_string(c.width) + "-light");
  }
  DeskWorkspacePage::setSignedInCheckForTesting(nullptr);
}

const char* kBlueGroup = R"({"active":"w1","items":[{"id":"w1","name":"Desk","layout":"cols2",
  "ratios":{},"panes":[
    {"id":"pp","kind":"page","loc":"/market-indices","title":"Indices","symbol":"NEPSE",
     "tf":"oneDay","style":"candle","link":"blue"},
    {"id":"pc","kind":"chart","symbol":"NEPSE","tf":"oneDay","style":"line","link":"blue"}],
  "linked":true}]})";

// A page pane's pages see the pane page's own width (its size class, not the window's) and keep
// the desktop layout; a symbol published inside the pane, or on a dialog over the workspace while
// that pane has the focus, reaches the blue chart, but only while the workspace is linked, and
// nothing on the workspace page outside its panes and dialogs is handed on.
TEST(DeskWorkspacePage, PagePanesSeeTheirOwnWidthAndHandSymbolsToTheirGroup) {
  test::SampleBackend backend({"--market", "closed"});
  DeskWorkspacePage::setSignedInCheckForTesting([] { return true; });
  auto prefs = std::make_shared<MemoryDeskPrefs>();
  prefs->values["desk_workspaces_v1_u1"] = std::string(kBlueGroup);
  test::UiTester t({.width = 1400, .height = 800, .dark = true});
  t.mountPage(std::make_unique<DeskWorkspacePage>(), overridesFor(backend, prefs));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-pane:pp") != nullptr; }));
  ui::PageHost* paneHost = nullptr;
  ASSERT_TRUE(t.pumpUntil([&] {
    for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
           auto* h = dynamic_cast<ui::PageHost*>(w);
           return h != nullptr && h->embedded() && h->get_allocated_width() > 1;
         })) {
      paneHost = dynamic_cast<ui::PageHost*>(w);
    }
    return paneHost != nullptr;
  }));
  t.settle();
  ui::BuildContext inPane(&t.container(), paneHost, nullptr, nullptr);
  const std::optional<DeskScope> scope = DeskScope::maybeOf(inPane);
  ASSERT_TRUE(scope.has_value());
  EXPECT_TRUE(scope->active);
  EXPECT_TRUE(DesktopLayout::isActive(inPane));
  EXPECT_NEAR(scope->width, (1400 - 12 - 6) / 2.0, 24);
  EXPECT_EQ(scope->size(), DeskSize::medium);  // the window's own class is expanded

  auto chartSymbol = [&] {
    for (const auto& p : t.container().read(deskWorkspaceProvider).active().panes) {
      if (p.id == "pc") return p.symbol;
    }
    return std::string();
  };
  auto& store = t.container().notifier(deskWorkspaceProvider);
  DeskWorkspaceLink::publish(paneHost, "NABIL");
  EXPECT_EQ(chartSymbol(), "NABIL");
  store.setLinked(false);
  DeskWorkspaceLink::publish(paneHost, "HIDCL");
  EXPECT_EQ(chartSymbol(), "NABIL");
  store.setLinked(true);
  DeskWorkspaceLink::publish(paneHost, "HIDCL");  // not handed on while unlinked
  EXPECT_EQ(chartSymbol(), "HIDCL");

  DeskWorkspaceLink::publish(t.find("ws-layout"), "UPPER");  // the toolbar: no dialog
  EXPECT_EQ(chartSymbol(), "HIDCL");
  Gtk::Widget* onDialog = nullptr;
  ui::ModalRef dialog = t.host()->overlay().showDialog([&](ui::ModalRef) {
    onDialog = ui::text("Picked in a dialog");
    return onDialog;
  });
  ASSERT_NE(onDialog, nullptr);
  DeskWorkspaceLink::publish(onDialog, "UPPER");
  EXPECT_EQ(chartSymbol(), "UPPER");
  dialog.close();
  DeskWorkspacePage::setSignedInCheckForTesting(nullptr);
}

// A double click on a tab renames it in place: a 120 px field in the chip, the name selected;
// a rebuild of the toolbar keeps the edit, Enter keeps the typed name and Escape the old one.
TEST(DeskWorkspacePage, ATabIsRenamedInPlace) {
  test::SampleBackend backend({"--market", "closed"});
  auto prefs = std::make_shared<MemoryDeskPrefs>();
  prefs->values["desk_workspaces_v1_u1"] = std::string(kSaved);
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  t.mountPage(std::make_unique<DeskWorkspacePage>(), overridesFor(backend, prefs));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-tab:Charts") != nullptr; }, 20000));
  auto doubleClick = [&](const std::string& name) {
    Gtk::Widget* chip = t.find(name);
    ASSERT_NE(chip, nullptr);
    GdkEvent* e = gdk_event_new(GDK_2BUTTON_PRESS);
    e->button.button = 1;
    e->button.window = GDK_WINDOW(g_object_ref(chip->get_window()->gobj()));
    e->button.time = GDK_CURRENT_TIME;
    gtk_widget_event(chip->gobj(), e);
    gdk_event_free(e);
    t.pump();
  };
  auto field = [&] { return dynamic_cast<Gtk::Entry*>(t.find("ws-rename")); };
  doubleClick("ws-tab:Charts");
  ASSERT_TRUE(t.pumpUntil([&] { return field() != nullptr && field()->has_focus(); }));
  EXPECT_EQ(field()->get_text(), "Charts");
  int start = 0, end = 0;
  EXPECT_TRUE(field()->get_selection_bounds(start, end));
  EXPECT_EQ(end - start, 6);
  t.settle();
  EXPECT_EQ(field()->get_allocated_width(), 120);
  EXPECT_FALSE(t.hasText("Charts"));  // the field stands in for the name
  t.screenshot("desk-workspace-rename-1280-dark");

  // The toolbar is built again (the panes are unlinked) while the user types: the edit goes on.
  field()->set_text("Bank");
  field()->set_position(-1);
  Gtk::Entry* typing = field();
  t.container().notifier(deskWorkspaceProvider).setLinked(false);
  ASSERT_TRUE(t.pumpUntil([&] {
    auto all =
        t.findAll([](Gtk::Widget* w) { return w->get_tooltip_text() == "Panes not linked"; });
    return !all.empty();
  }));
  t.pump();
  ASSERT_EQ(field(), typing);
  EXPECT_EQ(field()->get_text(), "Bank");
  ASSERT_TRUE(t.pumpUntil([&] { return field()->has_focus(); }));
  t.key(GDK_KEY_s);
  EXPECT_EQ(field()->get_text(), "Banks");
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-tab:Banks") != nullptr && field() == nullptr; }));
  EXPECT_EQ(t.container().read(deskWorkspaceProvider).items.front().name, "Banks");

  // Escape leaves the name as it was. (Two clicks on the tab within the double-click time, as
  // the toolkit's double click does not reach a chip built again after the first.)
  ASSERT_TRUE(t.tap("ws-tab:Banks"));
  t.advance(std::chrono::milliseconds(200));
  ASSERT_TRUE(t.tap("ws-tab:Banks"));
  ASSERT_TRUE(t.pumpUntil([&] { return field() != nullptr && field()->has_focus(); }));
  field()->set_text("Other");
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return field() == nullptr; }));
  EXPECT_NE(t.find("ws-tab:Banks"), nullptr);
  EXPECT_EQ(t.container().read(deskWorkspaceProvider).items.front().name, "Banks");
}

const char* kTwoCharts = R"({"active":"w1","items":[{"id":"w1","name":"Charts","layout":"cols2",
  "ratios":{},"panes":[
    {"id":"pa","kind":"chart","symbol":"NEPSE","tf":"oneDay","style":"candle","link":"none"},
    {"id":"pb","kind":"chart","symbol":"NEPSE","tf":"oneDay","style":"line","link":"none"}],
  "linked":false}]})";

// On a narrow page the pane drop-down names a chart of an index as its header does, not by the
// index's key.
TEST(DeskWorkspacePage, TheNarrowPaneDropDownNamesAnIndexChartAsItsHeaderDoes) {
  test::SampleBackend backend({"--market", "closed"});
  DeskWorkspacePage::setSignedInCheckForTesting([] { return true; });
  auto prefs = std::make_shared<MemoryDeskPrefs>();
  prefs->values["desk_workspaces_v1_u1"] = std::string(kTwoCharts);
  test::UiTester t({.width = 760, .height = 720, .dark = true});
  auto& host = t.mountPage(std::make_unique<DeskWorkspacePage>(), overridesFor(backend, prefs));
  const std::vector<MarketIndexModel>* sectors = nullptr;
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const IndexListPtr* list = t.container().read(sectorsProvider).data();
        sectors = list != nullptr && *list && !(*list)->empty() ? list->get() : nullptr;
        return sectors != nullptr && t.container().read(deskWorkspaceProvider).loaded;
      },
      20000));
  std::optional<MarketIndexModel> sector;
  for (const MarketIndexModel& s : *sectors) {
    if (wsIndexName(s) != HomeIndexChartPanel::keyFor(s)) sector = s;
  }
  ASSERT_TRUE(sector) << "a sector whose key is not its name";
  const std::string key = HomeIndexChartPanel::keyFor(*sector);
  t.container().notifier(deskWorkspaceProvider).updatePane("pb", [&](const WsPane& old) {
    return old.copyWith({.symbol = key});
  });
  auto* page = dynamic_cast<DeskWorkspacePage*>(host.top());
  ASSERT_NE(page, nullptr);
  page->onPaneKey(2);
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("2  " + wsIndexName(*sector)); }));
  EXPECT_FALSE(t.hasText("2  " + key));
  t.screenshot("desk-workspace-pane-dropdown-760-dark");
  DeskWorkspacePage::setSignedInCheckForTesting(nullptr);
}

// A click at the middle of `widget` as the display delivers one: to the deepest input window
// under it, then through the toolkit's propagation (capture phase down, bubbling up).
void clickAsDisplayed(test::UiTester& t, Gtk::Widget* widget) {
  int x = 0, y = 0;
  widget->translate_coordinates(t.window(), widget->get_allocated_width() / 2,
                                widget->get_allocated_height() / 2, x, y);
  GdkWindow* window = t.window().get_window()->gobj();
  double wx = x, wy = y;
  for (bool deeper = true; deeper;) {
    deeper = false;
    for (GList* l = gdk_window_peek_children(window); l != nullptr; l = l->next) {
      auto* child = GDK_WINDOW(l->data);
      if (!gdk_window_is_visible(child)) continue;
      int cx = 0, cy = 0;
      gdk_window_get_position(child, &cx, &cy);
      if (wx < cx || wy < cy || wx >= cx + gdk_window_get_width(child) ||
          wy >= cy + gdk_window_get_height(child)) {
        continue;
      }
      wx -= cx;
      wy -= cy;
      window = child;
      deeper = true;
      break;
    }
  }
  test::deliverPointer(window, GDK_BUTTON_PRESS, wx, wy, GDK_CURRENT_TIME);
  // A person's button stays down a moment: whatever the press set off runs before the release.
  t.pump();
  test::deliverPointer(window, GDK_BUTTON_RELEASE, wx, wy, GDK_CURRENT_TIME);
  t.pump();
}

// A click on a control of a pane that is not focused focuses that pane and runs the control; a
// click on the pane's body focuses it too.
TEST(DeskWorkspacePage, AClickOnAnotherPanesControlFocusesItAndRunsTheControl) {
  test::SampleBackend backend({"--market", "closed"});
  DeskWorkspacePage::setSignedInCheckForTesting([] { return true; });
  auto prefs = std::make_shared<MemoryDeskPrefs>();
  prefs->values["desk_workspaces_v1_u1"] = std::string(kSaved);
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  auto& host = t.mountPage(std::make_unique<DeskWorkspacePage>(), overridesFor(backend, prefs));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("ws-link:pb") != nullptr; }, 20000));
  t.settle();
  auto* page = dynamic_cast<DeskWorkspacePage*>(host.top());
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->focused(), "pa");
  clickAsDisplayed(t, t.find("ws-link:pb"));
  EXPECT_EQ(page->focused(), "pb");
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("No link") && t.hasText("Purple"); }));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Purple"); }));
  Gtk::Widget* body = t.find("ws-pane:pa");
  ASSERT_NE(body, nullptr);
  clickAsDisplayed(t, body);
  EXPECT_EQ(page->focused(), "pa");
  DeskWorkspacePage::setSignedInCheckForTesting(nullptr);
}

}  // namespace
}  // namespace veltaro
