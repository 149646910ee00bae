/*
 * Checks the texts that figures are turned into, along with the market clock, the sector lookup
 * and the row builders. Most tests walk a table of inputs and exact expected texts and print the
 * input on failure, so a new case is one more row. The formatters differ in units, spacing and the
 * text for zero, so an expectation from one table does not carry over to another.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "app/features/stock/models/price_history_model.h"
#include "app/features/stock/utils/market_index_utils.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock/utils/turnover_volume_utils.h"

namespace veltaro {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct FormatCase {
  double value;
  const char* expected;
};

TEST(NumberTextTest, FixedDecimalsFromTheExactValueHalvesAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  };
  // 0.125, 2.5 and 0.5 are exact in binary, so they are true halves and go away from zero. 2.675
  // is stored just below its half and gives 2.67. A negative that rounds to zero keeps its minus,
  // while -0.0 itself does not.
  const Case cases[] = {
      {0.125, 2, "0.13"},      {-0.125, 2, "-0.13"},
      {2.5, 0, "3"},           {-2.5, 0, "-3"},
      {0.5, 0, "1"},           {1.005, 2, "1.00"},  // 1.005 is stored just below the half
      {2.675, 2, "2.67"},      {99.995, 2, "100.00"},
      {99.99999, 2, "100.00"}, {-0.004, 2, "-0.00"},
      {-0.0, 2, "0.00"},       {1e15, 0, "1000000000000000"},
      {kNaN, 2, "NaN"},        {kInf, 2, "Infinity"},
      {-kInf, 0, "-Infinity"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toFixed(c.value, c.decimals), c.expected) << c.value << " / " << c.decimals;
  }
  // The last three digits form one group and the rest go in pairs: 1234567 is 12,34,567. The minus
  // is no digit, so -123 gets no comma.
  EXPECT_EQ(groupIndian(999), "999");
  EXPECT_EQ(groupIndian(1234), "1,234");
  EXPECT_EQ(groupIndian(12345), "12,345");
  EXPECT_EQ(groupIndian(123456), "1,23,456");
  EXPECT_EQ(groupIndian(1234567), "12,34,567");
  EXPECT_EQ(groupIndian(-123), "-123");
  EXPECT_EQ(groupIndian(-123456), "-1,23,456");
}

TEST(MarketIndexUtilsTest, UnitFormatters) {
  // The unit is picked before rounding: 9999999 is below 10000000, so it stays in L and its
  // 99.99999 rounds up to 100.00 L. A quotient of 100 or more drops its decimals, as 250000000000
  // / 1000000000 = 250 does. The negative amount gets no unit.
  const FormatCase turnover[] = {
      {0, "N/A"},
      {-0.0, "N/A"},
      {99999, "99999"},
      {100000, "1.00 L"},
      {9999999, "100.00 L"},
      {12340000000, "12.34 Arab"},
      {250000000000, "250 Arab"},
      {-5000000, "-5000000"},
      {45678912, "4.57 Cr"},
      {999999999, "100.00 Cr"},
      {1000000000, "1.00 Arab"},
      {kNaN, "NaN"},
  };
  for (const auto& c : turnover) {
    EXPECT_EQ(MarketIndexUtils::formatTurnover(c.value), c.expected) << c.value;
  }
  const FormatCase volume[] = {
      {999, "999"},
      {1500, "1.50K"},
      {150000, "1.50 L"},
      {0, "N/A"},
      // The unrounded quotient 99.999 is below 100: two decimals, which then round up.
      {99999, "100.00K"},
  };
  for (const auto& c : volume) {
    EXPECT_EQ(MarketIndexUtils::formatVolume(c.value), c.expected) << c.value;
  }
  const FormatCase transactions[] = {
      {0, "N/A"}, {2500, "2.50K"}, {1000000000, "100 Cr"}, {150000, "1.50 L"}, {999, "999"},
  };
  for (const auto& c : transactions) {
    EXPECT_EQ(MarketIndexUtils::formatTransactions(c.value), c.expected) << c.value;
  }
  const FormatCase display[] = {
      {0, "N/A"},     {kNaN, "N/A"},     {kInf, "N/A"},
      {-kInf, "N/A"}, {215.5, "215.50"}, {-12.5, "-12.50"},
  };
  for (const auto& c : display) {
    EXPECT_EQ(MarketIndexUtils::getDisplayValue(c.value), c.expected) << c.value;
  }
  // Zero counts as a rise and takes a plus, but NaN gets no sign.
  const FormatCase change[] = {
      {0, "+0.00"}, {-3, "-3.00"}, {-0.004, "-0.00"}, {12.345, "+12.35"}, {kNaN, "NaN"},
  };
  for (const auto& c : change) {
    EXPECT_EQ(MarketIndexUtils::formatChange(c.value), c.expected) << c.value;
  }
}

// Opening is inclusive and closing exclusive: 11:00 is open, 15:00 is closed. The arguments carry
// no weekday or date.
TEST(MarketIndexUtilsTest, MarketStatusByClockOnly) {
  EXPECT_EQ(MarketIndexUtils::getMarketStatusAt(10, 59), "Market Closed");
  EXPECT_EQ(MarketIndexUtils::getMarketStatusAt(11, 0), "Market Open");
  EXPECT_EQ(MarketIndexUtils::getMarketStatusAt(14, 59), "Market Open");
  EXPECT_EQ(MarketIndexUtils::getMarketStatusAt(15, 0), "Market Closed");
}

TEST(MarketIndexUtilsTest, SubIndexIdFromSector) {
  // Names match whole after trimming and without regard to case, so "Bank" is found but "Banking"
  // is not. 0 stands for no match, blank names included.
  const std::pair<const char*, std::int64_t> cases[] = {
      {"Commercial Banks", 51},
      {"  hydropower  ", 54},
      {"Hotels & Tourism", 52},
      {"Micro Finance", 60},
      {"Non-Life Insurance", 65},
      {"Non Life Insurance", 59},
      {"Bank", 51},
      {"Banking", 0},
      {"", 0},
      {"   ", 0},
      {"MUTUAL FUND", 66},
      {"Development Bank", 55},
      {"Tradings", 61},
      {"Others", 53},
      {"Manufacturing And Processing", 56},
  };
  for (const auto& [name, id] : cases) {
    EXPECT_EQ(subIndexIdFromSector(name), id) << "'" << name << "'";
  }
}

TEST(MarketIndexUtilsTest, SymbolChangeItems) {
  EXPECT_TRUE(TopStockUtils::toSymbolChangeItems({}).empty());
  StockModel down;
  down.symbol = "DOWN";
  down.change = -1.5;
  down.changePercent = -2.25;
  down.ltp = 650;
  StockModel flat;
  flat.symbol = "FLAT";
  StockModel nan;
  nan.symbol = "NAN";
  nan.change = kNaN;
  // Items keep the input order. The sign flag follows `change`: the default 0 is positive, NaN is
  // not, though that stock's changePercent is still 0.
  const auto items = TopStockUtils::toSymbolChangeItems({down, flat, nan});
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], (SymbolChangeItem{"DOWN", "-1.50", "-2.25%", "650.00", false}));
  EXPECT_TRUE(items[1].isPositive);
  EXPECT_FALSE(items[2].isPositive);
}

TEST(TurnoverVolumeUtilsTest, LeaderListRules) {
  // Unlike the index formatters, these put no space before L or Cr and write zero as 0. The limits
  // are inclusive: 1000 is already 1.00K.
  const std::pair<std::int64_t, const char*> volumes[] = {
      {12345678, "1.23Cr"}, {250000, "2.50L"}, {1500, "1.50K"},      {999, "999"},
      {1000, "1.00K"},      {100000, "1.00L"}, {10000000, "1.00Cr"}, {0, "0"},
  };
  for (const auto& [v, expected] : volumes) {
    EXPECT_EQ(TurnoverVolumeUtils::formatVolume(v), expected) << v;
  }
  EXPECT_EQ(TurnoverVolumeUtils::formatTurnover(999.6), "1000");
  EXPECT_EQ(TurnoverVolumeUtils::formatTurnover(kNaN), "NaN");
  EXPECT_EQ(TurnoverVolumeUtils::formatTurnover(12500000), "1.25Cr");
  EXPECT_EQ(TurnoverVolumeUtils::formatPercent(0), "+0.00%");
  EXPECT_EQ(TurnoverVolumeUtils::formatPercent(-1.5), "-1.50%");
  EXPECT_EQ(TurnoverVolumeUtils::formatPrice(650), "650.00");

  // totalTrades is left without a value and reads as 0. `change` keeps its default 0, so the false
  // flag comes from the NaN in changePercent.
  StockModel noTrades;
  noTrades.symbol = "X";
  noTrades.changePercent = kNaN;
  const auto traded = TurnoverVolumeUtils::toTradedItems({noTrades});
  EXPECT_EQ(traded[0].valueText, "0");
  EXPECT_FALSE(traded[0].isPositive);
}

TEST(PriceHistoryModelTest, FormattedFigures) {
  PriceHistoryModel m;
  const std::pair<std::int64_t, const char*> volumes[] = {
      {99999, "99,999"}, {100000, "1.00 L"}, {12500000, "1.25 Cr"}, {999, "999"}};
  for (const auto& [v, expected] : volumes) {
    m.volume = v;
    EXPECT_EQ(m.formattedVolume(), expected) << v;
  }
  // The unit is chosen from the unrounded amount: 99999.6 is under 100000, so it is rounded to a
  // whole number and written without commas, unlike a volume of 99999.
  m.turnover = 99999.6;
  EXPECT_EQ(m.formattedTurnover(), "100000");
  m.turnover = 100000;
  EXPECT_EQ(m.formattedTurnover(), "1.00 L");
  m.changePercent = 0;
  EXPECT_EQ(m.formattedChangePercent(), "+0.00%");
  m.changePercent = -1.5;
  EXPECT_EQ(m.formattedChangePercent(), "-1.50%");
}

}  // namespace
}  // namespace veltaro
