/*
 * Exercises the router on a small table of four pages, without any user interface. Pages are
 * pushed, popped, replaced and removed, and the tests compare the stack, the events sent to a
 * Recorder and the values handed to the pushers' callbacks. Redirect tests use resolve() alone,
 * which needs no started router. Stack tests call start() first, since it puts the bottom page in
 * place.
 */
#include "app/core/router/router.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

RouteEntry plain(std::string path) {
  // A returned value means the location was accepted; the 0 inside it is not read by these tests.
  return RouteEntry{path, path, [](const RouterState&, std::string&) -> std::optional<std::any> {
                      return std::any(0);
                    }};
}

// Turns each notification into one line of text, so the order across all kinds of event can be
// compared at once. A missing neighbour page is written as "-".
struct Recorder : RouteObserver {
  std::vector<std::string> events;
  void didPush(const RouteMatch& r, const RouteMatch* p) override {
    events.push_back("push " + r.name() + " over " + (p ? p->name() : "-"));
  }
  void didPop(const RouteMatch& r, const RouteMatch* p) override {
    events.push_back("pop " + r.name() + " to " + (p ? p->name() : "-"));
  }
  void didReplace(const RouteMatch& n, const RouteMatch* o) override {
    events.push_back("replace " + (o ? o->name() : "-") + " by " + n.name());
  }
  void didRemove(const RouteMatch& r, const RouteMatch*) override {
    events.push_back("remove " + r.name());
  }
};

Router::Config config(RedirectRule redirect = {}) {
  Router::Config c;
  c.routes = {plain("/splash"), plain("/a"), plain("/b"), plain("/c")};
  c.redirect = std::move(redirect);
  return c;
}

TEST(Router, StartsAtTheInitialLocationUnlessThePlatformGivesOne) {
  Router r(config());
  r.start();
  EXPECT_EQ(r.location(), "/splash");
  Router r2(config());
  // A start location of "/" counts as none given, so the initial location is used.
  r2.start("/");
  EXPECT_EQ(r2.location(), "/splash");
  Router r3(config());
  r3.start("/b");
  EXPECT_EQ(r3.location(), "/b");
}

TEST(Router, StackOperationsTellObserversAndReturnPopValues) {
  Router r(config());
  Recorder rec;
  r.addObserver(&rec);
  int changes = 0;
  r.addListener([&] { ++changes; });
  r.start();
  std::vector<std::string> results;
  r.push("/a", {}, [&](std::any v) {
    results.push_back(v.has_value() ? std::any_cast<std::string>(v) : "none");
  });
  r.push("/b", {}, [&](std::any v) { results.push_back(v.has_value() ? "b-value" : "b-none"); });
  EXPECT_TRUE(r.canPop());
  EXPECT_EQ(r.stack().size(), 3u);
  EXPECT_TRUE(r.pop(std::string("ignored-type-is-fine")));
  r.pushReplacement("/c");
  EXPECT_EQ(r.location(), "/c");
  EXPECT_TRUE(r.pop());
  EXPECT_FALSE(r.pop());  // the last page stays
  EXPECT_EQ(r.location(), "/splash");
  r.push("/no-such");
  EXPECT_TRUE(r.top()->failed());
  EXPECT_EQ(r.stack().size(), 2u);  // a failed push sits on top of the pages shown
  // go() leaves one page. The new page is announced first, then the old ones are removed from the
  // top down, as the last three events show.
  r.go("/b");
  EXPECT_EQ(r.stack().size(), 1u);

  EXPECT_EQ(results, (std::vector<std::string>{"b-value", "none"}));
  EXPECT_EQ(rec.events, (std::vector<std::string>{
                            "push /splash over -",
                            "push /a over /splash",
                            "push /b over /a",
                            "pop /b to /a",
                            "replace /a by /c",
                            "pop /c to /splash",
                            "push /no-such over /splash",
                            "push /b over /no-such",
                            "remove /no-such",
                            "remove /splash",
                        }));
  // One change each for start, three pushes, two successful pops, the replacement and go, which
  // makes 8. The refused pop adds none.
  EXPECT_EQ(changes, 8);
}

TEST(Router, PagesRemovedByGoCompleteWithoutValue) {
  Router r(config());
  r.start();
  bool completed = false;
  // The flag turns true only if the callback runs and its value is empty.
  r.push("/a", {}, [&](std::any v) { completed = !v.has_value(); });
  r.go("/b");
  EXPECT_TRUE(completed);
}

TEST(Router, RemovesOnePageFromBelowTheTop) {
  Router r(config());
  Recorder rec;
  r.start();
  std::string picked;
  r.push("/a", {}, [&](std::any v) { picked = std::any_cast<std::string>(v); });
  r.push("/b");
  // Added after the pushes, so that only the removals are recorded.
  r.addObserver(&rec);
  const RouteMatch* a = r.stack()[1].get();
  const RouteMatch* b = r.top().get();

  EXPECT_TRUE(r.removeRoute(a, std::string("NABIL")));
  EXPECT_EQ(picked, "NABIL");
  EXPECT_EQ(r.location(), "/b");
  EXPECT_EQ(r.stack().size(), 2u);
  EXPECT_FALSE(r.removeRoute(a));                  // already gone
  EXPECT_TRUE(r.removeRoute(r.stack()[0].get()));  // the bottom page, under /b
  EXPECT_FALSE(r.removeRoute(b));                  // the only page stays
  EXPECT_EQ(r.location(), "/b");
  EXPECT_EQ(rec.events, (std::vector<std::string>{"remove /a", "remove /splash"}));
}

TEST(Router, RedirectsAreFollowedAndLimited) {
  // Each location /hop/N redirects to /hop/N+1 until /hop/N reaches `stop`.
  auto chain = [](int stop) {
    return [stop](const ParsedLocation& l) -> std::optional<std::string> {
      if (l.path == "/a") return "/hop1";
      if (l.path.starts_with("/hop")) {
        // Skips the four characters of "/hop", so "/hop3" gives 3. With stop at 4 the next
        // location is "/hop4", and from there "/c". The hop paths are not in the route table, so
        // only the final target can match.
        int n = std::stoi(l.path.substr(4));
        return n >= stop ? std::string("/c") : "/hop" + std::to_string(n + 1);
      }
      return std::nullopt;
    };
  };
  // /a -> hop1 .. hop4 -> /c: five redirects are allowed.
  Router five(config(chain(4)));
  auto ok = five.resolve("/a");
  EXPECT_FALSE(ok.failed());
  EXPECT_EQ(ok.state.location, "/c");
  // A sixth redirect fails the navigation; the not-found page shows the requested location.
  Router six(config(chain(5)));
  auto tooMany = six.resolve("/a");
  EXPECT_TRUE(tooMany.failed());
  EXPECT_EQ(tooMany.state.location, "/a");

  // Both paths are real pages, yet neither is ever settled on, so the navigation has to end as a
  // failure instead of running on.
  Router loop(config([](const ParsedLocation& l) -> std::optional<std::string> {
    if (l.path == "/a") return "/b";
    if (l.path == "/b") return "/a";
    return std::nullopt;
  }));
  EXPECT_TRUE(loop.resolve("/a").failed());

  // A redirect does not excuse an unknown target: /a exists, but /missing does not.
  Router nowhere(config([](const ParsedLocation& l) -> std::optional<std::string> {
    if (l.path == "/a") return "/missing";
    return std::nullopt;
  }));
  EXPECT_TRUE(nowhere.resolve("/a").failed());
}

}  // namespace
}  // namespace veltaro
