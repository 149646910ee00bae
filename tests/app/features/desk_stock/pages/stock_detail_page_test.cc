// The stock screen against the sample backend: opened from search by a signed-in person, every
// tab visited at 900 px with screenshots in both themes; a symbol the backend does not know; the
// advanced chart's address.
#include "app/features/desk_stock/pages/stock_detail_page.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>

#include <algorithm>
#include <functional>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/https_cloud_functions.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/pages/search_screen.h"
#include "app/features/stock_detail/pages/advance_chart_screen.h"
#include "tests/support/sample_backend.h"
#include "tests/support/sample_backend_clients.h"
#include "tests/support/sample_backend_tokens.h"
#include "tests/support/ui/app_walk.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Fixture for tests that open a route directly. The backend is shared by the whole suite, while
// the container, host, router and sync are made anew in openRouter(), so provider state does not
// carry over from one test to the next.
class StockDetailPageTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so the tests share one backend and its arguments.
  static void SetUpTestSuite() {
    backend =
        new test::SampleBackend({"--market", "open", "--replay-speed", "60", "--push-ms", "300"});
  }
  static void TearDownTestSuite() {
    delete backend;
    backend = nullptr;
  }

  std::vector<Override> overrides() { return test::sampleBackendClients(*backend); }

  // Call this before pushing a route. The order follows the dependencies: the host takes the
  // container's pointer, and the sync takes the started router and the mounted host. The predicate
  // given to the router config answers true whatever the state, so these tests need no sign-up.
  void openRouter(test::UiTester& t) {
    container = std::make_unique<ProviderContainer>(overrides());
    host = Gtk::make_managed<ui::PageHost>(container.get());
    t.mount(host);
    router = std::make_unique<Router>(appRouterConfig([] { return true; }));
    router->start();
    sync = std::make_unique<RouterPageSync>(*router, *host, routePageTable());
  }

  static test::SampleBackend* backend;
  std::unique_ptr<ProviderContainer> container;
  // Not owned here: the host is a managed GTK widget, so its lifetime follows the widget it is
  // mounted in.
  ui::PageHost* host = nullptr;
  std::unique_ptr<Router> router;
  // Declared last, so it is destroyed first, ahead of the router it was built on.
  std::unique_ptr<RouterPageSync> sync;
};
test::SampleBackend* StockDetailPageTest::backend = nullptr;

// A signed-in person's walk: the app's own router, search, a result, the stock's ten tabs.
class StockSearchWalk : public ::testing::Test, public test::AppWalk {
 protected:
  // The backend here belongs to this walk and is apart from the other fixture's shared one. The
  // window starts dark, which the tab loop relies on for its first screenshot.
  StockSearchWalk()
      : AppWalk({.window = {.width = 900, .height = 1000, .dark = true},
                 .backendArgs = {"--market", "open", "--replay-speed", "60"}}) {}
  void SetUp() override {
    host = Gtk::make_managed<ui::PageHost>(container.get());
    tester->mount(host);
    // The router comes from AppWalk and may already be running, so it is started just when needed.
    if (!router().started()) router().start();
    sync = std::make_unique<RouterPageSync>(router(), *host, routePageTable());
  }
  // Takes things down in reverse order of use. The sync goes first because it was built on the
  // router and the host; the host is shut down while the container it was given still exists; the
  // tester holding the mounted host goes last, so the raw host pointer is not used after that.
  void TearDown() override {
    sync.reset();
    host->shutdown();
    container.reset();
    tester.reset();
  }

  ui::PageHost* host = nullptr;
  std::unique_ptr<RouterPageSync> sync;
};

bool hasTextStarting(test::UiTester& t, const std::string& prefix) {
  for (const auto& text : t.texts()) {
    // rfind with position 0 tries a match at the start and nowhere else: "Page 1 of 12" matches
    // the prefix "Page 1 of ", "See Page 1 of 12" does not. It suits labels whose tail depends on
    // the data.
    if (text.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST_F(StockSearchWalk, OpensAStockFromSearchAndShowsEveryTab) {
  test::UiTester& t = *tester;
  ASSERT_TRUE(signUp("Bina Shah", "bina@example.com", "secret-12"));
  EXPECT_TRUE(shows("Welcome to Veltaro, Bina! \U0001F389"));
  t.screenshot("stock-detail-welcome-900-dark");
  AppSnackBar::clearQueue();
  router().go("/search");
  ASSERT_TRUE(t.pumpUntil([&] { return dynamic_cast<SearchScreen*>(host->top()) != nullptr; }));
  // Typed in lower case on purpose to the test: the result key and the page's symbol are both
  // expected as "PAMC", so the symbol comes from the result and not from the typed text.
  ASSERT_TRUE(t.enter("Search stocks by symbol or name", "pamc"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("result:PAMC") != nullptr; }, 20000));
  t.screenshot("stock-detail-search-900-dark");
  ASSERT_TRUE(t.tap("result:PAMC"));
  ASSERT_TRUE(t.pumpUntil([&] { return dynamic_cast<StockDetailPage*>(host->top()) != nullptr; }));
  auto* page = dynamic_cast<StockDetailPage*>(host->top());
  EXPECT_EQ(page->symbol(), "PAMC");

  // Each tab: its title in the strip, what shows once its data is in.
  struct Tab {
    const char* title;
    // Polled repeatedly by pumpUntil, and again after the theme change, so it must only look at
    // the screen and change nothing.
    std::function<bool()> loaded;
  };
  // The order matters: the index is compared with currentTab() and also names the screenshots.
  // Where the data may be empty, as for dividends and news, the empty message counts as loaded
  // too.
  const std::vector<Tab> tabs = {
      {"Stock Information",
       [&] {
         return t.hasText("Today's data") && t.hasText("Company Info") &&
                t.hasText("Promoter Shares") && t.find("line_PAMC_1D") != nullptr;
       }},
      {"Technical Edge", [&] { return t.hasText("Technical read"); }},
      {"Market Depth", [&] { return hasTextStarting(t, "Total Buy Quantity : "); }},
      {"Floor Sheet", [&] { return hasTextStarting(t, "Page 1 of "); }},
      {"Broker Activity", [&] { return t.hasText("TOP BUYERS"); }},
      {"Price History", [&] { return t.hasText("TURNOVER") && t.find("loading") == nullptr; }},
      {"Fundamentals", [&] { return t.hasText("Profit (Rs '000)"); }},
      {"Compare Stocks", [&] { return t.hasText("Select a stock to compare"); }},
      {"Dividends",
       [&] { return t.hasText("Dividend history") || t.hasText("No dividend history"); }},
      {"Company News",
       [&] {
         return hasTextStarting(t, "Phaamdum Vazoum Bank Limited") ||
                hasTextStarting(t, "PAMC: ") || t.hasText("No company news available");
       }},
  };
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    const std::string title = tabs[i].title;
    // The first tab is already showing when the page opens, so it is checked without a tap.
    if (i > 0) {
      ASSERT_TRUE(t.tap(title)) << title;
    }
    EXPECT_EQ(page->currentTab(), static_cast<int>(i));
    ASSERT_TRUE(t.pumpUntil(tabs[i].loaded, 20000)) << title;
    // Checked after loading, since the awaited text can be present while another part of the
    // screen shows an error.
    EXPECT_EQ(t.find("error"), nullptr) << title;
    // The pager has slid to the tab.
    auto* pager = dynamic_cast<Gtk::Stack*>(t.find("stock-tabs"));
    ASSERT_NE(pager, nullptr);
    // Waiting for the slide to end keeps the screenshot from catching two tabs halfway.
    ASSERT_TRUE(t.pumpUntil([&] { return !pager->get_transition_running(); }));
    std::string file = "stock-detail-" + std::to_string(i);
    t.screenshot(file + "-900-dark");
    // The loaded check is repeated after the switch, so the light shot is not taken of a
    // half-drawn tab. Dark is then restored for the next round; i = 2 gives
    // "stock-detail-2-900-dark" and "stock-detail-2-900-light".
    t.setDark(false);
    ASSERT_TRUE(t.pumpUntil(tabs[i].loaded, 20000)) << title << " (light)";
    t.screenshot(file + "-900-light");
    t.setDark(true);
    t.pump();
  }

  // The chart's range moves the line chart to the week.
  ASSERT_TRUE(t.tap("Stock Information"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("line_PAMC_1D") != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("1W"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("line_PAMC_1W") != nullptr; }, 20000));
}

// The labels and spinners inside the pager's slot `index`.
struct SlotContent {
  std::vector<std::string> texts;
  int spinners = 0;
};
// Looks inside one slot, so text or spinners belonging to other tabs do not count. If the stack
// has no child of that name, the result is empty: no texts and zero spinners.
SlotContent slotContent(Gtk::Stack* pager, int index) {
  SlotContent out;
  // A std::function held by name, because the lambda has to call itself for the children.
  std::function<void(Gtk::Widget*)> walk = [&](Gtk::Widget* w) {
    if (auto* label = dynamic_cast<Gtk::Label*>(w)) out.texts.push_back(label->get_text());
    if (dynamic_cast<Gtk::Spinner*>(w) != nullptr) ++out.spinners;
    if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : c->get_children()) walk(child);
    }
  };
  if (Gtk::Widget* slot = pager->get_child_by_name("tab" + std::to_string(index))) walk(slot);
  return out;
}

// The innermost region inside the pager's slot `index` that shows a label `holding`.
ui::Region* slotRegion(Gtk::Stack* pager, int index, const std::string& holding) {
  // Stays null when no label matches, and also when the matching label has no region around it
  // within the slot.
  ui::Region* found = nullptr;
  std::function<bool(Gtk::Widget*, ui::Region*)> walk = [&](Gtk::Widget* w, ui::Region* around) {
    // `around` is passed by value, so a region entered in one branch does not leak to its
    // siblings. With region A holding region B holding the label, the walk reaches the label with
    // B.
    if (auto* region = dynamic_cast<ui::Region*>(w)) around = region;
    if (auto* label = dynamic_cast<Gtk::Label*>(w);
        label != nullptr && label->get_text() == holding) {
      found = around;
      return true;
    }
    if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : c->get_children()) {
        // The first match ends the whole walk, so with several equal labels the earliest in child
        // order decides.
        if (walk(child, around)) return true;
      }
    }
    return false;
  };
  if (Gtk::Widget* slot = pager->get_child_by_name("tab" + std::to_string(index))) {
    walk(slot, nullptr);
  }
  return found;
}

TEST_F(StockDetailPageTest, AnUnknownSymbolSaysSoOnEveryTab) {
  test::UiTester t({.width = 900, .height = 900, .dark = false});
  openRouter(t);
  router->push(StockDetailRoute{.symbol = "nosuch"}.location());
  t.pump();
  auto* page = dynamic_cast<StockDetailPage*>(host->top());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->symbol(), "nosuch");  // as the route gave it
  // The backend answers 404: the tabs open; those made from the stock record say it is not
  // found, the symbol's own tabs show their own states, and none waits on a spinner for good.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("stock-tabs") != nullptr; }, 20000));
  auto* pager = dynamic_cast<Gtk::Stack*>(t.find("stock-tabs"));
  ASSERT_NE(pager, nullptr);
  // The bar over the tabs is 112 high: the 56 toolbar and the strip under it.
  ASSERT_NE(t.find("stock-top-bar"), nullptr);
  EXPECT_EQ(t.find("stock-top-bar")->get_allocated_height(), 112);
  for (int i = 0; i < static_cast<int>(StockDetailPage::kTabTitles.size()); ++i) {
    const std::string title = StockDetailPage::kTabTitles[static_cast<std::size_t>(i)];
    if (i > 0) {
      ASSERT_TRUE(t.tap(title)) << title;
    }
    // Waits for the page to report the tab before looking into its slot.
    ASSERT_TRUE(t.pumpUntil([&] { return page->currentTab() == i; })) << title;
    EXPECT_TRUE(t.pumpUntil([&] { return slotContent(pager, i).spinners == 0; }, 20000)) << title;
    const SlotContent content = slotContent(pager, i);
    // Tabs 0, 2 and 7 are Stock Information, Market Depth and Compare Stocks. The comparison below
    // works both ways: these three must show the message, and the other tabs must not. The message
    // has the symbol in capitals although the page keeps "nosuch".
    const bool fromRecord = i == 0 || i == 2 || i == 7;
    EXPECT_EQ(std::find(content.texts.begin(), content.texts.end(), "NOSUCH not found") !=
                  content.texts.end(),
              fromRecord)
        << title;
    if (title == "Fundamentals") {
      EXPECT_TRUE(t.hasText("No fundamentals data available"));
    }
    if (title == "Company News") {
      EXPECT_TRUE(t.hasText("Failed to load company news"));
    }
  }
  ASSERT_TRUE(t.pumpUntil([&] { return !pager->get_transition_running(); }));
  t.screenshot("stock-detail-unknown-news-900-light");
}

// A tab left for another builds nothing on the live pushes that arrive meanwhile, and catches up
// when it is shown again.
TEST_F(StockDetailPageTest, AHiddenTabBuildsNothingOnLivePushes) {
  test::UiTester t({.width = 900, .height = 900, .dark = false});
  openRouter(t);
  router->push(StockDetailRoute{.symbol = "PAMC"}.location());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("stock-tabs") != nullptr; }, 20000));
  auto* pager = dynamic_cast<Gtk::Stack*>(t.find("stock-tabs"));
  ASSERT_NE(pager, nullptr);
  auto* page = dynamic_cast<StockDetailPage*>(host->top());
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(t.tap("Market Depth"));
  // The quote card, which follows the live row.
  ASSERT_TRUE(t.pumpUntil([&] { return slotRegion(pager, 2, "Pr. Close") != nullptr; }, 20000));
  ui::Region* depth = slotRegion(pager, 2, "Pr. Close");
  int pushes = 0;
  // An independent count of the pushes. Without it, an unchanged build count could simply mean
  // that nothing arrived. `sub` is declared after `pushes`, so it is gone before the counter its
  // callback refers to.
  auto sub = container->listen(marketSummaryStreamProvider, [&](const auto&) { ++pushes; });
  // Shown, it follows the pushes.
  int before = depth->buildCount();
  // Shows first that this region does rebuild while visible; otherwise the check on the hidden tab
  // would prove nothing.
  ASSERT_TRUE(t.pumpUntil([&] { return depth->buildCount() > before; }, 20000));

  ASSERT_TRUE(t.tap("Stock Information"));
  ASSERT_TRUE(t.pumpUntil([&] { return !pager->get_transition_running(); }));
  t.pump();
  // Taken again after the slide has ended and one more pump, so builds made while the tab was
  // still leaving are not held against it.
  before = depth->buildCount();
  const int pushesBefore = pushes;
  // With 4 pushes counted so far, this waits for the count to reach 7.
  ASSERT_TRUE(t.pumpUntil([&] { return pushes >= pushesBefore + 3; }, 20000));
  // Gives a rebuild prompted by the last push the chance to run before the counts are compared.
  t.pump();
  EXPECT_EQ(depth->buildCount(), before);

  ASSERT_TRUE(t.tap("Market Depth"));
  ASSERT_TRUE(t.pumpUntil([&] { return depth->buildCount() > before; }));
  // The same region object is still there, so the tab was kept while hidden and caught up in place
  // instead of being made anew.
  EXPECT_EQ(slotRegion(pager, 2, "Pr. Close"), depth);
}

TEST_F(StockDetailPageTest, AdvancedChartOpensTheChartPageOfTheSymbol) {
  test::UiTester t({.width = 900, .height = 700, .dark = true});
  openRouter(t);
  router->push(AdvanceChartRoute{.symbol = "NEPSE"}.location());
  t.pump();
  auto* screen = dynamic_cast<AdvanceChartScreen*>(host->top());
  ASSERT_NE(screen, nullptr);
  // The address is built from the backend's base, the route's symbol and the theme, where "dark"
  // agrees with the tester's dark window.
  EXPECT_EQ(screen->pageUrl(), backend->baseUrl() + "/chart/NEPSE?theme=dark");
  EXPECT_TRUE(t.hasText("Advance Chart"));
  EXPECT_NE(t.find("advance-chart-web"), nullptr);
}

}  // namespace
}  // namespace veltaro
