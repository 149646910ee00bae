// A broker's share of its list and the figures of its trades in the stock.
#include "app/features/broker_views/kit/desk_broker_rules.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// Arguments go by position: bought, held, sold. The middle one is the amount that the holding flow
// is measured by.
BrokerStockEntry entry(double buyAmt, double amount, double sellAmt) {
  BrokerStockEntry e;
  e.buyAmt = buyAmt;
  e.amount = amount;
  e.sellAmt = sellAmt;
  return e;
}

// Each flow divides by its own total over the list: buying 300 of 400.4 rounds to 75, holding 30
// of 40 is 75, and the one seller has 100. Row 2 buys 0.4 of 400.4, about 0.1 percent, which
// rounds to 0.
TEST(DeskBrokerRules, ShareOfListByFlow) {
  const std::vector<BrokerStockEntry> list{entry(300, 10, 0), entry(100, 30, 1), entry(0.4, 0, 0)};
  EXPECT_EQ(deskShareOfList(list[0], BrokerFlow::buy, list), 75);
  EXPECT_EQ(deskShareOfList(list[1], BrokerFlow::holding, list), 75);
  EXPECT_EQ(deskShareOfList(list[1], BrokerFlow::sell, list), 100);
  // Rounds to 0: no share; a list of one, or without money, has none.
  EXPECT_EQ(deskShareOfList(list[2], BrokerFlow::buy, list), std::nullopt);
  EXPECT_EQ(deskShareOfList(list[0], BrokerFlow::buy, {list[0]}), std::nullopt);
  // Zero and negative amounts leave no positive total to divide by.
  const std::vector<BrokerStockEntry> empty{entry(0, 0, 0), entry(0, -5, 0)};
  EXPECT_EQ(deskShareOfList(empty[0], BrokerFlow::holding, empty), std::nullopt);
}

// The average is amount over shares, 600000 / 1500 = 400. With no shares sold there is nothing to
// divide by, so dashes stand in.
TEST(DeskBrokerRules, TradeSummaryFigures) {
  using Tone = DeskSummaryFigure::Tone;
  BrokerStockEntry e;
  e.buyQty = 1500;
  e.buyAmt = 600000;
  e.sellQty = 0;
  e.sellAmt = 0;
  const auto s = DeskTradeSummary::of(e);
  const std::vector<DeskSummaryFigure> bought{
      {"Shares", "1,500", Tone::gain}, {"Amount", "Rs 6.00 L"}, {"Avg price", "Rs 400.00"}};
  EXPECT_EQ(s.bought(), bought);
  const std::vector<DeskSummaryFigure> sold{
      {"Shares", "None", Tone::muted}, {"Amount", "-"}, {"Avg price", "-"}};
  EXPECT_EQ(s.sold(), sold);
  const std::vector<DeskSummaryFigure> left{{"Shares kept", "1,500", Tone::gain},
                                            {"Money put in", "Rs 6.00 L", Tone::gain}};
  EXPECT_EQ(s.left(), left);
  // More sold than bought: 10 - 25 = -15 shares and 1000 - 3000 = -2000 rupees. The figures drop
  // the minus sign, and the label and loss tone carry the direction instead.
  const DeskTradeSummary over{.buyQty = 10, .buyAmt = 1000, .sellQty = 25, .sellAmt = 3000};
  const std::vector<DeskSummaryFigure> overLeft{{"Sold beyond buys", "15", Tone::loss},
                                                {"Money taken out", "Rs 2.0 K", Tone::loss}};
  EXPECT_EQ(over.left(), overLeft);
}

}  // namespace
}  // namespace veltaro
