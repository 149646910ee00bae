#include <gtest/gtest.h>

#include <ctime>
#include <utility>

#include "app/features/portfolio/services/portfolio_import_service.h"
#include "app/features/portfolio/utils/commission_utils.h"
#include "app/features/smart_portfolio/models/quick_add_lot.h"
#include "app/features/smart_portfolio/models/smart_portfolio_rules.h"
#include "tests/support/comma_locale.h"
#include "app/core/utils/market_time.h"

namespace veltaro {
namespace {

DateTime local(int y, int m, int d, int hh = 0, int mm = 0) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = hh;
  tm.tm_min = mm;
  return DateTime{static_cast<std::int64_t>(MarketTime::fromFields(tm)) * 1000000, false};
}

PortfolioItem item(const std::string& symbol, double units, double investment, double gain) {
  PortfolioItem h;
  h.symbol = symbol;
  h.currentUnits = units;
  h.investment = investment;
  h.estimatedGainLoss = gain;
  return h;
}

TEST(SmartPortfolioRules, PeriodStarts) {
  struct Case {
    const char* period;
    DateTime now, start;
  };
  const Case cases[] = {
      {"1W", local(2026, 3, 10, 15, 30), local(2026, 3, 3, 15, 30)},
      {"1M", local(2026, 3, 31, 15, 30), local(2026, 3, 3)},  // a common year
      {"1M", local(2024, 3, 31, 9), local(2024, 3, 2)},       // a leap year
      {"3M", local(2026, 2, 15, 12), local(2025, 11, 15)},
      {"6M", local(2026, 8, 31, 12), local(2026, 3, 3)},
      {"1Y", local(2024, 2, 29, 8), local(2023, 3, 1)},
      {"All", local(2026, 5, 5, 5), local(2000, 1, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(smartPeriodStart(c.period, c.now).microsecondsSinceEpoch,
              c.start.microsecondsSinceEpoch)
        << c.period << " from " << c.now.toIso8601();
  }
}

TEST(SmartPortfolioRules, TopGainerAndLoser) {
  PortfolioSummary summary;
  summary.investment = 2000;
  summary.estimatedGainLoss = -25;
  summary.dividend = 1234;
  // Ties keep the earlier holding; no investment and no units are left out.
  const auto a =
      smartAnalytics({item("AAA", 10, 1000, 50), item("BBB", 5, 500, 25), item("ZERO", 5, 0, 10),
                      item("SOLD", 0, 100, -90), item("CCC", 3, 400, -20)},
                     summary);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->totalStocks, 4);
  EXPECT_EQ(a->gainerText(), "AAA (+5.00%)");
  EXPECT_EQ(a->loserText(), "CCC (-5.00%)");
  EXPECT_EQ(a->averageText(), "-1.25%");
  EXPECT_EQ(a->dividendText(), "Rs. 1,234.00");
  // One eligible holding is both; all losing: the smallest loss leads without a plus.
  const auto one = smartAnalytics({item("ONE", 1, 100, 3)}, summary);
  EXPECT_EQ(one->gainerText(), "ONE (+3.00%)");
  EXPECT_EQ(one->loserText(), "ONE (3.00%)");
  const auto losing =
      smartAnalytics({item("BIG", 1, 100, -10), item("SMALL", 1, 100, -1.25)}, summary);
  EXPECT_EQ(losing->gainerText(), "SMALL (-1.25%)");
  EXPECT_EQ(losing->loserText(), "BIG (-10.00%)");
  const auto none = smartAnalytics({item("ZERO", 1, 0, 0)}, summary);
  EXPECT_EQ(none->gainerText(), "-");
  EXPECT_FALSE(smartAnalytics({}, summary));
  EXPECT_FALSE(smartAnalytics({item("A", 1, 1, 1)}, std::nullopt));
}

TEST(SmartPortfolioRules, FilterSortAndAmounts) {
  const std::vector<PortfolioItem> all = {item("UP", 1, 100, 10), item("FLAT", 1, 100, 0),
                                          item("DOWN", 2, 100, -30), item("GONE", 0, 100, 5),
                                          item("FREE", 4, 0, 7)};
  EXPECT_EQ(smartFilterHoldings(all, SmartHoldingsFilter::all).size(), 4u);
  EXPECT_EQ(smartFilterHoldings(all, SmartHoldingsFilter::gainers).size(), 2u);
  EXPECT_EQ(smartFilterHoldings(all, SmartHoldingsFilter::losers).size(), 1u);
  SmartSort sort;
  sort = sort.tapped(5);  // P/L: largest gain first
  EXPECT_EQ(smartSortHoldings(smartFilterHoldings(all, SmartHoldingsFilter::all), sort)[0].symbol,
            "UP");
  sort = sort.tapped(5);  // then largest loss first
  EXPECT_EQ(smartSortHoldings(all, sort)[0].symbol, "DOWN");
  sort = sort.tapped(0);  // another column starts descending
  EXPECT_FALSE(sort.ascending);
  // CH% sorts a holding without an investment as a return of 0.
  const auto byReturn =
      smartSortHoldings({item("FREE", 4, 0, 7), item("NEG", 1, 100, -1)}, SmartSort{6, false});
  EXPECT_EQ(byReturn[0].symbol, "FREE");
  // "#,##0.00": cents rounded with halves away from zero, a minus only when it shows a value.
  const std::pair<double, const char*> amounts[] = {{1234567.891, "1,234,567.89"},
                                                    {-0.004, "0.00"},
                                                    {-950, "-950.00"},
                                                    {250.125, "250.13"},
                                                    {-250.125, "-250.13"},
                                                    {0.375, "0.38"},
                                                    {999.995, "1,000.00"},
                                                    {1.005, "1.00"},
                                                    {100, "100.00"},
                                                    {0.05, "0.05"}};
  for (const auto& [value, text] : amounts) EXPECT_EQ(smartAmount(value), text) << text;
  // Units with no decimals, halves away from zero; returns with a sign and two decimals.
  EXPECT_EQ(smartUnits(2.5), "3");
  EXPECT_EQ(smartUnits(12.4), "12");
  EXPECT_EQ(smartUnits(1200), "1200");
  EXPECT_EQ(smartSignedPercent(1.25), "+1.25%");
  EXPECT_EQ(smartSignedPercent(0), "+0.00%");
  EXPECT_EQ(smartSignedPercent(-0.5), "-0.50%");
}

TEST(SmartPortfolioRules, QuickAddLotFieldsTakeANumberAbove0AsTyped) {
  // Pasted text is no longer cut to its leading number ("1,000" was saved as 1 unit); grouped
  // text reads whole, as every field reads it.
  const std::string rule = "Invalid";
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"", "Required"},     {"   ", "Required"}, {"2.5", std::nullopt}, {"1.", std::nullopt},
      {".5", std::nullopt}, {"0", rule},         {"0.0", rule},         {".", rule},
      {"12a3", rule},       {"1,000", std::nullopt}, {"1,0", rule},     {"1.2.3", rule},       {"-3", rule},
      {"1e99", rule}};
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(QuickAddLot::validate(text), message) << text;
  }
}

TEST(SmartPortfolioRules, QuickAddLotConfirmsWholeUnits) {
  EXPECT_EQ(QuickAddLot::confirmation(2.5, "NABIL"), "Added 3 units of NABIL");
  EXPECT_EQ(QuickAddLot::confirmation(10, "NABIL"), "Added 10 units of NABIL");
  const StockTransaction t =
      QuickAddLot::transaction("p1", "NABIL", 2.5, 500, DateTime{1700000000123456, false});
  EXPECT_EQ(t.units, 2.5);  // stored as entered
  EXPECT_EQ(t.id, "1700000000123");
  EXPECT_EQ(t.commission, CommissionUtils::calculateBuyCommission(1250).total);
}

// GTK takes the process's number format from the environment: under a decimal-comma locale the
// dashboard's figures and the typed entries still use a point.
using SmartPortfolioCommaLocaleTest = test::CommaLocaleTest;

TEST_F(SmartPortfolioCommaLocaleTest, FiguresAndEntriesUseAPoint) {
  EXPECT_EQ(smartAmount(1234.5), "1,234.50");
  EXPECT_EQ(smartSignedPercent(1.25), "+1.25%");
  PortfolioSummary summary;
  summary.investment = 1000;
  summary.estimatedGainLoss = 12.5;
  summary.dividend = 99.5;
  const auto a = smartAnalytics({item("AAA", 1, 100, -1.5)}, summary);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->gainerText(), "AAA (-1.50%)");
  EXPECT_EQ(a->averageText(), "+1.25%");
  EXPECT_EQ(a->dividendText(), "Rs. 99.50");
  EXPECT_EQ(QuickAddLot::validate("2.5"), std::nullopt);
  EXPECT_EQ(PortfolioImportService::parseDouble("2.5"), 2.5);
}

TEST(SmartPortfolioRules, PerformanceLineRunsTheNetInvestedToTodaysValue) {
  const DateTime start = local(2025, 1, 1);
  auto tx = [](DateTime when, TransactionType type, double units, double price) {
    StockTransaction t;
    t.date = when;
    t.type = type;
    t.units = units;
    t.price = price;
    return t;
  };
  // Newest first as the store lists them; one exactly at the start and one before it count not.
  const std::vector<StockTransaction> txs = {
      tx(local(2025, 3, 1, 10), TransactionType::sell, 5, 300),
      tx(local(2025, 2, 1, 10), TransactionType::dividend, 1, 50),
      tx(local(2025, 1, 10, 10), TransactionType::buy, 10, 200),
      tx(local(2025, 1, 1), TransactionType::buy, 99, 99),
      tx(local(2024, 12, 1, 10), TransactionType::buy, 7, 100)};
  const std::vector<ChartPoint> line = smartPerformanceLine(txs, start, 1800);
  ASSERT_EQ(line.size(), 4u);
  const double ys[] = {2000, 2000, 500, 1800};
  for (std::size_t i = 0; i < line.size(); ++i) {
    EXPECT_DOUBLE_EQ(line[i].x, static_cast<double>(i));
    EXPECT_DOUBLE_EQ(line[i].y, ys[i]);
  }
  EXPECT_TRUE(smartPerformanceLine(txs, local(2025, 6, 1), 1800).empty());
}

}  // namespace
}  // namespace veltaro
