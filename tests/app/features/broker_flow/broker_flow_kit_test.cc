// The broker flow kit's words: verdicts and their tone, a row's share of its list, the price
// sentence, and the sheet's summary built from them.
#include "app/features/broker_flow/models/broker_flow_kit.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// Checks the sentences written about one broker's trades in a stock, from single phrases up to the
// full summary. The helper below builds an entry from the bought and sold sides and derives the
// net quantity and amount as bought minus sold, so the figures of an entry cannot disagree.
// Verdicts are tested with amounts of zero, as quantities alone decide them there. Shares and
// price sentences need amounts, and a share also needs the list the entry stands in.
BrokerStockEntry trades(std::int64_t buy, double buyAmt, std::int64_t sell, double sellAmt) {
  BrokerStockEntry e;
  e.buyQty = buy;
  e.buyAmt = buyAmt;
  e.sellQty = sell;
  e.sellAmt = sellAmt;
  e.qty = buy - sell;
  e.amount = buyAmt - sellAmt;
  return e;
}

TEST(BrokerFlowKit, Verdicts) {
  struct Case {
    std::int64_t buy, sell;
    const char* verdict;
    BrokerVerdictTone tone;
  };
  // Kept is (bought - sold) / bought: 1000 and 400 give 60%, and 1000 and 999 give 0.1%, shown as
  // 0% yet still toned as kept. When more was sold, the multiple is named from 2.0 on, so 199
  // against 100 gets the plain sentence. A multiple of 10 is written without a decimal.
  for (const Case& c : std::vector<Case>{
           {0, 0, "No trades", BrokerVerdictTone::even},
           {500, 0, "Only bought, did not sell", BrokerVerdictTone::kept},
           {0, 300, "Only sold, did not buy", BrokerVerdictTone::soldMore},
           {400, 400, "Bought and sold the same", BrokerVerdictTone::even},
           {1000, 999, "Kept 0% of what it bought", BrokerVerdictTone::kept},
           {1000, 995, "Kept 1% of what it bought", BrokerVerdictTone::kept},  // 0.5 rounds up
           {1000, 400, "Kept 60% of what it bought", BrokerVerdictTone::kept},
           {100, 199, "Sold more than it bought", BrokerVerdictTone::soldMore},
           {100, 200, "Sold 2.0x more than it bought", BrokerVerdictTone::soldMore},
           {100, 250, "Sold 2.5x more than it bought", BrokerVerdictTone::soldMore},
           {10, 100, "Sold 10x more than it bought", BrokerVerdictTone::soldMore},
       }) {
    const BrokerStockEntry e = trades(c.buy, 0, c.sell, 0);
    EXPECT_EQ(brokerVerdict(e), c.verdict) << c.buy << "/" << c.sell;
    EXPECT_EQ(brokerVerdictTone(e), c.tone) << c.buy << "/" << c.sell;
  }
}

TEST(BrokerFlowKit, ShareOfTheListAndPriceSentence) {
  const std::vector<BrokerStockEntry> list = {trades(100, 7'700, 0, 0), trades(50, 2'300, 0, 0)};
  // The share is the row's bought amount over the list's total, 7,700 of 10,000, not its quantity.
  EXPECT_EQ(brokerShareHint(list[0], BrokerFlow::buy, list), "77% of the buying");
  EXPECT_EQ(brokerSharePercent(list[1], BrokerFlow::buy, list), 23);
  EXPECT_EQ(brokerShareHint(list[0], BrokerFlow::buy, {list[0]}), std::nullopt);  // one row
  // A row worth 0.4 % of the list rounds to nothing.
  const std::vector<BrokerStockEntry> tiny = {trades(1, 4, 0, 0), trades(1, 996, 0, 0)};
  EXPECT_EQ(brokerShareHint(tiny[0], BrokerFlow::buy, tiny), std::nullopt);
  // Holding lists weigh kept worth; a total of zero or less gives no row a hint.
  const std::vector<BrokerStockEntry> held = {trades(10, 1'000, 0, 0), trades(0, 0, 10, 1'000)};
  // Net amounts of 1,000 and -1,000 add up to zero, so there is no total to take a share of.
  EXPECT_EQ(brokerShareHint(held[0], BrokerFlow::holding, held), std::nullopt);
  const std::vector<BrokerStockEntry> sold = {trades(0, 0, 10, 600), trades(0, 0, 10, 400)};
  EXPECT_EQ(brokerShareHint(sold[0], BrokerFlow::sell, sold), "60% of the selling");

  EXPECT_EQ(brokerPriceHint(trades(100, 10'000, 0, 0)), std::nullopt);  // only bought
  EXPECT_EQ(brokerPriceHint(trades(100, 10'000, 100, 10'050)),
            "Sold at a higher average price than it bought.");  // exactly 0.5 % above
  // Average prices are compared, amount over quantity on each side: 90 against 100 here. The next
  // case, 100.40 against 100, is 0.4 % apart and stays within the band called about the same.
  EXPECT_EQ(brokerPriceHint(trades(100, 10'000, 100, 9'000)),
            "Sold at a lower average price than it bought.");
  EXPECT_EQ(brokerPriceHint(trades(100, 10'000, 100, 10'040)),
            "Bought and sold at about the same price.");

  EXPECT_EQ(brokerPrice(1234.5), "1,234.50");
  EXPECT_EQ(brokerEntryRole(BrokerFlow::holding), "Holder");
  const std::vector<BrokerStockEntry> two = {trades(1000, 100'000, 400, 42'000),
                                             trades(3000, 300'000, 0, 0)};
  // Three sentences joined: 600 of 1000 kept, 100,000 of the list's 400,000 bought, and an average
  // of 105 sold against 100 bought.
  EXPECT_EQ(brokerEntrySummary(two[0], BrokerFlow::buy, two),
            "Kept 60% of what it bought. It made up 25% of the buying on this list. Sold at a "
            "higher average price than it bought.");
  // With the row alone in its list the share sentence drops out, and the other two join without a
  // gap.
  EXPECT_EQ(brokerEntrySummary(two[0], BrokerFlow::buy, {two[0]}),
            "Kept 60% of what it bought. Sold at a higher average price than it bought.");
}

}  // namespace
}  // namespace veltaro
