/*
 * Checks that a subscriber for one page hears when a page is pushed onto it and when it is back on
 * top, but nothing of changes higher up or after unsubscribing.
 */
#include "app/core/router/live_refresh_route_observer.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(LiveRefreshRouteObserverTest, TellsThePageBelowOfPushesAndPops) {
  Router::Config config;
  auto any = [](const RouterState&, std::string&) { return std::optional<std::any>(1); };
  config.routes = {{"/home", "Home", any}, {"/news", "News", any}, {"/notes", "Notes", any}};
  config.initialLocation = "/home";
  Router router(config);
  LiveRefreshRouteObserver observer;
  router.addObserver(&observer);
  router.start();

  std::vector<std::string> events;
  const RouteMatch* home = router.top().get();
  const auto id = observer.subscribe(
      home, {[&] { events.push_back("covered"); }, [&] { events.push_back("uncovered"); }});
  router.push("/news");
  router.push("/notes");  // covers /news, not home
  router.pop();
  router.pop();  // home is on top again
  EXPECT_EQ(events, (std::vector<std::string>{"covered", "uncovered"}));

  observer.unsubscribe(id);
  router.push("/news");
  router.pop();
  EXPECT_EQ(events.size(), 2u);
  // The observer is declared after the router and so is destroyed first. Removing it here keeps
  // the router from holding a pointer to a dead object.
  router.removeObserver(&observer);
}

}  // namespace
}  // namespace veltaro
