/*
 * Checks how desktop navigation shapes the page stack and which rail entry lights up for a given
 * stack. The fixture's tests drive the static DeskNav through a small real router; the rule tests
 * call its pure functions with hand-written stacks. The last groups walk the app's real route
 * table and tool catalogue, so a new rail entry, owned page or tool is checked without editing the
 * tests. A separate group covers the column width given to pages without a desktop layout.
 */
#include "app/shell/desktop/desk_nav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "app/core/router/app_link_navigator.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/features/tool_catalogue/constants/services_data.h"
#include "app/features/tool_catalogue/models/service_item.h"
#include "app/shell/desktop/desk_rail_owner.h"

namespace veltaro {
namespace {

// The page builders return a plain 1 because these tests look at locations, not at pages. A test
// that pushes another path has to add it here first.
Router::Config testRoutes() {
  Router::Config config;
  for (const char* path : {"/home", "/watchlist", "/stock-detail", "/services", "/profile",
                           "/search", "/settings", "/live-nepse", "/notifications"}) {
    config.routes.push_back(
        {path, path, [](const RouterState&, std::string&) { return std::optional<std::any>(1); }});
  }
  config.initialLocation = "/home";
  return config;
}

class DeskNavTest : public ::testing::Test {
 protected:
  DeskNavTest() : router(testRoutes()) {
    router.start();
    DeskNav::useRouter(&router);
  }
  // DeskNav holds the router through a static pointer, so it is cleared before the router member
  // is destroyed; otherwise the next user of DeskNav would reach a dead object.
  ~DeskNavTest() override { DeskNav::useRouter(nullptr); }
  // Pushes on top of whatever is open, so in a fresh fixture the first path lands directly above
  // /home.
  void stack(std::initializer_list<const char*> above) {
    for (const char* p : above) router.push(p);
  }
  Router router;
};

TEST_F(DeskNavTest, OpenSectionKeepsTheHomeBelowAndNeverStacksASectionTwice) {
  stack({"/watchlist"});
  // The section is already on top, so the stack stays at two pages rather than gaining a second
  // /watchlist.
  DeskNav::openSection("/watchlist");
  EXPECT_EQ(DeskNav::stackPaths(), (std::vector<std::string>{"/home", "/watchlist"}));

  stack({"/stock-detail"});
  // Opening the section from a page above it drops that page: /home, /watchlist, /stock-detail
  // becomes /home, /watchlist.
  DeskNav::openSection("/watchlist");
  EXPECT_EQ(DeskNav::stackPaths(), (std::vector<std::string>{"/home", "/watchlist"}));

  // Another section replaces the old one. The stack lists bare paths, while the router's location
  // keeps the query.
  DeskNav::openSection("/live-nepse?tab=1");
  EXPECT_EQ(DeskNav::stackPaths(), (std::vector<std::string>{"/home", "/live-nepse"}));
  EXPECT_EQ(router.location(), "/live-nepse?tab=1");

  stack({"/stock-detail"});
  DeskNav::openSection("/home");
  EXPECT_EQ(DeskNav::stackPaths(), (std::vector<std::string>{"/home"}));
  // Opening the home while it is the only page changes nothing.
  DeskNav::openSection("/home");
  EXPECT_EQ(DeskNav::stackPaths(), (std::vector<std::string>{"/home"}));
}

TEST_F(DeskNavTest, BackOnlyPopsAboveTheHome) {
  // With just the home open there is nothing to pop, so the call leaves it in place.
  DeskNav::back();
  EXPECT_EQ(DeskNav::stackPaths().size(), 1u);
  stack({"/watchlist"});
  EXPECT_TRUE(DeskNav::canGoBack());
  DeskNav::back();
  EXPECT_EQ(DeskNav::stackPaths(), (std::vector<std::string>{"/home"}));
}

TEST_F(DeskNavTest, OpeningAToolsDestinationWhileToolsAreOpenOnlyChangesTheSection) {
  ProviderContainer container;
  stack({"/services"});
  // The tools page is already open, so the destination only moves the section provider; a second
  // /services is not pushed.
  DeskNav::open(container, *deskDestinationById("scanner"));
  EXPECT_EQ(container.read(deskServicesSectionProvider), ServiceSection::stockScanner);
  EXPECT_EQ(DeskNav::stackPaths(), (std::vector<std::string>{"/home", "/services"}));
  EXPECT_EQ(DeskNav::activeId(DeskNav::stackPaths(), ServiceSection::stockScanner), "scanner");

  // The plain tools entry has no section, so opening it resets the scanner section chosen above to
  // empty.
  DeskNav::open(container, *deskDestinationById("services"));
  EXPECT_EQ(container.read(deskServicesSectionProvider), std::nullopt);
}

TEST(DeskNavRules, ActiveIdFollowsThePageDirectlyAboveHome) {
  using V = std::vector<std::string>;
  // One input pair and the entry it lights; an empty id means that no entry is lit, as for the
  // search page.
  struct Case {
    V stack;
    std::optional<ServiceSection> section;
    std::optional<std::string> id;
  };
  const Case cases[] = {
      {{}, std::nullopt, "dashboard"},
      {{"/home"}, std::nullopt, "dashboard"},
      {{"/home", "/services"}, std::nullopt, "services"},
      {{"/home", "/services"}, ServiceSection::premiumPlus, "trade_lab"},
      {{"/home", "/services"}, ServiceSection::liveMarketData, "services"},
      // A rail entry's own page opened over the tools page lights its entry; a tool that is no
      // entry's keeps the section's.
      {{"/home", "/services", "/live-nepse"}, ServiceSection::liveMarketData, "live"},
      {{"/home", "/services", "/stock-alerts", "/stock-detail"}, std::nullopt, "alerts"},
      {{"/home", "/services", "/top-traders"}, std::nullopt, "live"},
      {{"/home", "/services", "/rsi-filter"}, ServiceSection::premiumPlus, "trade_lab"},
      {{"/home", "/services", "/rsi-filter"}, std::nullopt, "services"},
      {{"/home", "/live-nepse", "/stock-detail"}, std::nullopt, "live"},
      {{"/home", "/top-losers"}, std::nullopt, "live"},
      {{"/home", "/portfolio-v3"}, std::nullopt, "portfolio"},
      {{"/home", "/portfolio"}, std::nullopt, "portfolio"},
      {{"/home", "/target-alerts"}, std::nullopt, "alerts"},
      {{"/home", "/notification-settings"}, std::nullopt, "settings"},
      {{"/home", "/profile"}, std::nullopt, "profile"},
      {{"/home", "/search"}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeskNav::activeId(c.stack, c.section), c.id) << c.stack.size();
  }
}

TEST(DeskNavRules, ChromeNeedsTheMountedHomeAtTheBottomAndNoSignInPageOnTop) {
  using V = std::vector<std::string>;
  EXPECT_FALSE(DeskNav::showsChrome(V{}, true));
  EXPECT_FALSE(DeskNav::showsChrome(V{"/home"}, false));
  // The chrome depends on both ends of the stack: /home must be at the bottom and mounted, and the
  // top must not be a sign-in page.
  EXPECT_TRUE(DeskNav::showsChrome(V{"/home"}, true));
  EXPECT_TRUE(DeskNav::showsChrome(V{"/home", "/watchlist"}, true));
  EXPECT_FALSE(DeskNav::showsChrome(V{"/login"}, true));
  for (const char* top : {"/splash", "/login", "/signup", "/auth/action"}) {
    EXPECT_FALSE(DeskNav::showsChrome(V{"/home", top}, true)) << top;
  }
}

TEST(DeskNavRules, TopBarLabelAndRailWidthRule) {
  using V = std::vector<std::string>;
  EXPECT_EQ(deskSectionLabel(V{"/home"}, "dashboard"), "Dashboard");
  EXPECT_EQ(deskSectionLabel(V{"/home", "/watchlist"}, "watchlist"), std::nullopt);

  // Without a stored choice the width decides, with the limit at 1280: 1279 collapses and 1280
  // does not. A width that is not a number leaves the rail open. A stored choice wins at either
  // extreme, as 900 and 2000 show.
  EXPECT_TRUE(deskSidebarCollapsed(std::nullopt, 1279));
  EXPECT_FALSE(deskSidebarCollapsed(std::nullopt, 1280));
  EXPECT_FALSE(deskSidebarCollapsed(std::nullopt, std::nan("")));
  EXPECT_FALSE(deskSidebarCollapsed(false, 900));
  EXPECT_TRUE(deskSidebarCollapsed(true, 2000));
}

TEST(DeskNavRules, DestinationTable) {
  const auto& all = deskDestinations();
  ASSERT_EQ(all.size(), 16u);
  EXPECT_EQ(all.front().id, "dashboard");
  EXPECT_EQ(all.back().id, "services");
  EXPECT_TRUE(deskDestinationById("trade_tools")->isServices());
  EXPECT_FALSE(deskDestinationById("news")->isServices());
}

TEST(DeskDestinationsTest, EveryRailEntryOpensARouteOfTheApp) {
  // Resolves against the app's own route table instead of the small one above, so a destination
  // whose path has no route fails here with its id.
  Router app(appRouterConfig([] { return true; }));
  for (const auto& d : deskDestinations()) {
    const auto match = app.resolve(d.path());
    EXPECT_FALSE(match.failed()) << d.id << " " << d.path() << " " << match.error;
  }
}

TEST(DeskDestinationsTest, EveryPageTheRailLightsAnEntryForIsARouteOfTheApp) {
  std::set<std::string> routes;
  for (const RouteEntry& route : appRouterConfig([] { return true; }).routes) {
    routes.insert(route.path);
  }
  // These two ids own pages as well, so they are checked along with the ids of the destination
  // table.
  std::vector<std::string> ids = {"settings", "profile"};
  for (const auto& d : deskDestinations()) ids.push_back(d.id);
  for (const auto& id : ids) {
    for (const auto& path : deskRailOwnedPaths(id)) {
      EXPECT_TRUE(routes.contains(path)) << id << " " << path;
      // The two lookups must agree in both directions: a path listed under an id has to name that
      // same id as its owner. A path listed under two ids would fail for one of them.
      EXPECT_EQ(deskRailOwner(path), id) << path;
    }
  }
}

// Every page of the route table that a tool opens lights, over the tools page, the rail entry
// of the tools section that lists that tool, both when a tile of that section opens it and when
// the palette's row of the tool does; a rail entry's own page lights that entry; a tool that no
// rail section lists lights "All Tools".
TEST(DeskDestinationsTest, EveryToolPageLightsTheEntryOfTheSectionThatListsIt) {
  std::set<std::string> routes;
  for (const RouteEntry& route : appRouterConfig([] { return true; }).routes) {
    routes.insert(route.path);
  }
  // Pairs each tool list with the rail id it lights. The names do not line up: premium() belongs
  // to smart_money, while unlockedPremium() belongs to premium.
  const std::pair<const ServiceList*, const char*> railSections[] = {
      {&ServicesData::premium(), "smart_money"},     {&ServicesData::stockScanner(), "scanner"},
      {&ServicesData::premiumPlus(), "trade_lab"},   {&ServicesData::tradeTools(), "trade_tools"},
      {&ServicesData::unlockedPremium(), "premium"},
  };
  auto pathOf = [](const ServiceItem& item) {
    const std::string& at = item.target.location;
    // Route tables hold bare paths, so the query is cut off. Without a '?' find returns npos and
    // substr keeps the whole location.
    return at.substr(0, at.find('?'));
  };
  // The entry the page of `item` lights when opened from the tools page.
  auto belongs = [&](const ServiceItem& item) -> std::string {
    // An entry's own page comes before the section that lists the tool, the same precedence
    // activeId is expected to follow.
    if (auto owner = deskRailOwner(pathOf(item))) return *owner;
    for (const auto& [list, id] : railSections) {
      // Compares addresses, not titles, so the item must be the very object the section list
      // points to.
      if (std::find(list->begin(), list->end(), &item) != list->end()) return id;
    }
    return "services";
  };
  std::set<std::string> seen;
  for (const auto& [list, id] : railSections) {
    for (const ServiceItem* item : *list) {
      if (item->target.kind != ServiceTarget::Kind::route) continue;
      const std::string path = pathOf(*item);
      ASSERT_TRUE(routes.contains(path)) << item->title << " " << path;
      seen.insert(path);
      // The tool page stands two levels above home, with the tools page between; that is the case
      // where the section can decide the entry.
      const std::vector<std::string> stack{"/home", "/services", path};
      // A tile of the section's grid.
      EXPECT_EQ(DeskNav::activeId(stack, item->section),
                deskRailOwner(path).value_or(std::string(id)))
          << item->title;
    }
  }
  for (const ServiceItem* item : ServicesData::allSearchableServices()) {
    if (item->target.kind != ServiceTarget::Kind::route) continue;
    const std::string path = pathOf(*item);
    // Searchable tools may point outside the route table and are skipped here, whereas a tool in a
    // rail section must have a route.
    if (!routes.contains(path)) continue;
    seen.insert(path);
    // The palette's row of the tool, found by its title.
    std::optional<ServiceSection> section;
    for (const ServiceItem* found : ServicesData::searchServices(item->title)) {
      // Several hits can share a title; the first one's section counts.
      if (found->title == item->title && !section) section = found->section;
    }
    ASSERT_TRUE(section.has_value()) << item->title;
    EXPECT_EQ(DeskNav::activeId({"/home", "/services", path}, section), belongs(*item))
        << item->title;
  }
  // Guards against the loops passing because they skipped nearly everything.
  EXPECT_GT(seen.size(), 60u);
  // Both Unlocked Premium tools, whichever way they are opened from the tools.
  for (const char* path : {"/bulk-transactions", "/broker-favourite-stocks"}) {
    EXPECT_EQ(DeskNav::activeId({"/home", "/services", path}, ServiceSection::unlockedPremium),
              "premium");
    // Opened by itself (a page row, a link of the dashboard) it is no rail entry's page.
    EXPECT_EQ(DeskNav::activeId({"/home", path}, std::nullopt), std::nullopt);
  }
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

// The flag tells whether the page's desktop layout exists. It is not enough alone: /education is
// framed at 960 with either value, while /news is framed when the flag is false. Sign-in style
// pages get the narrower 520.
TEST(DeskRouteFrame, PagesWithoutTheirOwnDesktopLayoutStandInACentredColumn) {
  EXPECT_EQ(deskRouteFrameWidth("/home", true), std::nullopt);
  EXPECT_EQ(deskRouteFrameWidth("/stock-detail", true), std::nullopt);
  // A page pushed directly, by its name: its desktop layout fills the content area.
  EXPECT_EQ(deskRouteFrameWidth(kComparableStockPage, true), std::nullopt);
  EXPECT_EQ(deskRouteFrameWidth(kCandlestickPatternPage, true), std::nullopt);
  // Listed, but its desktop layout is not written yet: framed until it is.
  EXPECT_EQ(deskRouteFrameWidth("/news", false), 960);
  EXPECT_EQ(deskRouteFrameWidth("/education", true), 960);
  EXPECT_EQ(deskRouteFrameWidth("/education", false), 960);
  EXPECT_EQ(deskRouteFrameWidth("/auth/action", false), 520);
  EXPECT_EQ(deskRouteFrameWidth("/splash", false), 520);
  // The search page, with a fade of its own, is not framed.
  EXPECT_EQ(deskRouteFrameWidth("/search", false), std::nullopt);
}

}  // namespace
}  // namespace veltaro
