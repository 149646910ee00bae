// The phone hot-and-trending and trending-stocks pages against the sample backend (and a backend
// that cannot be reached): rows, the sector picker, the failure states and their retries, the
// period segments, quick scans, the sort sheet and opening a stock; both themes.
#include <gtest/gtest.h>
#include <gtkmm/button.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/ui/virtual_list.h"
#include "app/features/market_lists/pages/hot_trending_stocks_page.h"
#include "app/features/market_lists/pages/trending_stocks_page.h"
#include "app/features/stock/notifiers/market_rankings.h"
#include "app/features/trending/notifiers/trending_notifier.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/support/ui/animated_look.h"
#include "tests/support/ui/pointer_drag.h"

namespace veltaro {
namespace {

using test::clientFor;

// A loopback address on a port where normally nothing listens: the connection fails without
// leaving the machine, so the pages reach their failure state without a backend to stop.
std::shared_ptr<VeltaroApiClient> unreachableClient() {
  ApiClientSettings settings;
  settings.baseUrl = "http://127.0.0.1:1";
  return std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
}

// Follows one page through its whole use: first load, the sector menu, a chosen and then cleared
// sector, a wider dark window, and finally the tap that moves the router.
TEST(HotTrendingStocksPageTest, RowsSectorChoiceClearAndOpeningAStock) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  t.mountPage(std::make_unique<HotTrendingStocksPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  // Reads the provider anew on each call and is null while there is no data. The pointer leads
  // into the provider's state, so it is used at once and not held across a pump.
  auto rows = [&] { return t.container().read(hotTrendingRankingsProvider).data(); };
  ASSERT_TRUE(t.pumpUntil([&] { return rows() != nullptr && !rows()->empty(); }, 20000));
  // A copy, because the sector changes below replace the rows it came from.
  const std::string first = rows()->front().symbol;
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("hot-row-" + first) != nullptr; }));
  for (const char* text : {"Hot / Trending Stocks", "Filter by Index:", "All Sectors", "SN", "SYM",
                           "TRADES", "CH%", "VOLUME", "1"}) {
    EXPECT_TRUE(t.hasText(text)) << text;
  }
  // With all sectors chosen there is nothing to clear, so the button is absent, not merely
  // disabled.
  EXPECT_EQ(t.find("hot-clear-sector"), nullptr);
  t.settle();
  // The rank sits on a 24 px square, not a pill.
  Gtk::Widget* badge = t.find("hot-rank-badge");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->get_allocated_width(), 24);
  EXPECT_EQ(badge->get_allocated_height(), 24);
  t.screenshot("hot_trending_420_light");

  // The fourteen sectors open in a list no taller than 300, which scrolls.
  ASSERT_TRUE(t.tap("hot-sector-picker"));
  t.settle();
  {
    // The menu is found by its style class, and exactly one must be open. The lower bound of 200
    // shows the list really is long enough to press against its limit of 300; both bounds follow
    // the window's scale.
    auto menus =
        t.findAll([](Gtk::Widget* w) { return w->get_style_context()->has_class("vx-menu"); });
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_LE(menus.front()->get_allocated_height(), scaledPx(300));
    EXPECT_GT(menus.front()->get_allocated_height(), scaledPx(200));
  }
  t.key(GDK_KEY_Escape);
  t.settle();

  // A sector reloads the list and offers the clear button, which goes back to all.
  t.container().notifier(hotTrendingSectorProvider).set(TopTradersSector::banking);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("hot-clear-sector") != nullptr; }));
  // Only the arrival of data is awaited here. The sector's list may be empty, so its rows are not
  // checked.
  ASSERT_TRUE(t.pumpUntil([&] { return rows() != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("Banking"));
  ASSERT_TRUE(t.tap("hot-clear-sector"));
  EXPECT_EQ(t.container().read(hotTrendingSectorProvider), TopTradersSector::all);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("hot-clear-sector") == nullptr; }));
  // The row that led the first list serves as the sign that the unfiltered list has come back.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("hot-row-" + first) != nullptr; }, 20000));

  t.resize(900, 900);
  t.setDark(true);
  // The new width and theme can rebuild the rows, so the row is awaited again before it is
  // clicked.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("hot-row-" + first) != nullptr; }));
  t.settle();
  t.screenshot("hot_trending_900_dark");
  t.click(t.find("hot-row-" + first));
  EXPECT_TRUE(t.pumpUntil(
      [&] { return router().location() == StockDetailRoute{.symbol = first}.location(); }));
}

// The failure is first read from the provider and then looked for on the page, so the test follows
// whatever sentence the client produces and fixes no wording of its own.
TEST(HotTrendingStocksPageTest, AFailureShowsItsSentenceAndRetryKeepsItUntilTheOutcome) {
  test::UiTester t({.width = 420, .height = 800, .dark = true});
  t.mountPage(std::make_unique<HotTrendingStocksPage>(),
              {veltaroApiClientProvider.overrideWithValue(unreachableClient())});
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.container().read(hotTrendingRankingsProvider).errorValue() != nullptr; },
      20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Retry"); }));
  // Copied out of the provider's state, since the retry below may replace the error it belongs to.
  const std::string sentence =
      t.container().read(hotTrendingRankingsProvider).errorValue()->message;
  EXPECT_FALSE(sentence.empty());
  EXPECT_TRUE(t.hasText(sentence));
  EXPECT_FALSE(t.hasText("No data available"));  // a failure is not an empty list
  t.settle();
  t.screenshot("hot_trending_420_dark_error");
  ASSERT_TRUE(t.tap("Retry"));
  // A single pump draws the page just after the retry was pressed. The old sentence must still
  // stand there, and the loading text must not take its place.
  t.pump();
  EXPECT_TRUE(t.hasText(sentence));
  EXPECT_FALSE(t.hasText("Loading hot trending stocks..."));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.container().read(hotTrendingRankingsProvider).errorValue() != nullptr; },
      20000));
  EXPECT_TRUE(t.hasText(sentence));
}

// One long pass in which each step starts from the state the step before has left. The load
// counter tells the choices that ask the backend (period, quick scan, filters) from the one that
// does not (sort).
TEST(TrendingStocksPageTest, PeriodsQuickScansSortAndOpeningAStock) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  t.mountPage(std::make_unique<TrendingStocksPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  // The return type is spelled out so that the lambda hands back the notifier's current state
  // itself; without it each call would copy the whole state.
  auto state = [&]() -> const TrendingState& {
    return t.container().read(trendingNotifierProvider);
  };
  // Settled means that a response is there and neither a first load nor a reload is under way.
  // Checking the response alone would pass at once during a reload, on the old answer.
  auto settled = [&] {
    return t.pumpUntil(
        [&] { return state().response && !state().isLoading && !state().isReloading; }, 30000);
  };
  ASSERT_TRUE(settled());
  ASSERT_FALSE(state().response->stocks.empty());
  const std::size_t count = state().response->stocks.size();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP " + std::to_string(count)); }));
  for (const char* text : {"Trending Stocks", "1D", "2W", "3M", "All stocks", "Profitable",
                           "Activity", "CROWD PULSE"}) {
    EXPECT_TRUE(t.hasText(text)) << text;
  }
  t.settle();
  t.screenshot("trending_420_light");

  // A period asks again; the same period does not.
  const auto loads = t.container().notifier(trendingNotifierProvider).loadCount();
  ASSERT_TRUE(t.tap("1M"));
  ASSERT_TRUE(settled());
  // The "1M" segment asks for a window of 20 days, not 30.
  EXPECT_EQ(state().query.windowDays, 20);
  EXPECT_EQ(t.container().notifier(trendingNotifierProvider).loadCount(), loads + 1);
  ASSERT_TRUE(t.tap("1M"));
  t.pump();
  EXPECT_EQ(t.container().notifier(trendingNotifierProvider).loadCount(), loads + 1);

  // A quick scan replaces the filters; the chosen one again does nothing.
  ASSERT_TRUE(t.tap("Profitable"));
  ASSERT_TRUE(settled());
  ASSERT_EQ(state().query.filters.size(), 1u);
  EXPECT_EQ(state().query.filters[0].first, "epsMin");
  ASSERT_TRUE(t.tap("Profitable"));
  t.pump();
  EXPECT_EQ(t.container().notifier(trendingNotifierProvider).loadCount(), loads + 2);
  // A preset's filters leave the filter button plain; one more key marks it on its corner.
  EXPECT_EQ(t.find("trending-filter-dot"), nullptr);
  // Adding peMax to the scan's epsMin gives a set of two filters that is no longer the preset's
  // own, which is what brings out the dot.
  TrendingFilters more = state().query.filters;
  more.push_back({"peMax", 40});
  t.container().notifier(trendingNotifierProvider).setFilters(more);
  ASSERT_TRUE(settled());
  Gtk::Widget* dot = nullptr;
  // The search result is assigned inside the condition, so the widget that ended the wait is the
  // one measured below.
  ASSERT_TRUE(t.pumpUntil([&] { return (dot = t.find("trending-filter-dot")) != nullptr; }));
  Gtk::Widget* button = t.find("trending-filter");
  ASSERT_NE(button, nullptr);
  // The dot's top edge sits 3 px below the button's top edge, both measured from the window.
  EXPECT_EQ(test::topInWindow(t, dot), test::topInWindow(t, button) + 3);
  t.container().notifier(trendingNotifierProvider).setFilters({{"epsMin", 0.01}});
  ASSERT_TRUE(settled());
  // Taken after the filter changes have settled, because those load again. From here on the count
  // must stand still, which shows that sorting asks the backend for nothing.
  const auto loadsNow = t.container().notifier(trendingNotifierProvider).loadCount();

  // Away from the activity sort the sort button blends to its highlighted look over 200 ms;
  // between two other sorts its label cross-fades over 180 ms.
  auto sortButton = [&] { return test::lookFadeOf(t, "trending-sort"); };
  {
    // The manual clock lives only in this block, so the sheet opened afterwards does not wait for
    // a clock that nobody advances.
    test::ManualAnimations clock(t);
    ASSERT_NE(sortButton(), nullptr);
    ASSERT_EQ(sortButton()->share(), 0);
    t.container().notifier(trendingNotifierProvider).setSort(TrendingSort::change);
    t.pump();
    clock.advance(100);
    // 100 of the 200 ms should give a share of one half; the tolerance of 0.1 leaves room for the
    // frame on which the blend began.
    EXPECT_NEAR(sortButton()->share(), 0.5, 0.1);
    clock.advance(100);
    ASSERT_TRUE(t.pumpUntil([&] { return sortButton()->share() == 1; }, 3000));
    // Change and volume are both away from the activity sort, so the button keeps its full
    // highlight (share 1) and only the label inside that look moves. At 90 of its 180 ms it is
    // still animating, and after 90 more it is done.
    t.container().notifier(trendingNotifierProvider).setSort(TrendingSort::volume);
    t.pump();
    clock.advance(90);
    auto* label = test::lookInside(t, sortButton()->chosenLook());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->animating());
    EXPECT_EQ(sortButton()->share(), 1);
    clock.advance(90);
    EXPECT_TRUE(t.pumpUntil([&] { return !label->animating(); }, 3000));
  }

  // The sort sheet sorts on the device.
  ASSERT_TRUE(t.tap("trending-sort"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sort the list by"); }));
  ASSERT_TRUE(t.tap("Money traded"));
  ASSERT_TRUE(t.pumpUntil([&] { return state().sort == TrendingSort::turnover; }));
  EXPECT_EQ(t.container().notifier(trendingNotifierProvider).loadCount(), loadsNow);
  // The expected order comes from the state's own sorting, and its first symbol is the row looked
  // for from here on.
  const auto sorted = state().sortedStocks();
  ASSERT_FALSE(sorted.empty());
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.find("trending-row-" + sorted.front().symbol) != nullptr; }));

  t.resize(900, 1000);
  t.setDark(true);
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.find("trending-row-" + sorted.front().symbol) != nullptr; }));
  t.settle();
  t.screenshot("trending_900_dark");
  // A row opens the stock's sheet, and the sheet the stock's page.
  t.click(t.find("trending-row-" + sorted.front().symbol));
  const std::string open = "Open " + sorted.front().symbol + " details";
  // Both the sheet's heading and its button naming the symbol are awaited, so the sheet is known
  // to be that of the row clicked.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("WHY IT IS BUSY") && t.hasText(open); }));
  test::expectSheetOutline(t, true);
  ASSERT_TRUE(t.tap(open));
  EXPECT_TRUE(t.pumpUntil([&] {
    return router().location() == StockDetailRoute{.symbol = sorted.front().symbol}.location();
  }));
}

// With no earlier response to keep on screen, the failure takes the whole list's place. The card
// must carry the notifier's own message, and the text for a search without matches must stay away.
TEST(TrendingStocksPageTest, AFirstLoadFailureShowsTheErrorCard) {
  test::UiTester t({.width = 420, .height = 800, .dark = false});
  t.mountPage(std::make_unique<TrendingStocksPage>(),
              {veltaroApiClientProvider.overrideWithValue(unreachableClient())});
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.container().read(trendingNotifierProvider).error.has_value(); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Could not load trending stocks"); }));
  EXPECT_TRUE(t.hasText(*t.container().read(trendingNotifierProvider).error));
  EXPECT_FALSE(t.hasText("NO MATCHES"));
  t.settle();
  t.screenshot("trending_420_light_error");
}

}  // namespace
}  // namespace veltaro
