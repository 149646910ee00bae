// The rows of the phone top lists and the highest dividends.

#include "app/features/market_lists/models/market_list_rows.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// A dividend of nullopt stands for a figure that is missing, as distinct from 0.
StockModel stock(const std::string& symbol, std::optional<double> dividend, double ltp = 100) {
  StockModel s;
  s.symbol = symbol;
  s.dividendPercent = dividend;
  s.ltp = ltp;
  return s;
}

TEST(MarketListRows, QuantityAndTurnoverUnitsFollowTheExactValue) {
  struct Case {
    std::int64_t q;
    const char* text;
  };
  // The unit is chosen before rounding, so 99,999 stays in K and prints "100.00K". Unlike the
  // hot-and-trending volumes, no space precedes the unit.
  for (const Case& c : {Case{12345678, "1.23Cr"}, Case{10000000, "1.00Cr"},
                        Case{9999999, "100.00L"}, Case{150000, "1.50L"}, Case{99999, "100.00K"},
                        Case{1000, "1.00K"}, Case{999, "999"}, Case{0, "0"}}) {
    EXPECT_EQ(topListQuantity(c.q), c.text) << c.q;
  }
  EXPECT_EQ(topListTurnover(12345678.9), "1.23Cr");
  // 999.6 lies below 1,000 and so gets no unit; only then is it rounded to a whole number, which
  // gives "1000" rather than "1.00K".
  EXPECT_EQ(topListTurnover(999.6), "1000");
  EXPECT_EQ(topListTurnover(0), "0");
  // The table reads the units back when it sorts.
  EXPECT_GT(numericSortKey(topListQuantity(150000)), numericSortKey(topListQuantity(99990)));
  // The sort key has to weigh the unit: by their bare figures 1.23Cr would sort below 1.50L.
  EXPECT_GT(numericSortKey(topListQuantity(12345678)), numericSortKey(topListQuantity(150000)));
}

TEST(MarketListRows, RowsCarryTheirFirstPlaceAndUnsignedChanges) {
  StockModel s = stock("NABIL", std::nullopt, 1234.5);
  s.change = -12.345;
  s.changePercent = -1.005;
  s.totalTradeQuantity = 150000;
  s.totalTradeValue = 2.5e7;
  // The place is the zero-based index plus one. -1.005 ends as "-1.00%" because the nearest double
  // lies just short of the half, while the one for -12.345 lies just past it and gives "-12.35".
  EXPECT_EQ(topListRow(TopListKind::losers, 0, s),
            (TableRow{"1", "NABIL", "-12.35", "-1.00%", "1234.50"}));
  EXPECT_EQ(topListRow(TopListKind::volume, 4, s),
            (TableRow{"5", "NABIL", "1.50L", "1234.50", "-1.00%"}));
  EXPECT_EQ(topListRow(TopListKind::turnover, 0, s)[2], "2.50Cr");
  s.change = 1.5;
  s.changePercent = 2;
  EXPECT_EQ(topListRow(TopListKind::gainers, 0, s)[2], "1.50");  // no "+"

  EXPECT_EQ(topListSpec(TopListKind::losers).initialSortOrder, TableSortOrder::ascending);
  EXPECT_EQ(topListSpec(TopListKind::turnover).headers[2], "TURNOVER");
  EXPECT_EQ(topListEmptyText(TopListKind::volume, "All"), "No volume data available");
  EXPECT_EQ(topListEmptyText(TopListKind::gainers, "Hydro Power"),
            "No top gainers data available for Hydro Power");
  EXPECT_EQ(topListPickerValue({"All", "Banking"}, "Banking"), "Banking");
  // A sector that is not among the options falls back to "All", so the picker never holds a value
  // it can't show.
  EXPECT_EQ(topListPickerValue({"All", "Banking"}, "Hydro Power"), "All");
}

TEST(MarketListRows, HighestDividendsLeaveOutMissingZeroAndNegative) {
  // E is given last but comes out first: rows go by falling dividend, and places are numbered
  // after the filter, so they run 1, 2 without gaps.
  const auto rows = highestDividendRows({stock("A", 5), stock("B", std::nullopt), stock("C", 0),
                                         stock("D", -2), stock("E", 12.5, 456.789)});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (TableRow{"1", "E", "12.50%", "456.79"}));
  EXPECT_EQ(rows[1], (TableRow{"2", "A", "5.00%", "100.00"}));
  EXPECT_TRUE(highestDividendRows({stock("B", std::nullopt)}).empty());
}

}  // namespace
}  // namespace veltaro
