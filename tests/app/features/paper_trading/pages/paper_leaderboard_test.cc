// The leaderboard page over a fixed board: the podium of the first three, ranked rows from the
// fourth, the signed-in account's highlight and the end of the list.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/features/paper_trading/pages/paper_trading_pages.h"
#include "tests/app/features/paper_trading/pages/paper_ui_fixture.h"

namespace veltaro {
namespace {

// A store whose board is `entries`, in one page.
class FixedBoard : public PaperTradingRepository {
 public:
  using PaperTradingRepository::PaperTradingRepository;
  std::vector<LeaderboardEntry> entries;
  bool failing = false;
  void getLeaderboard(std::optional<DocumentSnapshot> startAfter,
                      std::function<void(LeaderboardPage)> done) override {
    LeaderboardPage page;
    if (failing) {
      page.failure = std::make_exception_ptr(std::runtime_error("[unavailable] offline"));
    } else if (!startAfter) {
      page.entries = entries;
    }
    postToMainLoop([done, page] { done(page); });
  }
};

LeaderboardEntry entry(const std::string& id, const std::string& name, double profit) {
  LeaderboardEntry e;
  e.userId = id;
  e.displayName = name;
  e.totalProfit = profit;
  e.profitPercentage = profit / 1000;
  e.totalTrades = 3;
  return e;
}

int leftOf(test::UiTester& t, const std::string& name) {
  Gtk::Widget* w = t.find(name);
  if (w == nullptr) return -1;
  int x = 0, y = 0;
  w->translate_coordinates(t.window(), 0, 0, x, y);
  return x;
}

TEST(PaperLeaderboard, PodiumRowsAndTheSignedInAccount) {
  struct Case {
    std::size_t entries;
    int mine;                 // the signed-in account's place, 0: not on the board
    std::vector<int> podium;  // places shown, left to right
    std::vector<std::string> rows;
    bool end;
  };
  const Case cases[] = {
      {1, 1, {1}, {}, false},
      {2, 0, {2, 1}, {}, false},
      {3, 2, {2, 1, 3}, {}, false},
      {5, 5, {2, 1, 3}, {"#4", "#5"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    test::TempDir dir;
    test::CloudEnv cloud{dir.path()};
    auto user = cloud.signUp("gita@example.com");
    ASSERT_TRUE(user.ok());
    auto board = std::make_shared<FixedBoard>(cloud.services);
    for (std::size_t i = 0; i < c.entries; ++i) {
      const bool mine = static_cast<int>(i) + 1 == c.mine;
      board->entries.push_back(entry(mine ? user.value().uid : "u" + std::to_string(i),
                                     i == 0 ? "Ananya Shrestha" : "Trader " + std::to_string(i),
                                     10000.0 - 3000.0 * static_cast<double>(i)));
    }
    test::UiTester t({.width = 420, .height = 900, .dark = false});
    t.mountPage(std::make_unique<PaperLeaderboardPage>(), test::paperOverrides(cloud, board));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top Traders"); }));
    t.settle();
    // The first place's long name is cut on the podium.
    EXPECT_TRUE(t.hasText("Ananya Shr..."));
    int previous = -1;
    for (int place : c.podium) {
      const int x = leftOf(t, "podium-" + std::to_string(place));
      EXPECT_GT(x, previous) << place;
      previous = x;
    }
    for (int place = 1; place <= 3; ++place) {
      const bool shown = std::find(c.podium.begin(), c.podium.end(), place) != c.podium.end();
      EXPECT_EQ(t.find("podium-" + std::to_string(place)) != nullptr, shown) << place;
    }
    const auto rows = t.findAll([](Gtk::Widget* w) { return w->get_name() == "leaderboard-row"; });
    EXPECT_EQ(rows.size(), c.rows.size());
    for (const std::string& rank : c.rows) EXPECT_TRUE(t.hasText(rank)) << rank;
    // The badge marks the account's own row; on the podium its ring does.
    EXPECT_EQ(t.hasText("YOU"), c.mine > 3);
    EXPECT_EQ(t.hasText("You've reached the end"), c.end);
    EXPECT_FALSE(t.hasText("No rankings yet"));
    if (c.entries == 5) {
      EXPECT_TRUE(t.hasText("-Rs. 2,000"));  // the fifth: 10,000 less 4 x 3,000
      EXPECT_TRUE(t.hasText("+Rs. 10,000"));
      t.screenshot("paper-leaderboard-podium-light");
    }
  }
}

// An empty board asks for a first trade only of someone who has none: a trader whose orders
// all wait for settlement is told when they will count.
TEST(PaperLeaderboard, AnEmptyBoardNeverAsksATraderForAFirstTrade) {
  for (bool traded : {false, true}) {
    SCOPED_TRACE(traded);
    test::TempDir dir;
    test::CloudEnv cloud{dir.path()};
    ASSERT_TRUE(cloud.signUp("gita@example.com").ok());
    auto board = std::make_shared<FixedBoard>(cloud.services);
    test::UiTester t({.width = 420, .height = 900, .dark = false});
    test::PaperClockOnTester paperClock(t);
    std::optional<Portfolio> portfolio;
    board->createPaperPortfolio(100000, [&](Outcome<Portfolio> p) { portfolio = p.value(); });
    ASSERT_TRUE(t.pumpUntil([&] { return portfolio.has_value(); }));
    if (traded) {
      bool placed = false;
      board->createBuySettlement({.portfolioId = portfolio->id,
                                  .symbol = "NABIL",
                                  .stockName = "Nabil Bank Limited",
                                  .units = 10,
                                  .price = 500,
                                  .virtualBalance = 100000},
                                 [&](Outcome<PendingSettlement> s) { placed = s.ok(); });
      ASSERT_TRUE(t.pumpUntil([&] { return placed; }));
    }
    t.mountPage(std::make_unique<PaperLeaderboardPage>(), test::paperOverrides(cloud, board));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No rankings yet"); }));
    t.settle();
    EXPECT_EQ(t.hasText("Be the first to make a trade and appear on the leaderboard!"), !traded);
    EXPECT_EQ(t.hasText("Your trades join the leaderboard once they settle (T+2)."), traded);
  }
}

// A board that cannot be read is an error with a Retry, not an empty board asking for a first
// trade.
TEST(PaperLeaderboard, AFailedReadIsNoEmptyBoard) {
  test::TempDir dir;
  test::CloudEnv cloud{dir.path()};
  ASSERT_TRUE(cloud.signUp("gita@example.com").ok());
  auto board = std::make_shared<FixedBoard>(cloud.services);
  board->entries = {entry("u1", "Hari", 500)};
  board->failing = true;
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  t.mountPage(std::make_unique<PaperLeaderboardPage>(), test::paperOverrides(cloud, board));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Failed to load leaderboard"); }));
  EXPECT_FALSE(t.hasText("No rankings yet"));
  board->failing = false;
  ASSERT_TRUE(t.tap("leaderboard-retry"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("podium-1") != nullptr; }));
}

}  // namespace
}  // namespace veltaro
