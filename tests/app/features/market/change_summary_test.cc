/*
 * Checks how stocks are sorted into five change classes, counted for market breadth and turned
 * into the text rows of the change summary tabs. Each test builds plain StockModel values with
 * stock(), passes them to the functions under test and compares classes, counts or formatted
 * strings. Nothing is shared between tests, so they can run in any order. The rows of one class
 * come from changeSummaryRows and are then ordered separately by sortChangeSummaryRows.
 */
#include "app/features/market/utils/change_summary.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// The change and its per cent are stored just as given and never derived from the prices, so a
// test can make them disagree, as the FLAT stock does with 0 and 0.4.
StockModel stock(const char* symbol, double ltp, double previousClose, double change,
                 double changePercent = 0) {
  StockModel s;
  s.symbol = symbol;
  s.ltp = ltp;
  s.previousClose = previousClose;
  s.change = change;
  s.changePercent = changePercent;
  return s;
}

TEST(ChangeSummaryTest, CircuitBoundsAreInclusive) {
  struct Case {
    double ltp;
    double previousClose;
    bool positive;
    bool negative;
  };
  // The bound is 14.75 % of the previous close, itself included: 73.75 on 500 is in, 14.74 on 100
  // is out. A previous close of zero or below belongs to neither circuit.
  const Case cases[] = {
      {114.75, 100, true, false},
      {114.74, 100, false, false},
      {85.25, 100, false, true},
      {85.26, 100, false, false},
      {573.75, 500, true, false},
      {200, 0, false, false},
      {0, -5, false, false},
      // Exactly +14.75 % whose difference 67.26 is not exact in binary.
      {523.26, 456, true, false},
      {1455.03, 1268, true, false},
  };
  for (const Case& c : cases) {
    const StockModel s = stock("X", c.ltp, c.previousClose, c.ltp - c.previousClose);
    EXPECT_EQ(inChangeClass(s, ChangeClass::positiveCircuit), c.positive) << c.ltp;
    EXPECT_EQ(inChangeClass(s, ChangeClass::negativeCircuit), c.negative) << c.ltp;
  }
}

TEST(ChangeSummaryTest, CountsAreIndependentTests) {
  const std::vector<StockModel> stocks = {
      stock("UP", 114.75, 100, 14.75),
      stock("DOWN", 90, 100, -10),
      stock("FLAT", 100, 100, 0, 0.4),  // a zero change with a non-zero per cent is unchanged
      stock("LOW", 85, 100, -15),
  };
  const BreadthCounts counts = BreadthCounts::of(stocks);
  // The counts add up to 6 for 4 stocks because the classes overlap: UP is both advanced and at
  // the positive circuit, LOW both declined and at the negative one.
  EXPECT_EQ(counts, (BreadthCounts{1, 2, 1, 1, 1}));
  EXPECT_EQ(counts.count(ChangeClass::declined), 2);
}

TEST(ChangeSummaryTest, RowsPerTab) {
  const std::vector<StockModel> stocks = {stock("ZED", 100, 100, 0, 0.4),
                                          stock("UPA", 110, 100, 10, 10), stock("ABC", 50, 50, 0),
                                          stock("DNB", 95, 100, -5, -5)};
  const auto up = changeSummaryRows(stocks, ChangeClass::advanced);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].changeText, "+10.00");
  EXPECT_EQ(up[0].changePercentText, "+10.00%");
  EXPECT_EQ(up[0].ltpText, "110.00");
  EXPECT_TRUE(up[0].isPositive);

  const auto down = changeSummaryRows(stocks, ChangeClass::declined);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].changeText, "-5.00");
  EXPECT_EQ(down[0].changePercentText, "-5.00%");
  EXPECT_FALSE(down[0].isPositive);

  const auto flat = changeSummaryRows(stocks, ChangeClass::unchanged);
  ASSERT_EQ(flat.size(), 2u);
  EXPECT_EQ(flat[0].symbol, "ABC");  // by symbol
  // ZED carries 0.4 per cent, yet its zero change decides: the row's per cent is set to 0 in text
  // and in number, and zero counts as positive.
  EXPECT_EQ(flat[1].changePercentText, "0.00%");
  EXPECT_EQ(flat[1].changePercent, 0);
  EXPECT_TRUE(flat[1].isPositive);
}

TEST(ChangeSummaryTest, SortingAndTabs) {
  std::vector<StockModel> stocks = {stock("B", 120, 100, 20, 20), stock("A", 110, 100, 10, 10),
                                    stock("C", 130, 100, 30, 30)};
  const auto rows = changeSummaryRows(stocks, ChangeClass::advanced);
  auto symbols = [](const std::vector<ChangeSummaryRow>& r) {
    std::string out;
    for (const auto& row : r) out += row.symbol;
    return out;
  };
  EXPECT_EQ(symbols(sortChangeSummaryRows(rows, SortColumn::chPercent, SortOrder::descending)),
            "CBA");
  EXPECT_EQ(symbols(sortChangeSummaryRows(rows, SortColumn::symbol, SortOrder::ascending)), "ABC");
  EXPECT_EQ(symbols(sortChangeSummaryRows(rows, SortColumn::symbol, SortOrder::descending)), "CBA");
  // With no sort column the order asked for is ignored and the rows keep the order of the input,
  // B, A, C.
  EXPECT_EQ(symbols(sortChangeSummaryRows(rows, SortColumn::none, SortOrder::descending)), "BAC");

  // An out-of-range tab goes to the nearest end, so 7 becomes 4 and -1 becomes 0.
  EXPECT_EQ(clampChangeSummaryTab(7), 4);
  EXPECT_EQ(clampChangeSummaryTab(-1), 0);
  EXPECT_EQ(changeSummaryLocation(ChangeClass::negativeCircuit), "/change-summary?tab=4");
  EXPECT_STREQ(changeSummaryTab(ChangeClass::negativeCircuit).label, "-ve Circuit");
  EXPECT_STREQ(changeSummaryTab(ChangeClass::positiveCircuit).statCardLabel, "+Circuit");
}

}  // namespace
}  // namespace veltaro
