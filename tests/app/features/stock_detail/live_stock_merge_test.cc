// The stock a screen shows: the loaded record with the live row of the stock list laid over it.
#include "app/features/stock_detail/repositories/live_stock_record.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// A loaded record: a price, the day's change, figures the live row may lack and one it never
// carries.
StockModel record(double ltp) {
  StockModel s;
  s.symbol = "NABIL";
  s.ltp = ltp;
  s.change = 4;
  s.highPrice = 520;
  s.openPrice = 505;
  s.totalTradeQuantity = 1200;
  s.eps = 31.5;
  return s;
}

TEST(MergeLiveStock, LaysTheLiveQuoteOverTheRecord) {
  const StockModel detail = record(510);
  EXPECT_FALSE(mergeLiveStock(std::nullopt, std::nullopt));
  EXPECT_EQ(mergeLiveStock(std::nullopt, detail)->ltp, 510);
  EXPECT_EQ(mergeLiveStock(detail, std::nullopt)->ltp, 510);

  // Before the first trade of the day the live row says nothing.
  StockModel early = record(0);
  early.change = -9;
  EXPECT_EQ(mergeLiveStock(detail, early)->change, 4);

  // A live price with no high yet keeps the record's high; present live values win.
  StockModel live;
  live.symbol = "NABIL";
  live.ltp = 512;
  live.change = 6;
  live.changePercent = 1.2;
  live.lowPrice = 499;
  live.totalTradeQuantity = 0;
  live.totalTrades = 55;
  live.businessDate = "2025-03-13";
  const StockModel merged = *mergeLiveStock(detail, live);
  EXPECT_EQ(merged.ltp, 512);
  EXPECT_EQ(merged.change, 6);
  EXPECT_EQ(merged.changePercent, 1.2);
  EXPECT_EQ(merged.highPrice, 520);
  EXPECT_EQ(merged.lowPrice, 499);
  EXPECT_EQ(merged.openPrice, 505);
  EXPECT_EQ(merged.totalTradeQuantity, 1200);
  EXPECT_EQ(merged.totalTrades, 55);
  EXPECT_EQ(merged.businessDate, "2025-03-13");
  EXPECT_EQ(merged.eps, 31.5);  // fields the live row does not carry stay the record's
}

}  // namespace
}  // namespace veltaro
