// Dominance rows: ratio, balance, strength and side at their boundaries; reading rows from the
// backend; building one stock's row from its flow; the query a filter combination sends.
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/utils/curves.h"
#include "app/features/broker_dominance/models/dominance_sheet_texts.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/brokers/repositories/broker_dominance_repository.h"

namespace veltaro {
namespace {

// Pins the arithmetic and wording of dominance rows with fixed inputs, without a backend or a
// window. The helper below fills only the two top quantities, and the first test derives ratio,
// balance, strength and side from that pair alone. Two further tests fill whole rows, one from
// JSON and one from lists of broker trades, and check what is dropped, ordered and summed. The
// last two check plain functions: the query parameters for a set of filters, and a card's opacity
// and drop at a given progress. The tests share no state, so their order does not matter.
BrokerDominanceRow sides(std::int64_t buy, std::int64_t sell) {
  BrokerDominanceRow row;
  row.topBuyersBuyQty = buy;
  row.topSellersSellQty = sell;
  return row;
}

TEST(DominanceRecords, RatioBalanceStrengthAndSide) {
  const double inf = std::numeric_limits<double>::infinity();
  // The ratio is the larger quantity over the smaller, whichever side that is: 1000 bought against
  // 3000 sold gives 3.0, with the sellers as the side. The pairs sit at the limits: 1.499 is still
  // balanced and 1.5 is not, 2.99 is strong and 3.0 is dominant. A zero on either side makes the
  // ratio infinite, even for 0 / 0, and a tie goes to the buyers.
  struct Case {
    std::int64_t buy, sell;
    double ratio;
    bool balanced;
    DominanceStrength strength;
    DominanceSide side;
  } cases[] = {
      {1500, 1000, 1.5, false, DominanceStrength::strong, DominanceSide::buyers},
      {1499, 1000, 1.499, true, DominanceStrength::strong, DominanceSide::buyers},
      {1000, 3000, 3.0, false, DominanceStrength::dominant, DominanceSide::sellers},
      {2990, 1000, 2.99, false, DominanceStrength::strong, DominanceSide::buyers},
      {500, 0, inf, false, DominanceStrength::dominant, DominanceSide::buyers},
      {0, 700, inf, false, DominanceStrength::dominant, DominanceSide::sellers},
      {0, 0, inf, false, DominanceStrength::dominant, DominanceSide::buyers},
      {1000, 1000, 1.0, true, DominanceStrength::strong, DominanceSide::buyers},
  };
  for (const auto& c : cases) {
    const auto row = sides(c.buy, c.sell);
    // The checks below run for every pair from the same source lines, so the trace is what tells
    // which pair failed.
    SCOPED_TRACE(std::to_string(c.buy) + " / " + std::to_string(c.sell));
    if (std::isinf(c.ratio)) {
      EXPECT_TRUE(std::isinf(row.ratio()));
    } else {
      EXPECT_DOUBLE_EQ(row.ratio(), c.ratio);
    }
    EXPECT_EQ(row.isBalanced(), c.balanced);
    EXPECT_EQ(row.strength(), c.strength);
    EXPECT_EQ(row.dominantSide(), c.side);
  }
  // 2346 / 1000 is 2.346, which the text rounds to two decimals. An infinite ratio gets its own
  // sign instead of a number.
  EXPECT_EQ(dominanceRatioText(sides(2346, 1000).ratio()), "2.35×");
  EXPECT_EQ(dominanceRatioText(sides(5, 0).ratio()), "∞");
  // Labels drop a trailing zero, giving 4× and not 4.0×, while the query in a later test keeps one
  // decimal and sends 2.0 and 5.0.
  EXPECT_EQ(dominanceRatioLabel(DominanceRatioThreshold::x1_5), "1.5×");
  EXPECT_EQ(dominanceRatioLabel(DominanceRatioThreshold::x4), "4×");
  EXPECT_EQ(dominanceSideTitle(DominanceSide::sellers), "Sellers Dominance");
  // Exact equality of two doubles: the lowest threshold offered and the minimum constant have to
  // change together.
  EXPECT_EQ(dominanceRatioValue(DominanceRatioThreshold::x1_5), kMinDominanceRatio);
}

TEST(DominanceRecords, RowsReadLeniently) {
  // The text must be valid JSON, since parse throws on malformed input; the leniency tested is
  // about the types of the values inside it.
  const auto row = BrokerDominanceRow::fromJson(nlohmann::json::parse(R"({
    "symbol": "NABIL", "sector": null, "topBuyersBuyQty": "1200", "topSellersSellQty": 12.9,
    "totalVol": "12.5",
    "topBuyers": [{"brokerId": 58, "brokerName": "Alpha Securities", "buyQty": 900, "sellQty": "x"},
                  "not an object", {"brokerId": "7"}],
    "topSellers": {"brokerId": 1}
  })"));
  EXPECT_EQ(row.symbol, "NABIL");
  EXPECT_EQ(row.sector, "");
  // A whole number is accepted as a string, and a fraction given as a number is cut, not rounded:
  // 12.9 becomes 12. A fraction inside a string, "12.5", is not read as 12 but falls back to 0.
  EXPECT_EQ(row.topBuyersBuyQty, 1200);
  EXPECT_EQ(row.topSellersSellQty, 12);
  EXPECT_EQ(row.totalVol, 0);
  // The array has three elements, and the bare string between the two objects is skipped without
  // losing its neighbours. The size is asserted first because the next lines index into the list.
  ASSERT_EQ(row.topBuyers.size(), 2u);
  // A numeric broker id becomes text, so 58 and "58" give the same id. An unreadable quantity
  // reads as 0, and so do missing ones.
  EXPECT_EQ(row.topBuyers[0], (BrokerDominanceContributor{"58", "Alpha Securities", 900, 0}));
  EXPECT_EQ(row.topBuyers[1], (BrokerDominanceContributor{"7", "", 0, 0}));
  // An object where a list is expected gives an empty list, not a list of one.
  EXPECT_TRUE(row.topSellers.empty());
}

TEST(DominanceRecords, OneStocksRowFromItsFlow) {
  // Four brokers bought; one only sold (its zero buy never ranks but counts in the volume), and
  // broker 3 is on both sides.
  const std::vector<BrokerDominanceContributor> acc = {{"1", "A", 100, 0},
                                                       {"2", "B", 400, 50},
                                                       {"3", "C", 300, 200},
                                                       {"4", "D", 0, 90},
                                                       {"5", "E", 50, 0}};
  const std::vector<BrokerDominanceContributor> dist = {
      {"3", "C", 300, 200}, {"4", "D", 0, 90}, {"6", "F", 10, 0}};
  const auto row =
      BrokerDominanceRow::fromBrokerFlow(acc, BrokerDominanceGroup::top10, dist, "abc");
  EXPECT_EQ(row.symbol, "abc");
  EXPECT_EQ(row.sector, "");
  // Buyers rank by bought quantity, largest first: 400, 300, 100, 50 for brokers 2, 3, 1 and 5.
  // The order of the input list does not matter.
  ASSERT_EQ(row.topBuyers.size(), 4u);
  EXPECT_EQ(row.topBuyers[0].brokerId, "2");
  EXPECT_EQ(row.topBuyers[3].brokerId, "5");
  ASSERT_EQ(row.topSellers.size(), 2u);
  EXPECT_EQ(row.topSellers[0].brokerId, "3");
  // Purchases are summed from the first list, 400 + 300 + 100 + 50, and sales from the second, 200
  // + 90. Broker 2's 50 sold and broker 6's 10 bought each stand on the other list's side and
  // enter neither sum, nor the volume of 1140.
  EXPECT_EQ(row.topBuyersBuyQty, 850);
  EXPECT_EQ(row.topSellersSellQty, 290);
  EXPECT_EQ(row.totalVol, 850 + 290);
  const auto five =
      BrokerDominanceRow::fromBrokerFlow(acc, BrokerDominanceGroup::top5, dist, "abc");
  // Five places for four brokers with a purchase: the place left over is not filled with broker 4,
  // who bought nothing.
  EXPECT_EQ(five.topBuyers.size(), 4u);
}

TEST(DominanceRecords, QueryOfAFilterCombination) {
  auto q = brokerDominanceQuery(BrokerDominanceGroup::top5, DominanceRatioThreshold::x2,
                                std::nullopt, std::nullopt, AccDistTimeframe::oneDay);
  // The whole set is compared, so an extra key fails as well: a side or sector that is not chosen
  // must be left out, not sent empty.
  EXPECT_EQ(q, (QueryParameters{{"duration", "1D"}, {"group", "5"}, {"minRatio", "2.0"}}));
  q = brokerDominanceQuery(BrokerDominanceGroup::top10, DominanceRatioThreshold::x1_5,
                           std::string(""), DominanceSide::sellers, AccDistTimeframe::oneWeek);
  // An empty sector string counts as no sector, the same as nullopt above.
  EXPECT_EQ(q, (QueryParameters{
                   {"duration", "1W"}, {"group", "10"}, {"minRatio", "1.5"}, {"side", "sellers"}}));
  q = brokerDominanceQuery(BrokerDominanceGroup::top5, DominanceRatioThreshold::x5,
                           std::string("hydro_power"), DominanceSide::buyers,
                           AccDistTimeframe::oneMonth);
  EXPECT_EQ(q, (QueryParameters{{"duration", "1M"},
                                {"group", "5"},
                                {"minRatio", "5.0"},
                                {"side", "buyers"},
                                {"sector", "hydro_power"}}));
}

// The sheet's cards enter one after another: card i starts at i x 0.06 of the entrance (the
// ninth and later at 0.6, cut to end with it) and is 14 below its place until it starts.
TEST(DominanceRecords, StaggeredEntranceFrames) {
  struct Case {
    int index;
    double progress;
    double opacity;
    double drop;
  };
  // Taken from the curve itself, so the expected values follow it. A card's own run lasts 0.5 of
  // the entrance, so its halfway point is its start plus 0.25: 0.25 for card 0, 0.43 for card 3.
  // Card 12 starts at 0.6 and has only 0.4 left, which puts its halfway point at 0.8.
  const double halfway = applyCurve(Curve::easeOutCubic, 0.5);
  for (const Case& c : std::vector<Case>{{0, 0, 0, 14},
                                         {0, 0.25, halfway, (1 - halfway) * 14},
                                         {0, 0.5, 1, 0},
                                         {3, 0.18, 0, 14},
                                         {3, 0.43, halfway, (1 - halfway) * 14},
                                         {8, 0.47, 0, 14},
                                         {8, 1, 1, 0},
                                         {12, 0.6, 0, 14},
                                         {12, 0.8, halfway, (1 - halfway) * 14},
                                         {12, 1, 1, 0}}) {
    const StaggerFrame f = dominanceStaggerFrame(c.index, c.progress);
    // A tolerance is needed because steps such as 0.43 - 0.18 are not exact in binary floating
    // point.
    EXPECT_NEAR(f.opacity, c.opacity, 1e-9) << c.index << " at " << c.progress;
    EXPECT_NEAR(f.drop, c.drop, 1e-9) << c.index << " at " << c.progress;
  }
}

}  // namespace
}  // namespace veltaro
