// The dividend leaderboard page over a dividend service the test answers.

#include "app/features/market_lists/pages/dividend_leaderboard_page.h"

#include <gtest/gtest.h>

#include "app/features/stock_detail/models/dividend_leaderboard_view.h"
#include "app/features/stock_detail/repositories/dividend_service.h"
#include "tests/support/ui/animated_look.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Both overrides call done before they return, so a request never stays pending and the lifetime
// token can go unused. The base gets a null pointer because neither override uses anything from
// it.
class FakeDividends : public DividendService {
 public:
  FakeDividends() : DividendService(nullptr) {}
  void getRecentDividends(const std::string&, int, LifetimeToken,
                          std::function<void(Outcome<std::vector<DividendEntry>>)> done) override {
    // One entry is repeated, so every history row reads the same total and the test can count rows
    // by counting the text "12.50%".
    DividendEntry d;
    d.fiscalYearAd = "2023/2024";
    d.bonusPct = 5;
    d.cashPct = 7.5;
    d.totalDividendPct = 12.5;
    std::vector<DividendEntry> list(7, d);  // more than five: five rows show
    done(Outcome<std::vector<DividendEntry>>::success(std::move(list)));
  }
  void getLeaderboard(const std::string& sort, const std::optional<std::string>& year,
                      LifetimeToken,
                      std::function<void(Outcome<DividendLeaderboardResult>)> done) override {
    // Recorded before the answer is given, so the list holds the sorts in the order they were
    // asked for.
    sorts.push_back(sort);
    DividendLeaderboardResult r;
    r.sort = sort;
    // A request without a year answers for 2081/82, the text both tests wait for; a request with a
    // year gets that year back.
    r.fiscalYear = year.value_or("2081/82");
    for (const char* symbol : {"NABIL", "UPPER"}) {
      DividendLeaderboardEntry e;
      e.symbol = symbol;
      e.companyName = std::string(symbol) + " Limited";
      // The two measures rank the stocks in opposite ways: NABIL leads on total (30 against 20)
      // and UPPER on yield (6 against 3). The summary line therefore changes with the sort.
      e.totalDividendPct = symbol[0] == 'N' ? 30 : 20;
      e.dividendYield = symbol[0] == 'N' ? 3 : 6;
      e.currentPrice = 500;
      r.entries.push_back(e);
    }
    // The loop builds the entries in total order, so only the yield answer has to be turned round.
    if (sort == "yield") std::swap(r.entries[0], r.entries[1]);
    done(Outcome<DividendLeaderboardResult>::success(std::move(r)));
  }
  std::vector<std::string> sorts;
};

TEST(DividendLeaderboardPageTest, SortSwapsColumnsAndACardOpensItsHistory) {
  auto service = std::make_shared<FakeDividends>();
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  // The provider holds the base type, hence the conversion. The test keeps its own pointer to read
  // the recorded sorts afterwards.
  t.mountPage(
      std::make_unique<DividendLeaderboardPage>(),
      {dividendServiceProvider.overrideWithValue(std::shared_ptr<DividendService>(service))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Fiscal Year 2081/82"); }));
  EXPECT_TRUE(t.hasText("30.00% top total"));
  ASSERT_TRUE(t.tap("NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Recent history"); }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("B 5.00%"); }));
  const auto texts = t.texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "12.50%"), 5);
  t.screenshot("dividend_leaderboard_420_dark");

  ASSERT_TRUE(t.tap("sort-yield"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("6.00% top yield"); }));
  EXPECT_FALSE(t.hasText("Recent history"));  // choosing a sort closes the card
  // Opening the card asked for no leaderboard: the first load gives "total" and the tap on the
  // sort gives "yield".
  EXPECT_EQ(service->sorts, (std::vector<std::string>{"total", "yield"}));
}

// An opened card grows to its details over 180 ms, and a chosen year's chip moves to its chosen
// look over 180 ms, both on the animation clock the test advances.
TEST(DividendLeaderboardPageTest, CardsGrowOpenAndYearChipsMoveToTheirLook) {
  auto service = std::make_shared<FakeDividends>();
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  test::ManualAnimations time(t);
  t.mountPage(
      std::make_unique<DividendLeaderboardPage>(),
      {dividendServiceProvider.overrideWithValue(std::shared_ptr<DividendService>(service))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Fiscal Year 2081/82"); }));
  // Runs out anything still moving after the first load, so the closed height is measured at rest.
  time.advance(1000);
  const int closed = t.find("dividend-card-NABIL")->get_allocated_height();
  ASSERT_TRUE(t.tap("NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Recent history"); }));
  time.advance(0);
  // 90 ms is half of the 180 ms growth. The 200 ms that follow are more than the 90 left, so the
  // last height is the final one. The card is found by name for each measurement, so no pointer
  // has to outlive a rebuild.
  time.advance(90);
  const int halfway = t.find("dividend-card-NABIL")->get_allocated_height();
  time.advance(200);
  const int open = t.find("dividend-card-NABIL")->get_allocated_height();
  EXPECT_GT(halfway, closed);
  EXPECT_LT(halfway, open);

  const std::string year = "FY " + FiscalYearOptions::recentYears().front();
  // The share runs from 0 (plain look) to 1 (chosen look). The resting values are compared
  // exactly, while the middle is only bounded, so the test does not depend on the easing curve.
  EXPECT_DOUBLE_EQ(test::chosenShareOf(t, year), 0);
  ASSERT_TRUE(t.tap(year));
  ASSERT_TRUE(t.pumpUntil([&] { return test::chosenShareOf(t, year) >= 0; }));
  time.advance(0);
  time.advance(90);
  const double share = test::chosenShareOf(t, year);
  EXPECT_GT(share, 0);
  EXPECT_LT(share, 1);
  time.advance(200);
  EXPECT_DOUBLE_EQ(test::chosenShareOf(t, year), 1);
  // The years are a single choice: choosing one takes the chosen look away from "Latest".
  EXPECT_DOUBLE_EQ(test::chosenShareOf(t, "Latest"), 0);
}

}  // namespace
}  // namespace veltaro
