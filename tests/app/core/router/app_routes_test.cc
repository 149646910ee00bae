/*
 * Checks the app's route table through a real Router built from appRouterConfig(). Typed routes
 * are written as location strings and resolved, and the result is compared by route pattern, by
 * whole route object or by final location. Most tests are tables or loops that feed open() or
 * expectRoundTrip(). The sign-in flag in the fixture is shared with the router's redirect rule, so
 * a test sets it before it resolves. The router is not started here and holds no pages: each check
 * rests on resolve() or on the config alone.
 */
#include "app/core/router/app_routes.h"

#include <gtest/gtest.h>

#include <set>

#include "app/core/router/app_router.h"

namespace veltaro {
namespace {

// A stand-in pointer for records whose types belong to other features; routes only pass them
// through and compare them by identity.
template <typename T>
std::shared_ptr<const T> opaqueRecord() {
  // The aliasing constructor shares ownership of the int but hands out its address as a T pointer.
  // T can therefore stay an incomplete type, and what gets deleted at the end is the int. Never
  // dereference the result, as no T lies behind it. Two records alive at once have different
  // addresses, so an equality check passes only if the very same pointer comes back.
  auto owner = std::make_shared<int>(0);
  return std::shared_ptr<const T>(owner, reinterpret_cast<const T*>(owner.get()));
}

class AppRoutesTest : public ::testing::Test {
 protected:
  // The router's lambda captures this and reads the flag on each call, so changing it affects the
  // next resolve() without a new router.
  bool signedIn = true;
  Router router{appRouterConfig([this] { return signedIn; })};

  // The matched route pattern, or "not-found".
  std::string open(const std::string& location, std::any extra = {}) {
    // Failure is asked first, and the route is read only from a match that succeeded. The result
    // is the pattern, so /transactions/NABIL gives /transactions/:symbol.
    auto match = router.resolve(location, std::move(extra));
    return match.failed() ? "not-found" : match.route->path;
  }

  // Writes the route to a location, resolves that with the route's own extra and compares the
  // typed result by value. A field kept out of the address, such as a note, can come back only
  // through extraObject(). A failed ASSERT leaves this helper alone, so the caller goes on to its
  // next route.
  template <typename R>
  void expectRoundTrip(const R& route) {
    SCOPED_TRACE(route.location());
    auto match = router.resolve(route.location(), route.extraObject());
    ASSERT_FALSE(match.failed()) << match.error;
    // The type of match depends on R through the call's arguments, so "template" is needed for
    // as<R> to parse. The null check has to come before the dereference below.
    ASSERT_NE(match.template as<R>(), nullptr);
    EXPECT_EQ(*match.template as<R>(), route);
  }
};

TEST_F(AppRoutesTest, EveryRouteIsListedOnceSplashFirst) {
  const auto& routes = appRoutes();
  // The size is pinned: a route added to or dropped from appRoutes() must be counted here and in
  // the total of 150 below, which is these 149 plus the one desk route.
  ASSERT_EQ(routes.size(), 149u);
  EXPECT_EQ(routes.front().path, "/splash");
  // The desktop frame's own route comes apart, after the app's in its router.
  ASSERT_EQ(deskExtraRoutes().size(), 1u);
  EXPECT_EQ(deskExtraRoutes().front().path, "/workspace");
  const auto config = appRouterConfig([] { return true; });
  ASSERT_EQ(config.routes.size(), 150u);
  EXPECT_EQ(config.routes.back().path, "/workspace");
  std::set<std::string> paths;
  for (const auto& r : config.routes) {
    // insert() returns false in second when the pattern is already in the set, so a duplicate is
    // reported by its own path.
    EXPECT_TRUE(paths.insert(r.path).second) << r.path;
    EXPECT_FALSE(r.title.empty()) << r.path;
  }
}

// This relies on signedIn being true. Signed out, a path such as /home would be redirected and
// open() would return /splash.
TEST_F(AppRoutesTest, EveryParameterlessRouteOpensAtItsPath) {
// The route list calls this macro with a name, a path and a title; the title is not used here. The
// expansion brings its own semicolons, so it can be repeated without separators.
#define CHECK_SIMPLE(Name, Path, Title)     \
  EXPECT_EQ(open(Name{}.location()), Path); \
  expectRoundTrip(Name{});
  VELTARO_SIMPLE_ROUTES(CHECK_SIMPLE)
#undef CHECK_SIMPLE
}

// The rules pinned here: a parameter left unset does not appear, while a sub-index-id of 0 is
// written. Empty text leaves its bare key with no "=". Keys are lower case with hyphens, so
// oobCode becomes oob-code. A space turns into "+" in the query but "%20" in a path segment, and a
// slash inside a segment becomes "%2F" so that "A B/C" stays one segment. A record such as a note
// never shows in the address.
TEST_F(AppRoutesTest, LocationsAreWrittenByTheRules) {
  struct Case {
    std::string location, expected;
  } cases[] = {
      {StockDetailRoute{.symbol = "NABIL"}.location(), "/stock-detail?symbol=NABIL"},
      {StockDetailRoute{.symbol = ""}.location(), "/stock-detail?symbol"},
      {TopTradersRoute{}.location(), "/top-traders"},
      {TopTradersRoute{.initialIndex = 2}.location(), "/top-traders?initial-index=2"},
      {ChangeSummaryRoute{.initialIndex = -1}.location(), "/change-summary?initial-index=-1"},
      {SectorStocksRoute{.indexName = "Commercial Banks", .subIndexId = 5}.location(),
       "/sector-stocks?index-name=Commercial+Banks&sub-index-id=5"},
      {SectorStocksRoute{.indexName = "Banks", .subIndexId = 0}.location(),
       "/sector-stocks?index-name=Banks&sub-index-id=0"},
      {SearchRoute{}.location(), "/search"},
      {SearchRoute{.fromHome = true}.location(), "/search?from-home=true"},
      {AuthActionRoute{.mode = "resetPassword", .oobCode = "a&b=c"}.location(),
       "/auth/action?mode=resetPassword&oob-code=a%26b%3Dc"},
      {SwingDetailRoute{.symbol = "NABIL"}.location(), "/swing-trades/detail?symbol=NABIL"},
      {SwingDetailRoute{.symbol = "NABIL", .companyName = "Nabil Bank", .from = "hot"}.location(),
       "/swing-trades/detail?symbol=NABIL&company-name=Nabil+Bank&from=hot"},
      {SwingDetailRoute{.symbol = "X", .from = "list"}.location(),
       "/swing-trades/detail?symbol=X&from=list"},
      {StrategyBuilderRoute{}.location(), "/strategy-build"},
      {StrategyBuilderRoute{.strategyId = "s1"}.location(), "/strategy-build?strategy-id=s1"},
      {PremiumInsightsRoute{.initialIndex = 3}.location(), "/premium-insights?initial-index=3"},
      {TransactionHistoryRoute{.symbol = "A B/C"}.location(), "/transactions/A%20B%2FC"},
      {WeeklySummaryDetailRoute{.id = "w 1"}.location(), "/weekly-summary/w%201"},
      {IndicatorChartRoute{.symbol = "NABIL"}.location(), "/indicator-chart?symbol=NABIL"},
      {CreateEditNoteRoute{.note = opaqueRecord<NoteModel>()}.location(), "/notes/edit"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.location, c.expected);
}

TEST_F(AppRoutesTest, EveryParameterKindRoundTrips) {
  // The fifth kind of trouble is spread over these texts: nothing at all, letter case, characters
  // that have a meaning in a location (space, +, &, =, /, ?, %), and text outside ASCII with a
  // "#".
  for (std::string text : {"", "NABIL", "nabil", "a b+c&d=e/f?%", "नेपाल #1"}) {
    expectRoundTrip(StockDetailRoute{.symbol = text});
    expectRoundTrip(AuthActionRoute{.mode = text, .oobCode = text + "x"});
    // The source is left unset on purpose: a missing key must come back as nullopt, not as empty
    // text.
    expectRoundTrip(SwingDetailRoute{.symbol = text, .companyName = text, .from = std::nullopt});
    expectRoundTrip(StrategyBuilderRoute{.strategyId = text});
    // These four routes carry the text as a path segment. An empty one would give a location like
    // /transactions/, which opens no route, so the empty text is kept away from them.
    if (!text.empty()) {
      expectRoundTrip(TransactionHistoryRoute{.symbol = text});
      expectRoundTrip(NepseNewsDetailRoute{.id = text});
      expectRoundTrip(BreakoutAlertDetailRoute{.id = text});
      expectRoundTrip(WeeklySummaryDetailRoute{.id = text});
    }
  }
  expectRoundTrip(StrategyBuilderRoute{});
  // An article's address carries its own query and fragment through the reader's location.
  expectRoundTrip(NewsWebViewRoute{.url = "https://www.sharesansar.example/news/1?a=b&c=d#top",
                                   .title = "Bank & insurer results: 20% up?",
                                   .source = "sharesansar"});
  expectRoundTrip(NewsWebViewRoute{.url = "http://x.example/", .title = ""});
  // The values include zero, a negative and the largest 32-bit int. A number beyond that range is
  // refused, as 99999999999 shows in the location table of the next test.
  for (int n : {0, 1, 7, -3, 2147483647}) {
    expectRoundTrip(TopTradersRoute{.initialIndex = n});
    expectRoundTrip(ChangeSummaryRoute{.initialIndex = n});
    expectRoundTrip(PremiumInsightsRoute{.initialIndex = n});
    expectRoundTrip(SectorStocksRoute{.indexName = "Hydro Power", .subIndexId = n});
  }
  expectRoundTrip(SearchRoute{.fromHome = true});
  expectRoundTrip(SearchRoute{.fromHome = false});
  // The location alone does not open this route. The chart configuration travels as the extra, and
  // the same pointer must come back. The note and journal routes below also open without their
  // record.
  expectRoundTrip(
      IndicatorChartRoute{.symbol = "NABIL", .chartConfig = opaqueRecord<IndicatorChartConfig>()});
  expectRoundTrip(CreateEditNoteRoute{.note = opaqueRecord<NoteModel>()});
  expectRoundTrip(CreateEditNoteRoute{});
  expectRoundTrip(CreateEditTradingJournalRoute{.entry = opaqueRecord<TradingJournalModel>()});
  expectRoundTrip(CreateEditTradingJournalRoute{});
  expectRoundTrip(StrategyDetailRoute{.kindKey = "alpha"});
  expectRoundTrip(StrategyWatchlistDetailRoute{.strategyId = "abc"});
}

// Paths match by exact letter case and before decoding, so /stock%2Ddetail misses although %2D
// stands for "-". A missing leading slash or one extra trailing slash is forgiven. A required
// parameter that is absent gives not-found. One present but empty is accepted as text, yet refused
// as a number.
TEST_F(AppRoutesTest, LocationsOpenTheirRouteOrNotFound) {
  struct Case {
    std::string location, opens;
  } cases[] = {
      {"/stock-detail?symbol=NABIL", "/stock-detail"},
      {"/stock-detail/?symbol=NABIL", "/stock-detail"},
      {"stock-detail?symbol=NABIL", "/stock-detail"},
      {"/stock-detail?symbol=", "/stock-detail"},
      {"/stock-detail", "not-found"},
      {"/Stock-Detail?symbol=NABIL", "not-found"},
      {"/stock%2Ddetail?symbol=NABIL", "not-found"},
      {"/no-such-page", "not-found"},
      {"/", "not-found"},
      {"/sector-stocks?index-name=Banking&sub-index-id=5", "/sector-stocks"},
      {"/sector-stocks?sub-index-id=5", "not-found"},
      {"/sector-stocks?index-name=Banking&sub-index-id=five", "not-found"},
      {"/sector-stocks?index-name=Banking", "not-found"},
      {"/sector-stocks?index-name=Banking&sub-index-id=5.0", "not-found"},
      {"/sector-stocks?index-name=Banking&sub-index-id=%2B5", "/sector-stocks"},
      {"/sector-stocks?index-name=Banking&sub-index-id=+5", "not-found"},
      {"/sector-stocks?index-name=Banking&sub-index-id=%205", "not-found"},
      {"/sector-stocks?index-name=Banking&sub-index-id=99999999999", "not-found"},
      {"/auth/action?mode=resetPassword&oob-code=abc", "/auth/action"},
      {"/auth/action?mode=resetPassword", "not-found"},
      {"/search?from-home=true", "/search"},
      {"/search?from-home=false", "/search"},
      {"/search?from-home=yes", "not-found"},
      {"/search?from-home=TRUE", "not-found"},
      {"/search", "/search"},
      {"/top-traders?initial-index=abc", "not-found"},
      {"/top-traders?tab=abc", "/top-traders"},
      {"/change-summary?initial-index=", "not-found"},
      {"/indicator-chart?symbol=NABIL", "not-found"},
      {"/swing-trades/detail?symbol=NABIL", "/swing-trades/detail"},
      {"/swing-trades/detail", "not-found"},
      {"/strategies/detail?kind-key=nothing", "/strategies/detail"},
      {"/strategies/detail", "not-found"},
      {"/strategy-detail", "not-found"},
      {"/premium-insights?initial-index=2", "/premium-insights"},
      {"/premium-insights?initial-index=two", "not-found"},
      {"/weekly-summary/", "not-found"},
      {"/weekly-summary/abc", "/weekly-summary/:id"},
      {"/transactions/NABIL", "/transactions/:symbol"},
      {"/transactions", "not-found"},
      {"/transactions/", "not-found"},
      {"/transactions/A/B", "not-found"},
      {"/transactions/A%2FB", "/transactions/:symbol"},
      {"/transactions/%E0%A4", "not-found"},
      {"/notes/edit", "/notes/edit"},
      {"/trading-journal/edit", "/trading-journal/edit"},
      {"/kivo-paper-trading", "/kivo-paper-trading"},
      {"/seasonality?symbol=%20%20", "/seasonality"},
  };
  // Numbers are parsed after decoding: "%2B5" becomes "+5" and reads as 5, while a raw "+5"
  // becomes " 5" and is refused for its space. Segments are split before decoding, so A%2FB is one
  // symbol but A/B is two segments and matches nothing. "%E0%A4" is a three-byte UTF-8 character
  // cut short, so the location is refused.
  for (const auto& c : cases) EXPECT_EQ(open(c.location), c.opens) << c.location;

  // The route object holds decoded text and encodes it again when written. Letter case is kept, so
  // nabil does not become NABIL.
  auto spaced = router.resolve("/transactions/A%20B");
  ASSERT_NE(spaced.as<TransactionHistoryRoute>(), nullptr);
  EXPECT_EQ(spaced.as<TransactionHistoryRoute>()->symbol, "A B");
  EXPECT_EQ(spaced.as<TransactionHistoryRoute>()->location(), "/transactions/A%20B");
  auto slash = router.resolve("/transactions/A%2FB");
  EXPECT_EQ(slash.as<TransactionHistoryRoute>()->symbol, "A/B");
  auto lower = router.resolve("/stock-detail?symbol=nabil");
  EXPECT_EQ(lower.as<StockDetailRoute>()->symbol, "nabil");
  auto repeated = router.resolve("/stock-detail?symbol=A&symbol=B");
  EXPECT_EQ(repeated.as<StockDetailRoute>()->symbol, "B");
}

// The type stored in the std::any decides, not the mere presence of an extra. A note pointer opens
// the note editor but makes the journal editor fail, and a wrong type is not treated as if no
// extra were given.
TEST_F(AppRoutesTest, ExtrasMustHaveTheDeclaredType) {
  EXPECT_EQ(open("/notes/edit", opaqueRecord<NoteModel>()), "/notes/edit");
  EXPECT_EQ(open("/notes/edit", std::string("not a note")), "not-found");
  EXPECT_EQ(open("/trading-journal/edit", opaqueRecord<NoteModel>()), "not-found");
  EXPECT_EQ(open("/indicator-chart?symbol=NABIL", opaqueRecord<IndicatorChartConfig>()),
            "/indicator-chart");
  EXPECT_EQ(open("/indicator-chart?symbol=NABIL", 3), "not-found");
  // The broker screen reads its extra leniently.
  EXPECT_EQ(open("/broker-favourite-stocks", 42), "/broker-favourite-stocks");
  EXPECT_EQ(favouriteStocksBroker(router.resolve("/broker-favourite-stocks", 42).state),
            std::nullopt);
  // The text is wrapped in std::string because a bare literal would be stored in the std::any as
  // const char*, which is another type.
  EXPECT_EQ(
      favouriteStocksBroker(router.resolve("/broker-favourite-stocks", std::string("58")).state),
      "58");
}

// The starting tab is worked out after the match, so a bad value here does not fail the
// navigation. A readable tab in the query beats the extra. With tab=x, an int extra of 2 gives 2,
// and initial-index=4 without an extra gives 4. With none of them usable the tab is 0. A string
// extra "2" is not read as a number.
TEST_F(AppRoutesTest, LenientReadsInBuild) {
  auto tab = [&](const std::string& location, std::any extra = {}) {
    auto m = router.resolve(location, std::move(extra));
    if (auto* r = m.as<TopTradersRoute>()) return r->startingTab(m.state);
    if (auto* r = m.as<ChangeSummaryRoute>()) return r->startingTab(m.state);
    // No case expects this value, so a location that opens neither route shows up as a failure.
    return -99;
  };
  EXPECT_EQ(tab("/top-traders", 2), 2);
  EXPECT_EQ(tab("/top-traders?tab=1", 2), 1);
  EXPECT_EQ(tab("/top-traders?tab=x", 2), 2);
  EXPECT_EQ(tab("/top-traders?tab=x&initial-index=4"), 4);
  EXPECT_EQ(tab("/top-traders?tab=abc"), 0);
  EXPECT_EQ(tab("/change-summary?tab=3"), 3);
  EXPECT_EQ(tab("/change-summary?initial-index=1", std::string("2")), 1);

  auto symbol = [&](const std::string& location) {
    return seasonalitySymbol(router.resolve(location).state);
  };
  // Text of spaces alone counts as no symbol, but other text is not trimmed: "+NABIL+" keeps the
  // spaces it decodes to.
  EXPECT_EQ(symbol("/seasonality?symbol=%20%20"), std::nullopt);
  EXPECT_EQ(symbol("/seasonality"), std::nullopt);
  EXPECT_EQ(symbol("/seasonality?symbol=+NABIL+"), " NABIL ");
  EXPECT_EQ(SeasonalityRoute{}.location(), "/seasonality");
}

// Signed out, pages such as /home and even unknown paths end at /splash, while the splash, login,
// signup and auth action pages stay reachable. Signed in, an unknown path keeps its location.
TEST_F(AppRoutesTest, RedirectRule) {
  struct Case {
    bool signedIn;
    std::string location, endsAt;
  } cases[] = {
      {false, "/splash", "/splash"},
      {false, "/login", "/login"},
      {false, "/signup", "/signup"},
      {false, "/auth/action?mode=a&oob-code=b", "/auth/action?mode=a&oob-code=b"},
      {false, "/home", "/splash"},
      {false, "/stock-detail?symbol=NABIL", "/splash"},
      {false, "/no-such-page", "/splash"},
      {false, "/splash/", "/splash"},
      {false, "/home?mode=verifyEmail&oobCode=xyz", "/auth/action?mode=verifyEmail&oob-code=xyz"},
      {true, "/home?mode=verifyEmail&oobCode=xyz", "/auth/action?mode=verifyEmail&oob-code=xyz"},
      {true, "/login?mode=&oobCode=k", "/auth/action?mode&oob-code=k"},
      {false, "/home?mode=verifyEmail&oobCode=", "/splash"},
      {true, "/home?mode=verifyEmail&oobCode=", "/home?mode=verifyEmail&oobCode="},
      {true, "/home?oobCode=abc", "/home?oobCode=abc"},
      {false, "/auth/action?mode=resetPassword&oobCode=k%2B1",
       "/auth/action?mode=resetPassword&oob-code=k%2B1"},
      {true, "/auth/action?mode=a&oobCode=b&oob-code=c",
       "/auth/action?mode=a&oobCode=b&oob-code=c"},
      {true, "/home", "/home"},
      {true, "/no-such-page", "/no-such-page"},
  };
  for (const auto& c : cases) {
    // Must be set before resolve(), which runs the redirect rule.
    signedIn = c.signedIn;
    auto m = router.resolve(c.location);
    // A mode key with a non-empty oobCode leads to /auth/action in either sign-in state, with the
    // code decoded and encoded again: k%2B1 stays k%2B1. An empty mode is enough, but an empty
    // oobCode or a missing mode is not. A location that already has oob-code is left as it is.
    // Comparing the location rather than the pattern lets paths that fail to match stand in the
    // table too.
    EXPECT_EQ(m.state.location, c.endsAt) << c.location << " signed in " << c.signedIn;
  }
  signedIn = true;
  EXPECT_TRUE(router.resolve("/no-such-page").failed());
}

TEST_F(AppRoutesTest, RedirectRuleFailureFailsOnlyGuardedPaths) {
  // The bool return type is spelled out because a lambda that only throws would otherwise deduce
  // void. The exception must end as a failed match for /home, not escape from resolve(), and must
  // not touch the pages open to signed-out users.
  Router broken(appRouterConfig([]() -> bool { throw std::runtime_error("no cloud app"); }));
  EXPECT_TRUE(broken.resolve("/home").failed());
  EXPECT_FALSE(broken.resolve("/splash").failed());
  EXPECT_FALSE(broken.resolve("/login").failed());
}

}  // namespace
}  // namespace veltaro
