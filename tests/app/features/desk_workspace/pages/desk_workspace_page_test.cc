// The desktop workspace against the sample backend: link groups follow a symbol picked in a chart
// pane, and the workspace is read back after a restart.
#include "app/features/desk_workspace/pages/desk_workspace_page.h"

#include <gtest/gtest.h>

#include "app/features/desk_workspace/notifiers/desk_workspace_notifier.h"
#include "app/features/desk_workspace/widgets/ws_split_grid.h"
#include "app/features/notifications/repositories/desk_prefs.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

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
  t.screenshot("desk-workspace-starter-1280-dark");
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
  // The close button shows on the active tab once two workspaces exist.
  EXPECT_EQ(t.find("ws-close:Workspace 2"), nullptr);
  ASSERT_NE(t.find("ws-close:Market"), nullptr);
  ASSERT_TRUE(t.tap("ws-close:Market"));
  EXPECT_TRUE(t.pumpUntil([&] {
    const auto& book = t.container().read(deskWorkspaceProvider);
    return book.items.size() == 1 && book.active().name == "Workspace 2";
  }));
  DeskWorkspacePage::setSignedInCheckForTesting(nullptr);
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

}  // namespace
}  // namespace veltaro
