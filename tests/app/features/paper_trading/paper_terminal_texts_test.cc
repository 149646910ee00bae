/*
 * Pins the exact wording of paper-trading screen texts: leaderboard amounts, podium names, trade
 * tab figures and the refusal of a sell. Each test calls pure functions with fixed input and
 * compares whole strings, so spacing, signs and digit grouping are part of the result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/features/paper_trading/utils/paper_terminal_texts.h"

namespace veltaro {
namespace {

// Both texts round: -2500.5 gives 2,501 and 12.54 gives 12.5. A profit of zero or more puts a plus
// before the return; a loss adds nothing, so -3.24 shows just its own minus.
TEST(PaperTerminalTexts, LeaderboardAmountsAreWholeRupeesWithTheirSign) {
  struct Case {
    double profit, percentage;
    const char* amount;
    const char* ret;
  };
  const Case cases[] = {
      {1234567.4, 12.54, "+Rs. 12,34,567", "+12.5%"},
      {-2500.5, -3.24, "-Rs. 2,501", "-3.2%"},
      {0, 0, "+Rs. 0", "+0.0%"},
      // The return's sign follows the profit, not the percentage.
      {-10, 0.5, "-Rs. 10", "0.5%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(leaderboardAmount(c.profit), c.amount) << c.profit;
    EXPECT_EQ(leaderboardReturn(c.profit, c.percentage), c.ret) << c.profit;
  }
}

TEST(PaperTerminalTexts, PodiumNamesAndInitials) {
  EXPECT_EQ(podiumName("Bina Gurung"), "Bina Gurun...");      // 11 characters
  EXPECT_EQ(podiumName("Hari Thapa"), "Hari Thapa");          // exactly 10
  // Ten code points are kept: six of the first word, the space and three of the second, so vowel
  // signs count separately.
  EXPECT_EQ(podiumName("नेपाली व्यापारी हरि"), "नेपाली व्य...");  // characters, not bytes
  EXPECT_EQ(avatarInitial("bina"), "B");
  EXPECT_EQ(avatarInitial(""), "?");
  EXPECT_EQ(podiumPlaces(1), (std::vector<int>{1}));
  EXPECT_EQ(podiumPlaces(2), (std::vector<int>{2, 1}));
  EXPECT_EQ(podiumPlaces(7), (std::vector<int>{2, 1, 3}));
}

TEST(PaperTerminalTexts, TheTradeTabShowsTheLiveRowOfThePick) {
  StockModel picked;
  picked.symbol = "NABIL";
  picked.ltp = 630;
  picked.lowPrice = 624.3;
  picked.highPrice = 640.4;
  StockModel live = picked;
  live.ltp = 623.7;
  live.lowPrice = 620;
  live.change = -6.3;
  StockModel other;
  other.symbol = "NICA";
  const std::vector<StockModel> list = {other, live};

  // NICA stands first in the list, so the row has to be found by symbol, not by position.
  const TradeStockFigures shown = tradeStockFigures(liveStockFor(picked, &list));
  EXPECT_EQ(shown.ltp, "623.7");
  EXPECT_EQ(shown.range, "Low - High : Rs.620.0 - Rs.640.4");
  EXPECT_FALSE(shown.rising);
  // Not in the list, or no list yet: the pick as it was.
  const std::vector<StockModel> without = {other};
  EXPECT_EQ(tradeStockFigures(liveStockFor(picked, &without)).range,
            "Low - High : Rs.624.3 - Rs.640.4");
  EXPECT_EQ(tradeStockFigures(liveStockFor(picked, nullptr)).ltp, "630.0");
  EXPECT_EQ(tradeStockFigures(nullptr).range, "Low - High : Rs. - Rs.");
  // Day figures: no average shows a dash, no trade count no row.
  EXPECT_EQ(shown.day[4], (std::pair<std::string, std::string>{"Average Price", "-"}));
  EXPECT_EQ(shown.day.size(), 7u);
}

// The numbers are units held, free to sell and asked: 20 held less 6 free makes 14 reserved.
TEST(PaperTerminalTexts, ASellOfReservedUnitsSaysWhatIsHeldAndReserved) {
  EXPECT_EQ(reservedUnitsRefusal("KAUC", 20, 0, 20),
            "You hold 20 KAUC shares, 20 of them reserved by pending sells: 0 can be sold");
  EXPECT_EQ(reservedUnitsRefusal("KAUC", 20, 6, 10),
            "You hold 20 KAUC shares, 14 of them reserved by pending sells: 6 can be sold");
  EXPECT_EQ(reservedUnitsRefusal("KAUC", 20, 6, 6), std::nullopt);    // fits
  // Asking 30 of 20 is too many, but no pending sell causes it, so this function gives no text.
  EXPECT_EQ(reservedUnitsRefusal("KAUC", 20, 20, 30), std::nullopt);  // nothing reserved
}

}  // namespace
}  // namespace veltaro
