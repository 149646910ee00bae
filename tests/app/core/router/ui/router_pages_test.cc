#include <gtest/gtest.h>

#include <map>

#include "app/core/bootstrap/first_frame_hold.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/admin_gate_page.h"
#include "app/core/router/ui/holding_page.h"
#include "app/core/router/ui/not_found_page.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/page_host.h"
#include "app/core/utils/ui/close_own_route.h"
#include "app/features/auth/pages/splash_page.h"
#include "app/features/market_lists/pages/tradeable_stocks_page.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class RouterPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = Gtk::make_managed<ui::PageHost>(&container);
    tester.mount(host);
    router.start();
    sync = std::make_unique<RouterPageSync>(router, *host, routePageTable());
    tester.pump();
  }
  // The host goes while the providers it reads are still there: left in the tester's window it
  // would outlive the container and rebuild against it when the next test changes the theme.
  void TearDown() override {
    sync.reset();
    host->shutdown();
    ui::discardNow(host);
    host = nullptr;
  }

  // Pages that keep per-user data read the cloud services, which start-up opens.
  test::AuthTestEnv cloud;
  test::UiTester tester;
  ProviderContainer container;
  bool signedIn = true;
  Router router{appRouterConfig([this] { return signedIn; })};
  ui::PageHost* host = nullptr;
  std::unique_ptr<RouterPageSync> sync;
};

// A location that opens each route that needs parameters.
const std::map<std::string, std::string> kSamples = {
    {"/auth/action", "/auth/action?mode=verifyEmail&oob-code=abc"},
    {"/stock-detail", "/stock-detail?symbol=NABIL"},
    {"/advance-chart", "/advance-chart?symbol=NABIL"},
    {"/sector-stocks", "/sector-stocks?index-name=Banking&sub-index-id=5"},
    {"/swing-trades/detail", "/swing-trades/detail?symbol=NABIL"},
    {"/strategies/detail", "/strategies/detail?kind-key=alpha"},
    {"/strategy-detail", "/strategy-detail?strategy-id=s1"},
    {"/weekly-summary/:id", "/weekly-summary/w1"},
    {"/nepse-news/:id", "/nepse-news/n1"},
    {"/breakout-alert/:id", "/breakout-alert/b1"},
    {"/transactions/:symbol", "/transactions/NABIL"},
    {"/news/article", "/news/article?url=http%3A%2F%2F127.0.0.1%3A9%2Fstory&title=Bank+results"},
};

TEST_F(RouterPagesTest, EveryLocationOpensItsPageOrHoldingPage) {
  for (const auto& route : appRouterConfig([] { return true; }).routes) {
    if (route.path == "/indicator-chart") continue;  // needs its chart configuration in memory
    auto sample = kSamples.find(route.path);
    std::string location = sample != kSamples.end() ? sample->second : route.path;
    router.go(location);
    tester.pump();
    ASSERT_EQ(host->depth(), 1u) << location;
    auto* page = host->top();
    if (isAdminPath(route.path)) {
      auto* gate = dynamic_cast<AdminGatePage*>(page);
      ASSERT_NE(gate, nullptr) << location;
      // Its views stand under the operator page's own title.
      EXPECT_FALSE(gate->title().empty()) << location;
      EXPECT_TRUE(tester.hasText(gate->title())) << location;
      continue;
    }
    ASSERT_NE(page, nullptr) << location;
    EXPECT_EQ(dynamic_cast<NotFoundPage*>(page), nullptr) << location;
    auto* holding = dynamic_cast<HoldingPage*>(page);
    if (holding == nullptr) continue;  // the route's own screen is written
    EXPECT_EQ(holding->title(), route.title);
    EXPECT_TRUE(tester.hasText(route.title)) << location;
  }
}

TEST_F(RouterPagesTest, FailedNavigationShowsTheNotFoundPageAndGoesHome) {
  router.go("/sector-stocks?index-name=Banking&sub-index-id=five");
  tester.pump();
  EXPECT_NE(dynamic_cast<NotFoundPage*>(host->top()), nullptr);
  EXPECT_TRUE(tester.hasText("Hmm, we couldn't open that"));
  EXPECT_EQ(router.location(), "/sector-stocks?index-name=Banking&sub-index-id=five");

  router.push("/no-such-page");
  tester.pump();
  EXPECT_EQ(host->depth(), 2u);  // on top of the pages shown
  EXPECT_NE(dynamic_cast<NotFoundPage*>(host->top()), nullptr);
}

TEST_F(RouterPagesTest, SignedOutNavigationLandsOnSplash) {
  signedIn = false;
  for (std::string location : {"/home", "/stock-detail?symbol=NABIL", "/no-such-page", "/admin"}) {
    router.go(location);
    tester.pump();
    EXPECT_EQ(router.location(), "/splash") << location;
    EXPECT_NE(dynamic_cast<SplashPage*>(host->top()), nullptr) << location;
  }
}

// The start holds the window back until the splash page has routed (here to the sign-in page).
TEST_F(RouterPagesTest, TheSplashPageShowsTheWindowOnceItHasRouted) {
  signedIn = false;
  int released = 0;
  holdFirstFrame([&] { ++released; });
  router.go("/splash");
  EXPECT_EQ(released, 0);
  ASSERT_TRUE(tester.pumpUntil([&] { return released > 0; }));
  // The splash page routes through the app's router.
  EXPECT_EQ(veltaro::router().location(), "/login");
  EXPECT_EQ(released, 1);
}

TEST_F(RouterPagesTest, PushPopAndReplaceKeepTheHostInStep) {
  router.go("/home");
  tester.pump();
  ui::Page* home = host->top();
  std::any popped;
  router.push("/live-nepse", {}, [&](std::any v) { popped = std::move(v); });
  router.push("/news");
  tester.pump();
  EXPECT_EQ(host->depth(), 3u);
  router.pushReplacement("/tradeable-stocks");
  tester.pump();
  EXPECT_NE(dynamic_cast<TradeableStocksPage*>(host->top()), nullptr);
  EXPECT_EQ(host->depth(), 3u);
  router.pop();
  router.pop(std::string("chosen"));
  tester.pump();
  EXPECT_EQ(host->depth(), 1u);
  EXPECT_EQ(std::any_cast<std::string>(popped), "chosen");
  EXPECT_EQ(host->top(), home);
}

// A page that pops itself through its host (after a delete, a save) leaves through the router:
// the location is the page's below, and the result reaches whoever pushed it.
TEST_F(RouterPagesTest, APagePoppedThroughItsHostLeavesTheRouterInStep) {
  router.go("/home");
  router.push("/live-nepse");
  std::any popped;
  router.push("/news", {}, [&](std::any v) { popped = std::move(v); });
  tester.pump();
  ASSERT_EQ(host->depth(), 3u);
  EXPECT_TRUE(host->pop(std::string("done")));
  tester.pump();
  EXPECT_EQ(router.location(), "/live-nepse");
  EXPECT_EQ(router.stack().size(), 2u);
  EXPECT_EQ(host->depth(), 2u);
  EXPECT_EQ(std::any_cast<std::string>(popped), "done");
  // A page the host holds beyond the router's (pushed on the host itself) still pops by itself.
  host->push(std::make_unique<TradeableStocksPage>());
  tester.pump();
  EXPECT_TRUE(host->pop());
  tester.pump();
  EXPECT_EQ(host->depth(), 2u);
  EXPECT_EQ(router.location(), "/live-nepse");
}

TEST_F(RouterPagesTest, APageClosesItselfFromUnderThePagesAboveIt) {
  router.go("/home");
  std::string picked = "unset";
  router.push("/live-nepse", {}, [&](std::any v) { picked = std::any_cast<std::string>(v); });
  router.push("/news");
  router.push("/notes");
  tester.pump();
  ASSERT_EQ(host->depth(), 4u);
  ui::Page* home = host->pageAt(0);
  ui::Page* picker = host->pageAt(1);
  ui::Page* news = host->pageAt(2);
  ui::Page* watchlist = host->top();
  ui::BuildContext pickerContext(&container, host, picker, nullptr);

  EXPECT_TRUE(closeOwnRoute(pickerContext, std::string("NABIL")));
  tester.pump();
  EXPECT_EQ(picked, "NABIL");
  EXPECT_EQ(router.location(), "/notes");
  // The pages above are the same objects, still shown; the closed one is gone.
  ASSERT_EQ(host->depth(), 3u);
  EXPECT_EQ(host->pageAt(0), home);
  EXPECT_EQ(host->pageAt(1), news);
  EXPECT_EQ(host->top(), watchlist);
  EXPECT_TRUE(tester.hasText("Trade Notes"));

  // The bottom page, then the top one; the only page left stays.
  EXPECT_TRUE(closeOwnRoute(ui::BuildContext(&container, host, home, nullptr)));
  EXPECT_TRUE(closeOwnRoute(ui::BuildContext(&container, host, watchlist, nullptr)));
  tester.pump();
  EXPECT_EQ(router.location(), "/news");
  ASSERT_EQ(host->depth(), 1u);
  EXPECT_EQ(host->top(), news);
  EXPECT_FALSE(closeOwnRoute(ui::BuildContext(&container, host, news, nullptr)));
  EXPECT_EQ(host->depth(), 1u);
}

TEST_F(RouterPagesTest, OperatorPagesShowNothingWithoutTheClaim) {
  router.go("/admin/users");
  tester.pump();
  ASSERT_TRUE(tester.pumpUntil([&] { return tester.hasText("Access Denied"); }));
  EXPECT_FALSE(tester.hasText("Admin: users"));
}

TEST(AdminGate, ShowsTheOperatorPageOnlyOnceAllowed) {
  // Pages that keep per-user data read the cloud services, which start-up opens.
  test::AuthTestEnv cloud;
  test::UiTester tester;
  ProviderContainer container;
  auto* host = Gtk::make_managed<ui::PageHost>(&container);
  tester.mount(host);
  std::function<void(AdminAccess)> answer;
  host->go(std::make_unique<AdminGatePage>(
      [] { return std::make_unique<HoldingPage>("Operator console"); },
      [&](std::function<void(AdminAccess)> done) { answer = std::move(done); }));
  tester.pump();
  EXPECT_NE(tester.find("admin-gate-checking"), nullptr);
  EXPECT_FALSE(tester.hasText("Operator console"));
  ASSERT_TRUE(answer);
  answer(AdminAccess::allowed);
  ASSERT_TRUE(tester.pumpUntil([&] { return tester.hasText("Operator console"); }));
  EXPECT_EQ(host->depth(), 1u);
}

}  // namespace
}  // namespace veltaro
