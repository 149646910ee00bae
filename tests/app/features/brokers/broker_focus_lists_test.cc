// A broker's stock lists: bought by rupees, held in the reply's order when net bought, sold by
// rupees, ten each, with each row's figures.
#include <gtest/gtest.h>

#include "app/features/brokers/models/broker_records.h"

namespace veltaro {
namespace {

AccDistEntry row(std::string symbol, std::int64_t buy, double buyAmt, std::int64_t sell,
                 double sellAmt) {
  AccDistEntry e;
  e.symbol = std::move(symbol);
  e.buyQty = buy;
  e.buyAmt = buyAmt;
  e.sellQty = sell;
  e.sellAmt = sellAmt;
  return e;
}

TEST(BrokerStockLists, OrdersCutsAndFigures) {
  std::vector<AccDistEntry> bought = {row("A", 100, 1'000, 150, 1'500), row("B", 200, 5'000, 0, 0),
                                      row("C", 0, 0, 0, 0)};
  for (int i = 0; i < 12; ++i) bought.push_back(row("X" + std::to_string(i), 10, 10.0 + i, 0, 0));
  const auto lists =
      buildBrokerStockLists(bought, {row("S", 100, 1'000, 400, 2'000), row("T", 0, 0, 0, 0)});
  ASSERT_EQ(lists.topBuyStocks.size(), 10u);
  EXPECT_EQ(lists.topBuyStocks[0].symbol, "B");
  EXPECT_DOUBLE_EQ(lists.topBuyStocks[0].avgRate, 25);
  EXPECT_DOUBLE_EQ(lists.topBuyStocks[1].totalPercent, -50);  // A: sold more than bought, unclamped
  ASSERT_EQ(lists.topHoldingStocks.size(), 10u);
  EXPECT_EQ(lists.topHoldingStocks[0].symbol, "B");  // the reply's order, net bought only
  EXPECT_EQ(lists.topHoldingStocks[1].symbol, "X0");
  ASSERT_EQ(lists.topSellStocks.size(), 2u);
  EXPECT_EQ(lists.topSellStocks[0].symbol, "S");
  EXPECT_EQ(lists.topSellStocks[0].qty, 400);
  EXPECT_DOUBLE_EQ(lists.topSellStocks[0].avgRate, 5);
  EXPECT_DOUBLE_EQ(lists.topSellStocks[0].totalPercent, 75);
  EXPECT_DOUBLE_EQ(lists.topSellStocks[1].avgRate, 0);
}

}  // namespace
}  // namespace veltaro
