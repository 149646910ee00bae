// The dividend leaderboard's choices and texts.

#include "app/features/stock_detail/models/dividend_leaderboard_view.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// Yield and total differ, so a swapped figure shows in the tests below.
DividendLeaderboardEntry entry() {
  DividendLeaderboardEntry e;
  e.symbol = "NABIL";
  e.companyName = "Nabil Bank";
  e.totalDividendPct = 30;
  e.dividendYield = 4.256;
  e.bonusPct = 10;
  e.cashPct = 20;
  e.fiscalYearAd = "2024/2025";
  e.fiscalYearBs = "2081/2082";
  return e;
}

// The list starts with the last finished fiscal year: for March or June 2026 that is 2024/2025,
// and from July 2025/2026.
TEST(DividendLeaderboardView, FiscalYearsTurnInJuly) {
  EXPECT_EQ(FiscalYearOptions::recentYears(2026, 3),
            (std::vector<std::string>{"2024/2025", "2023/2024", "2022/2023", "2021/2022"}));
  EXPECT_EQ(FiscalYearOptions::recentYears(2026, 7).front(), "2025/2026");
  EXPECT_EQ(FiscalYearOptions::recentYears(2026, 6).front(), "2024/2025");
}

TEST(DividendLeaderboardView, TheSortSwapsTheFiguresTitlesAndCaption) {
  const auto e = entry();
  // The figure sorted by comes first and the other one second, in the values as in the column
  // titles.
  EXPECT_EQ(dividendPrimary(e, "total"), 30);
  EXPECT_EQ(dividendPrimary(e, "yield"), 4.256);
  EXPECT_EQ(dividendSecondary(e, "yield"), 30);
  EXPECT_EQ(dividendColumnTitles("yield"),
            (std::vector<std::string>{"#", "Symbol", "Yield %", "LTP", "Total %"}));
  // An unknown sort name falls back to the layout for the total.
  EXPECT_EQ(dividendColumnTitles("anything")[2], "Total %");

  // A blank fiscal year shows as a dash, and 4.256 is rounded to 4.26%.
  const auto strip = dividendLeaderStrip({e}, "", "yield");
  EXPECT_EQ(strip.fiscalYear, "Fiscal Year —");
  EXPECT_EQ(strip.metric, "4.26%");
  EXPECT_EQ(strip.caption, "top yield");
  EXPECT_EQ(strip.companyName, "Nabil Bank");
  // With no entries the strip is still filled, with a dash for the symbol and no company name.
  const auto none = dividendLeaderStrip({}, "2081/82", "total");
  EXPECT_EQ(none.symbol, "—");
  EXPECT_EQ(none.fiscalYear, "Fiscal Year 2081/82");
  EXPECT_FALSE(none.companyName);
}

TEST(DividendLeaderboardView, BookClosureChipOnlyWithADate) {
  auto e = entry();
  EXPECT_EQ(dividendDetailChips(e), (std::vector<std::string>{"Bonus: 10.00%", "Cash: 20.00%",
                                                              "FY: 2024/2025 (2081/2082)"}));
  // An empty date counts as no date, so the three basic chips remain.
  e.bookClosureDateAd = "";
  EXPECT_EQ(dividendDetailChips(e).size(), 3u);
  e.bookClosureDateAd = "2025-01-05";
  EXPECT_EQ(dividendDetailChips(e).back(), "Book closure: 2025-01-05");
}

}  // namespace
}  // namespace veltaro
