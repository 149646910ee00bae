// The broker activity page: it opens on BBC over one day, switching lists asks nothing, a new
// period reloads the stock's brokers, and a failure offers a retry. The lists slide as tabs
// that keep their places, and the share button follows the list shown.
#include "app/features/broker_tools/pages/broker_analysis_page.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/image.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/router/app_routes.h"
#include "app/core/ui/consumer.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/brokers/repositories/broker_analysis_repository.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/scanner_views/widgets/sliding_toggle_tabs.h"
#include "tests/app/features/broker_tools/pages/broker_tool_fakes.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Argument order matters: name, number, shares bought, shares sold. The last two share a type, so
// swapping them still compiles and turns a buyer into a seller.
BrokerStockEntry broker(std::string name, std::string number, std::int64_t buy, std::int64_t sell) {
  return test::brokerEntry(std::move(name), std::move(number), buy, sell);
}

// Stands in for the repository and calls `done` before the fetch returns, so a test must set
// `fail` and `longLists` before the action that triggers the request. The two null arguments only
// satisfy the base constructor, since the override touches neither.
class Analysis : public BrokerAnalysisRepository {
 public:
  Analysis() : BrokerAnalysisRepository(nullptr, nullptr) {}
  void fetchStockBrokerAnalysis(const std::string& symbol, AccDistTimeframe timeframe,
                                LifetimeToken,
                                std::function<void(BrokerAnalysisResponse)> done) override {
    // Recorded ahead of the failure branch, so a failed request counts in `asked` too.
    asked.push_back({symbol, timeframe});
    if (fail) {
      // The period key is fixed, which fits the one request made while `fail` is set: the 1 Month
      // pick in ListsPeriodsAndRetry.
      done(BrokerAnalysisResponse::failure(symbol, symbol, "1_month", "Network error: offline"));
      return;
    }
    BrokerAnalysisResponse a;
    // Broker 58 keeps 12,000 - 2,000 = 10,000 shares, and 10,000 / 12,000 is the 83% that the card
    // and the sheet are expected to show.
    a.topBuyStocks = {broker("Fifty Eight Securities Ltd.", "58", 12'000, 2'000)};
    a.topHoldingStocks = {broker("Holder Capital", "7", 9'000, 0)};
    // Left empty whatever `longLists` says, because several tests rely on "No sellers found" and
    // on the share button going away.
    a.topSellStocks = {};
    // With `longLists` at 30 the added numbers run from 10 to 39, clear of 58 and 7. Purchases
    // fall from 8,000 to 5,100 for buyers and from 6,000 to 3,100 for holders, so the fixed first
    // row stays the largest in both lists.
    for (int i = 0; i < longLists; ++i) {
      const std::string n = std::to_string(i + 10);
      a.topBuyStocks.push_back(broker("Buyer " + n, n, 8'000 - i * 100, 1'000));
      a.topHoldingStocks.push_back(broker("Holder " + n, n, 6'000 - i * 100, 0));
    }
    a.success = true;
    done(a);
  }
  // One entry per request, oldest first. Tests use its size to prove that an action did or did not
  // ask.
  std::vector<std::pair<std::string, AccDistTimeframe>> asked;
  bool fail = false;
  int longLists = 0;  // more buyers and holders, numbered from 10
};

TEST(BrokerAnalysisPage, ListsPeriodsAndRetry) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const std::string theme = dark ? "dark" : "light";
    test::UiTester t({.width = 900, .height = 900, .dark = dark});
    // Kept as the derived type so the test can still read `asked` and flip `fail` once the page is
    // using it. The override casts to the base pointer because that is the type the provider
    // holds.
    auto repo = std::make_shared<Analysis>();
    t.mountPage(std::make_unique<BrokerAnalysisPage>(),
                {brokerAnalysisRepositoryProvider.overrideWithValue(
                     std::shared_ptr<BrokerAnalysisRepository>(repo)),
                 test::fakeDateRanges()});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP BUYERS"); }));
    // Asserted, not just expected, because the next line indexes the first entry.
    ASSERT_EQ(repo->asked.size(), 1u);
    EXPECT_EQ(repo->asked[0], std::make_pair(std::string("BBC"), AccDistTimeframe::oneDay));
    EXPECT_TRUE(t.hasText("BBC"));
    EXPECT_TRUE(t.hasText("#58"));
    EXPECT_NE(t.find("activity-broker-58"), nullptr);  // opens that broker's stocks
    t.settle();
    t.screenshot("broker-activity-1280-" + theme);

    ASSERT_TRUE(t.tap("toggle:Top Holders"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP HOLDERS"); }));
    ASSERT_TRUE(t.tap("toggle:Top Sellers"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No sellers found"); }));
    // Still one after visiting holders and sellers; a fetch on each switch would have made it
    // three.
    EXPECT_EQ(repo->asked.size(), 1u);  // the three lists came in one answer

    ASSERT_TRUE(t.tap("broker-activity-timespan"));
    // The choice is looked for only after the picker has been tapped, so the test waits for it
    // before tapping it.
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("1 Week") != nullptr; }));
    ASSERT_TRUE(t.tap("1 Week"));
    ASSERT_TRUE(t.pumpUntil([&] { return repo->asked.size() == 2u; }));
    EXPECT_EQ(repo->asked[1].second, AccDistTimeframe::oneWeek);

    // Set before the new period is picked, since the fake decides between failure and success at
    // the moment it is asked.
    repo->fail = true;
    ASSERT_TRUE(t.tap("broker-activity-timespan"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("1 Month") != nullptr; }));
    ASSERT_TRUE(t.tap("1 Month"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No data available"); }));
    // Cleared before Retry is tapped, otherwise the second attempt would take the failure branch
    // again.
    repo->fail = false;
    ASSERT_TRUE(t.tap("Retry"));
    // Recovery shows as the empty sellers' list, not as buyers, because Top Sellers was the last
    // tab chosen and the period changes and the failure must not reset it.
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No sellers found"); }));
    // Retry has to repeat the month that failed, not fall back to the week that last succeeded.
    EXPECT_EQ(repo->asked.back().second, AccDistTimeframe::oneMonth);
    t.resize(900, 800);
    t.settle();
    t.screenshot("broker-activity-900-" + theme);
  }
}

// One-row pages that carry the period's dates; the week fails until `weekFails` is cleared.
class Ranges : public AccumulationDistributionRepository {
 public:
  Ranges() : AccumulationDistributionRepository(nullptr) {}
  // Answers before returning, like the other fake. The flag, the rows passed in and the token are
  // ignored; only the query's timeframe picks the answer.
  void fetchRows(bool, const AccDistQuery& query, std::vector<AccDistEntry>, LifetimeToken,
                 std::function<void(AccDistResponse)> done) override {
    // Failed reads are recorded as well, which is what lets the test below tell a repeated read
    // from a remembered one.
    asked.push_back(query);
    const std::string key(accDistTimeframeKey(query.timeframe));
    if (query.timeframe == AccDistTimeframe::oneWeek && weekFails) {
      done(AccDistResponse::failure(key, "Network error: offline"));
      return;
    }
    AccDistResponse r = AccDistResponse::empty(key);
    // A single day starts and ends on the same date, while every other period gets the longer
    // range. The two texts differ, so the test can tell which period's dates are on screen.
    r.dateRange = query.timeframe == AccDistTimeframe::oneDay ? "2026-12-17 to 2026-12-17"
                                                              : "2026-12-13 to 2026-12-17";
    done(r);
  }
  std::vector<AccDistQuery> asked;
  bool weekFails = true;
};

// The read count tells the story: 1 after opening on the day, 2 after the failed week, still 2 on
// returning to the day, and 3 when the week is picked again. A success is remembered for its
// period and a failure is not.
TEST(BrokerAnalysisPage, PeriodDatesUnderTheTitleAndAFailedReadTriedAgain) {
  test::UiTester t({.width = 900, .height = 900});
  auto ranges = std::make_shared<Ranges>();
  t.mountPage(std::make_unique<BrokerAnalysisPage>(),
              {brokerAnalysisRepositoryProvider.overrideWithValue(
                   std::shared_ptr<BrokerAnalysisRepository>(std::make_shared<Analysis>())),
               accumulationDistributionRepositoryProvider.overrideWithValue(
                   std::shared_ptr<AccumulationDistributionRepository>(ranges))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2026-12-17 to 2026-12-17"); }));
  ASSERT_EQ(ranges->asked.size(), 1u);
  // Only the date range is wanted from this read, so a page of one row is enough.
  EXPECT_EQ(ranges->asked[0].size, 1);
  // The ASSERT macros return from the enclosing function, which here is the lambda, so it must
  // return void. A failed pick is reported, but the test body carries on to its next line.
  auto pick = [&](const char* label) {
    ASSERT_TRUE(t.tap("broker-activity-timespan"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find(label) != nullptr; }));
    ASSERT_TRUE(t.tap(label));
  };
  pick("1 Week");  // its read fails: no dates, and no failure text either
  // The failure puts no text on the page to wait for, so the wait is on the request itself.
  // Settling afterwards gives a wrong date or error time to appear before its absence is checked.
  ASSERT_TRUE(t.pumpUntil([&] { return ranges->asked.size() == 2u; }));
  t.settle();
  EXPECT_FALSE(t.hasText("2026-12-13 to 2026-12-17"));
  // The day's dates must go too, or they would stand under a title that now speaks of the week.
  EXPECT_FALSE(t.hasText("2026-12-17 to 2026-12-17"));
  EXPECT_FALSE(t.hasText("Network error: offline"));
  pick("1 Day");  // read once per period
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2026-12-17 to 2026-12-17"); }));
  EXPECT_EQ(ranges->asked.size(), 2u);
  // Must change before the pick, because the fake reads the flag while answering.
  ranges->weekFails = false;
  pick("1 Week");  // the failed period is read again
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2026-12-13 to 2026-12-17"); }));
  EXPECT_EQ(ranges->asked.size(), 3u);
}

TEST(BrokerAnalysisPage, EntrySheetAndShare) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::UiTester t({.width = 900, .height = 900, .dark = dark});
    t.mountPage(std::make_unique<BrokerAnalysisPage>(),
                {brokerAnalysisRepositoryProvider.overrideWithValue(
                     std::shared_ptr<BrokerAnalysisRepository>(std::make_shared<Analysis>())),
                 test::fakeDateRanges()});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP BUYERS"); }));
    // The card: the other side, the verdict; a list of one row has no share hint.
    EXPECT_TRUE(t.hasText("Kept 83% of what it bought"));
    EXPECT_TRUE(t.hasText("Sold"));
    EXPECT_NE(t.find("Share"), nullptr);
    ASSERT_TRUE(t.tap("activity-broker-58"));
    // The heading joins the broker's number, its place in the list shown and the stock. Broker 58
    // is the first row of the buyers' list, hence "Buyer #1".
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("#58 · Buyer #1 · BBC"); }));
    EXPECT_TRUE(t.hasText("Kept 83% of what it bought. Bought and sold at about the same price."));
    EXPECT_TRUE(t.hasText("WHAT IS LEFT"));
    EXPECT_TRUE(t.hasText("Shares kept"));
    EXPECT_TRUE(t.hasText("Money put in"));
    t.settle();
    t.screenshot(std::string("broker-activity-sheet-1280-") + (dark ? "dark" : "light"));
    // Its button closes it and opens that broker's own stocks.
    ASSERT_TRUE(t.tap("See what broker #58 trades"));
    // `rfind` with position 0 matches only at the start, so this is a prefix test: the broker may
    // follow in the path or query without breaking it.
    EXPECT_TRUE(
        t.pumpUntil([] { return router().location().rfind("/broker-favourite-stocks", 0) == 0; }));
    // Checked after the route has changed, so a sheet left open above the new page would be
    // caught.
    EXPECT_FALSE(t.hasText("WHAT IS LEFT"));
  }
}

// The three lists are sliding tabs under the pickers. Moving between them builds neither the tabs
// nor a list again, each keeps its place, a price push leaves them be, and the share button
// shares the list shown (and goes while it is empty).
TEST(BrokerAnalysisPage, TabsKeepTheirPlaceAndTheShareFollows) {
  test::UiTester t({.width = 900, .height = 900});
  auto repo = std::make_shared<Analysis>();
  // Set before mounting, because the page asks for its lists when it opens and the fake builds
  // them during that call. The result is 31 buyers and 31 holders, enough to scroll.
  repo->longLists = 30;
  // Stays null until the overridden provider is built, so it can be used only after the read
  // further down.
  test::HandStocks* stocks = nullptr;
  auto owned = std::make_unique<BrokerAnalysisPage>();
  // Ownership moves into the tester on the next line. This plain pointer is for reading the page's
  // state and is good only while the page stays mounted.
  BrokerAnalysisPage* page = owned.get();
  t.mountPage(std::move(owned),
              {brokerAnalysisRepositoryProvider.overrideWithValue(
                   std::shared_ptr<BrokerAnalysisRepository>(repo)),
               test::fakeDateRanges(),
               stockProvider.overrideWith(test::hand(stocks, std::vector<StockModel>{}))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP BUYERS"); }));
  t.settle();
  // Each choice shows its icon and label.
  for (const char* choice : {"Top Buyers", "Top Holders", "Top Sellers"}) {
    SCOPED_TRACE(choice);
    Gtk::Widget* option = t.find(std::string("toggle:") + choice);
    ASSERT_NE(option, nullptr);
    // `is_ancestor` asks whether `w` lies inside `option`, so this finds images within this one
    // choice and not elsewhere on the page.
    EXPECT_FALSE(t.findAll([&](Gtk::Widget* w) {
                    return dynamic_cast<Gtk::Image*>(w) != nullptr && w->is_ancestor(*option);
                  }).empty());
    EXPECT_TRUE(t.hasText(choice));
  }
  // Gives null unless exactly one tabs view exists. A rebuild that leaves an old copy beside the
  // new one therefore fails the checks instead of picking one at random.
  auto tabsView = [&]() -> SlidingToggleTabsView* {
    auto all = t.findAll(
        [](Gtk::Widget* w) { return dynamic_cast<SlidingToggleTabsView*>(w) != nullptr; });
    return all.size() == 1 ? dynamic_cast<SlidingToggleTabsView*>(all.front()) : nullptr;
  };
  SlidingToggleTabsView* tabs = tabsView();
  ASSERT_NE(tabs, nullptr);
  // The build count belongs to the region directly around the tabs. Another widget placed between
  // the two makes this cast null and stops the test here.
  auto* tabsRegion = dynamic_cast<ui::Region*>(tabs->get_parent());
  ASSERT_NE(tabsRegion, nullptr);
  const int tabsBuilds = tabsRegion->buildCount();
  // Looked up by name on every call, so the later checks read the scroller on screen at that time
  // and not a remembered one.
  auto scroller = [&](int tab) {
    return dynamic_cast<Gtk::ScrolledWindow*>(t.find("sliding-tab-" + std::to_string(tab)));
  };
  ASSERT_NE(scroller(0), nullptr);
  // The buyers' list: the region that shows it and the widget it shows.
  auto listOf = [&](const char* row) -> std::pair<ui::Region*, Gtk::Widget*> {
    for (Gtk::Widget* w = t.find(row); w != nullptr; w = w->get_parent()) {
      if (auto* region = dynamic_cast<ui::Region*>(w))
        return {region, region->get_children().front()};
    }
    return {nullptr, nullptr};
  };
  const auto buyers = listOf("activity-broker-58");
  ASSERT_NE(buyers.first, nullptr);
  // Taken before any sliding, as the baseline for the check at the end.
  const int buyersBuilds = buyers.first->buildCount();
  auto buyersAdj = scroller(0)->get_vadjustment();
  // The furthest scroll position is `upper` minus the page size, and `set_value` clamps to it.
  // Without this room the 400 set next would be cut short and the final comparison would fail for
  // the wrong reason.
  ASSERT_GT(buyersAdj->get_upper() - buyersAdj->get_page_size(), 400);
  buyersAdj->set_value(400);
  t.settle();

  // A tap on a choice slides the same tabs there.
  auto slideTo = [&](const std::string& choice, int index) {
    ASSERT_TRUE(t.tap("toggle:" + choice));
    ASSERT_TRUE(t.pumpUntil([&] {
      SlidingToggleTabsView* now = tabsView();
      return now != nullptr && now->position() == index && page->view().tabIndex == index;
    }));
    t.settle();
    ASSERT_EQ(tabsView(), tabs);
  };
  int presented = 0;
  std::string shared;
  // Takes the place of the real presenter and keeps the shared text. It calls `finished` at once
  // so that the share is over and the next one can start. It captures locals by reference, which
  // is why the last line of the test puts in an empty function.
  BrandedShareScope::setPresenterForTesting([&](Gtk::Widget*, const std::string&,
                                                const std::string&, const std::string& text,
                                                std::function<void()> finished) {
    ++presented;
    shared = text;
    finished();
  });
  // Counts from the value before the click, so the helper can be used repeatedly and each click
  // has to present exactly once.
  auto share = [&] {
    ASSERT_NE(t.find("Share"), nullptr);
    const int before = presented;
    t.click(t.find("Share"));
    ASSERT_TRUE(t.pumpUntil([&] { return presented == before + 1; }, 10000));
  };
  share();
  // Only the start is compared: the text must open with the list's title and the stock, and the
  // rows after that are free to change.
  EXPECT_EQ(shared.rfind("Top Buyers · BBC", 0), 0u) << shared;

  slideTo("Top Holders", 1);
  share();
  EXPECT_EQ(shared.rfind("Top Holders · BBC", 0), 0u) << shared;
  // A different offset from the buyers' 400, so two lists sharing one scroll position would show
  // up at the end.
  scroller(1)->get_vadjustment()->set_value(200);

  // The sellers' list is empty: no share button.
  slideTo("Top Sellers", 2);
  EXPECT_TRUE(t.hasText("No sellers found"));
  EXPECT_EQ(t.find("Share"), nullptr);

  // A price push reaches nothing here.
  t.container().read(stockProvider);
  ASSERT_NE(stocks, nullptr);
  StockModel bbc;
  bbc.symbol = "BBC";
  bbc.ltp = 512;
  // Pushes a price for the very stock on the page, the case most likely to cause a needless
  // rebuild.
  stocks->show({bbc});
  t.settle();

  // Back where it began after visiting both other tabs and one price push. From here the same
  // widgets, the same build counts and both scroll offsets must be found again.
  slideTo("Top Buyers", 0);
  EXPECT_EQ(tabsView(), tabs);
  EXPECT_EQ(tabsRegion->buildCount(), tabsBuilds);
  EXPECT_EQ(listOf("activity-broker-58"), buyers);
  EXPECT_EQ(buyers.first->buildCount(), buyersBuilds);
  EXPECT_EQ(scroller(0)->get_vadjustment()->get_value(), 400);
  EXPECT_EQ(scroller(1)->get_vadjustment()->get_value(), 200);
  share();
  EXPECT_EQ(shared.rfind("Top Buyers · BBC", 0), 0u) << shared;
  BrandedShareScope::setPresenterForTesting({});
}

// Drives the page through the tool it hands to the desktop layout. The sections come in a fixed
// order used by index throughout: stock, list, timeframe.
TEST(BrokerAnalysisPage, DesktopHandOver) {
  test::UiTester t({.width = 900, .height = 900});
  auto repo = std::make_shared<Analysis>();
  auto owned = std::make_unique<BrokerAnalysisPage>();
  BrokerAnalysisPage* page = owned.get();
  t.mountPage(std::move(owned), {brokerAnalysisRepositoryProvider.overrideWithValue(
                                     std::shared_ptr<BrokerAnalysisRepository>(repo)),
                                 test::fakeDateRanges()});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP BUYERS"); }));
  // A copy of the page's state at this moment. Its callbacks still act on the page, but its rows
  // and texts do not follow, so later checks call `deskTool()` again.
  DeskBrokerFlowTool tool = page->deskTool();
  EXPECT_EQ(tool.title, "Broker Activity");
  EXPECT_EQ(tool.subject, BrokerRowSubject::broker);
  EXPECT_EQ(tool.flow, BrokerFlow::buy);
  ASSERT_EQ(tool.sections.size(), 3u);
  EXPECT_EQ(tool.sections[0].title, "Stock");
  EXPECT_EQ(tool.sections[0].pickedSymbol, "BBC");
  ASSERT_EQ(tool.sections[1].options.size(), 3u);
  EXPECT_EQ(tool.sections[1].options[0].label, "Top buyers");
  EXPECT_EQ(tool.sections[1].options[0].count, 1u);
  // The empty sellers' list keeps its option with a count of 0, so the index passed to `onSelect`
  // means the same list whatever the answer holds.
  EXPECT_EQ(tool.sections[1].options[2].count, 0u);
  EXPECT_EQ(tool.sections[2].title, "Timeframe");
  EXPECT_EQ(tool.resultsSummary, "1 buyers");
  EXPECT_EQ(tool.emptyTitle, "0 buyers");
  EXPECT_EQ(tool.periodLabel, "1 Day");
  ASSERT_EQ(tool.rows.size(), 1u);
  EXPECT_EQ(tool.rowActionLabel(tool.rows[0]), "Open broker 58");
  // An entry without a broker number has no page to open, so the label is absent rather than "Open
  // broker " with nothing after it.
  EXPECT_EQ(tool.rowActionLabel(BrokerStockEntry{}), std::nullopt);

  // The same period or stock asks nothing; another reloads that stock over the page's period.
  tool.sections[2].onTimeframe(AccDistTimeframe::oneDay);
  tool.sections[0].onPickStock("BBC");
  EXPECT_EQ(repo->asked.size(), 1u);
  tool.sections[2].onTimeframe(AccDistTimeframe::oneWeek);
  ASSERT_TRUE(t.pumpUntil([&] { return repo->asked.size() == 2u; }));
  EXPECT_EQ(repo->asked[1].second, AccDistTimeframe::oneWeek);
  // Changing the stock must keep the period: the week chosen just before has to come back with
  // NABIL, not the opening day.
  page->deskTool().sections[0].onPickStock("NABIL");
  ASSERT_TRUE(t.pumpUntil([&] {
    return !repo->asked.empty() &&
           repo->asked.back() == std::make_pair(std::string("NABIL"), AccDistTimeframe::oneWeek);
  }));
  // The request is recorded before its answer reaches the page, so the list is switched only once
  // loading has ended.
  ASSERT_TRUE(t.pumpUntil([&] { return !page->deskTool().isLoading; }));
  page->deskTool().sections[1].onSelect(2);
  // Fetched again because the earlier copy still describes the buyers' list.
  tool = page->deskTool();
  EXPECT_EQ(page->view().tabIndex, 2);
  EXPECT_EQ(tool.flow, BrokerFlow::sell);
  EXPECT_EQ(tool.resultsSummary, "0 sellers");
  t.settle();
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

// A tile of the entry sheet in a narrow window draws a long figure smaller instead of cutting it.
TEST(BrokerAnalysisPage, EntrySheetTileFiguresShrinkInsteadOfCutting) {
  // Reuses the parent's answer and changes only the buyers' amounts, by wrapping `done`. The
  // wrapper holds its own copy of `done`, so it stays valid however late it is called.
  class Dear : public Analysis {
   public:
    void fetchStockBrokerAnalysis(const std::string& symbol, AccDistTimeframe timeframe,
                                  LifetimeToken token,
                                  std::function<void(BrokerAnalysisResponse)> done) override {
      Analysis::fetchStockBrokerAnalysis(symbol, timeframe, token,
                                         [done](BrokerAnalysisResponse a) {
                                           for (BrokerStockEntry& e : a.topBuyStocks) {
                                             // Amount over quantity gives the average price. For
                                             // broker 58 that is 12,000 x 123,456.78 =
                                             // 1,481,481,360 bought and 246,913,560 sold, so both
                                             // sides average 123,456.78 and show the same long
                                             // figure.
                                             e.buyAmt = static_cast<double>(e.buyQty) * 123456.78;
                                             e.sellAmt = static_cast<double>(e.sellQty) * 123456.78;
                                           }
                                           done(a);
                                         });
    }
  };
  // The narrow width is the point of the test: in a wide window the figures could fit at full size
  // and the scale check below would fail.
  test::UiTester t({.width = 320, .height = 800});
  t.mountPage(std::make_unique<BrokerAnalysisPage>(),
              {brokerAnalysisRepositoryProvider.overrideWithValue(
                   std::shared_ptr<BrokerAnalysisRepository>(std::make_shared<Dear>())),
               test::fakeDateRanges()});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP BUYERS"); }));
  ASSERT_TRUE(t.tap("activity-broker-58"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("WHAT IS LEFT"); }));
  t.settle();
  const std::string avg = "Rs 123,456.78";
  std::vector<DeskFitText*> figures;
  for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
         auto* fit = dynamic_cast<DeskFitText*>(w);
         // Unmapped widgets are skipped, so a hidden copy of the figure cannot upset the count of
         // two.
         return fit != nullptr && fit->text() == avg && fit->get_mapped();
       })) {
    figures.push_back(dynamic_cast<DeskFitText*>(w));
  }
  ASSERT_EQ(figures.size(), 2u);  // the average price of the buying and of the selling
  for (DeskFitText* f : figures) {
    // Below 1 proves that the figure had to shrink; the lower bound keeps it from shrinking to
    // half size or less.
    EXPECT_LT(f->lastScale(), 1.0);
    EXPECT_GT(f->lastScale(), 0.5);
  }
}

}  // namespace
}  // namespace veltaro
