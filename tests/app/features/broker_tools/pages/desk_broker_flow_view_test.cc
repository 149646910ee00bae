// The desktop broker flow tool in its two faces at 1280 px: Broker Activity inspects the first
// broker, a side switch flips the columns and the empty side says so, "Open broker" opens the
// broker's focus; Broker Focus opens on the route's broker, the picker filters and picks another
// broker, and a stock row's inspector is the stock's quick view.

#include <gtest/gtest.h>

#include <gtkmm/scrolledwindow.h>

#include "app/core/router/app_routes.h"
#include "app/features/broker_tools/pages/broker_analysis_page.h"
#include "app/features/broker_tools/pages/broker_favourite_stocks_page.h"
#include "app/features/brokers/repositories/stock_broker_repository.h"
#include "tests/app/features/broker_tools/pages/broker_tool_fakes.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Drives the broker activity and broker focus pages through a UI tester, with a fake repository
// that answers from fixed lists before the fetch returns. The activity tests use its per-stock
// lists, switch between the sides and follow the button that routes to a broker. The focus test
// uses its per-broker lists and checks the recorded ids to see which broker was requested. The
// pages find the fake through provider overrides given at mounting, and the tests wait for a text
// or widget to appear before acting on it.
BrokerStockEntry broker(std::string name, std::string number, std::int64_t buy, std::int64_t sell) {
  BrokerStockEntry e = test::brokerEntry(std::move(name), std::move(number), buy, sell);
  e.avgRate = 600;
  return e;
}

class Lists : public BrokerAnalysisRepository {
 public:
  // Both base dependencies are null, so a fetch that the tests reach has to be overridden here.
  Lists() : BrokerAnalysisRepository(nullptr, nullptr) {}
  void fetchStockBrokerAnalysis(const std::string&, AccDistTimeframe, LifetimeToken,
                                std::function<void(BrokerAnalysisResponse)> done) override {
    BrokerAnalysisResponse a;
    // Broker 58 keeps 12,000 - 2,000 = 10,000 shares, the "+10,000" looked for below. The two
    // buyers bought 16,000 together, so 12,000 and 4,000 match the expected 75% and 25%.
    a.topBuyStocks = {broker("Fifty Eight Securities Ltd.", "58", 12'000, 2'000),
                      broker("Twenty One Capital", "21", 4'000, 4'000)};
    // The holder is in neither buyer row, so switching to this side drops whichever buyer was
    // picked. No sell list is filled, which gives the "0 sellers" case.
    a.topHoldingStocks = {broker("Holder Capital", "7", 9'000, 0)};
    a.success = true;
    done(a);
  }
  void fetchBrokerAnalysis(const std::string& brokerId, const std::string&, AccDistTimeframe,
                           LifetimeToken,
                           std::function<void(BrokerAnalysisResponse)> done) override {
    // Recorded before answering, so the first and last entries tell which broker a page asked for
    // on opening and after a pick.
    asked.push_back(brokerId);
    BrokerAnalysisResponse a;
    // NABIL and HDL are net bought (2,000 and 500) and UPPER is net sold (4,000), so a stock's row
    // shows which side is on display.
    a.setLists(buildBrokerStockLists({test::brokerRow("NABIL", brokerId, 3'000, 1'000),
                                      test::brokerRow("HDL", brokerId, 500, 0)},
                                     {test::brokerRow("UPPER", brokerId, 0, 4'000)}));
    a.success = true;
    done(a);
  }
  std::vector<std::string> asked;
};

std::vector<Override> overrides(const std::shared_ptr<Lists>& repo) {
  // The cast to the base pointer matches the provider's type, while the test keeps its own pointer
  // to the same object and can read the recorded ids.
  return {brokerAnalysisRepositoryProvider.overrideWithValue(
              std::shared_ptr<BrokerAnalysisRepository>(repo)),
          test::fakeBrokerNames(), test::fakeBrokerHouses(), test::fakeBrokerSectors(),
          test::fakeDateRanges()};
}

TEST(DeskBrokerFlowViewTest, BrokerActivitySidesAndTheBrokersPage) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::UiTester t({.width = 1280, .height = 900, .dark = dark});
    auto repo = std::make_shared<Lists>();
    t.mountPage(std::make_unique<BrokerAnalysisPage>(), overrides(repo));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 buyers"); }));
    for (const char* v : {"Broker Activity", "Shares", "Kept", "Of buying", "Avg price", "Sold",
                          "+10,000", "75%", "25%", "Open broker 58", "What is left", "Share"}) {
      EXPECT_TRUE(t.hasText(v)) << v;
    }
    // The row's widget name joins number and name with a bar, so a change to either in the fake
    // must be repeated here.
    EXPECT_TRUE(t.find("broker-activity-58|Fifty Eight Securities Ltd.") != nullptr);
    // Picks the second row because the first is inspected by default; only a different broker can
    // show later that the pick was kept.
    ASSERT_TRUE(t.tap("Twenty One Capital"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open broker 21"); }));
    t.settle();
    t.screenshot(std::string("desk_broker_activity_1280_") + (dark ? "dark" : "light"));

    ASSERT_TRUE(t.tap("Top holders"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 holders"); }));
    for (const char* v : {"Kept worth", "Of holding", "Bought"}) EXPECT_TRUE(t.hasText(v)) << v;
    EXPECT_TRUE(t.hasText("Open broker 7"));  // the picked row left: the first takes its place
    ASSERT_TRUE(t.tap("Top sellers"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("0 sellers"); }));
    EXPECT_TRUE(t.hasText("Nothing selected"));
    // Back on the buyers the picked broker is listed again: it stays picked.
    ASSERT_TRUE(t.tap("Top buyers"));
    // Broker 21 rather than 58 proves that the pick outlived two sides that don't list it: holders
    // showed their first row and sellers showed nothing.
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open broker 21"); }));
    ASSERT_TRUE(t.tap("Open broker 21"));
    EXPECT_TRUE(t.pumpUntil([] {
      // rfind with position 0 is a prefix test, so whatever follows the path in the location
      // doesn't matter.
      return router().location().rfind(std::string(BrokerFavouriteStocksRoute::kPath), 0) == 0;
    }));
    if (!dark) break;
  }
}

// Below 1180 px the tool has no inspector pane: a tap opens the row's sheet, which shows the
// trades and the action under the heading, not the heading alone.
TEST(DeskBrokerFlowViewTest, NarrowToolOpensASheetThatShowsItsBody) {
  test::UiTester t({.width = 1000, .height = 800});
  auto repo = std::make_shared<Lists>();
  t.mountPage(std::make_unique<BrokerAnalysisPage>(), overrides(repo));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 buyers"); }));
  EXPECT_FALSE(t.hasText("Open broker 58"));  // no inspector at this width
  ASSERT_TRUE(t.tap("Twenty One Capital"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open broker 21"); }));
  // Layout has to come to rest first, since the positions measured below are compared in pixels.
  t.settle();
  Gtk::Widget* action = t.findShown("Open broker 21");
  ASSERT_NE(action, nullptr);
  Gtk::Widget* scroller = action->get_parent();
  // Climbs from the button to the nearest scrolled window around it; running out of parents ends
  // the loop with null, which the next assertion reports.
  while (scroller != nullptr && dynamic_cast<Gtk::ScrolledWindow*>(scroller) == nullptr) {
    scroller = scroller->get_parent();
  }
  ASSERT_NE(scroller, nullptr);
  int x = 0, y = 0;
  // Gives the button's top left corner in the scroller's coordinates; the call returns false when
  // the two widgets share no toplevel.
  ASSERT_TRUE(action->translate_coordinates(*scroller, 0, 0, x, y));
  // The button's bottom edge must lie inside the visible height: a 40 px button at y = 300 needs a
  // scroller at least 340 px high. Finding the text alone would also succeed for a button below
  // the fold.
  EXPECT_LE(y + action->get_allocated_height(), scroller->get_allocated_height());
  t.screenshot("desk_broker_activity_sheet_1000");
  ASSERT_TRUE(t.tap("Open broker 21"));
  EXPECT_TRUE(t.pumpUntil([] {
    return router().location().rfind(std::string(BrokerFavouriteStocksRoute::kPath), 0) == 0;
  }));
}

TEST(DeskBrokerFlowViewTest, BrokerFocusPicksABroker) {
  test::UiTester t({.width = 1280, .height = 900});
  auto repo = std::make_shared<Lists>();
  t.mountPage(std::make_unique<BrokerFavouriteStocksPage>(std::string("21")), overrides(repo));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 stocks · Twenty One Capital"); }));
  // The first request must already carry the route's broker, not a default that is replaced later.
  EXPECT_EQ(repo->asked.front(), "21");
  EXPECT_TRUE(t.find("broker-focus-NABIL") != nullptr);
  EXPECT_TRUE(t.hasText("Top buy"));
  ASSERT_TRUE(t.enter("desk-broker-search", "  zz "));
  // The message quotes the input with its spaces, so the typed text is shown untrimmed.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No match for \"  zz \""); }));
  ASSERT_TRUE(t.enter("desk-broker-search", "5"));
  // "5" occurs in 58 but not in 21. Waiting for 21 to go ensures the filter has been applied
  // before a broker is tapped.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-broker-21") == nullptr; }));
  ASSERT_TRUE(t.tap("desk-broker-58"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 stocks · Fifty Eight Securities"); }));
  // The last id shows that the pick caused a new request, not just a new heading.
  EXPECT_EQ(repo->asked.back(), "58");
  t.settle();
  t.screenshot("desk_broker_focus_1280_dark");
  ASSERT_TRUE(t.tap("Top sell"));
  // UPPER is only in the sell list, so its row appearing means the side has really changed.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("broker-focus-UPPER") != nullptr; }));
}

}  // namespace
}  // namespace veltaro
