// The broker heatmap's records: grouping by sub-index, totals and counts, each side's merged
// leading brokers, the turnover order, and the amount and name formats.
#include "app/features/brokers/models/broker_heatmap.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// Builds one broker's trade in one stock; the name is made from the id, and fields not set here
// keep their defaults.
AccDistEntry row(std::string symbol, std::string broker, std::int64_t buy, double buyAmt,
                 std::int64_t sell, double sellAmt) {
  AccDistEntry e;
  e.symbol = std::move(symbol);
  e.brokerId = std::move(broker);
  e.brokerName = "Broker " + e.brokerId;
  e.buyQty = buy;
  e.buyAmt = buyAmt;
  e.sellQty = sell;
  e.sellAmt = sellAmt;
  return e;
}

MarketIndexModel index(std::int64_t id, std::string name) {
  MarketIndexModel m;
  m.id = id;
  m.index = std::move(name);
  return m;
}

TEST(BrokerHeatmap, GroupsTotalsAndTopBrokers) {
  // Maps each stock to its sub-index id, where 0 means none. Id 3 is used here but absent from the
  // known indexes, so its group has no name to show.
  const std::map<std::string, std::int64_t> map = {
      {"NABIL", 1}, {"SCB", 1}, {"UPPER", 2}, {"HDL", 3}, {"ZERO", 0}};
  const std::vector<MarketIndexModel> known = {index(1, "Banking SubIndex"),
                                               index(2, "HydroPower Index")};
  // The GONE and ZERO rows carry amounts far above the rest, so counting either by mistake would
  // upset the groups and their order.
  const std::vector<AccDistEntry> entries = {
      row("UPPER", "21", 10, 1'000, 0, 0),
      row("NABIL", "58", 100, 50'000, 10, 5'000),
      row("SCB", "58", 200, 90'000, 0, 0),
      row("NABIL", "7", 50, 25'000, 50, 25'000),  // even: in totals, on no side
      row("SCB", "44", 0, 0, 300, 150'000),
      row("HDL", "1", 5, 500, 0, 0),
      row("GONE", "9", 1'000, 1e9, 0, 0),  // not in the stock list
      row("ZERO", "9", 1'000, 1e9, 0, 0),  // no sub-index
      row("NABIL", "58", 30, 20'000, 0, 0),
  };
  const auto out = aggregateBrokerEntries(entries, map, known);
  ASSERT_EQ(out.size(), 3u);
  // Banking leads with a turnover of 365,000: 185,000 bought and 180,000 sold.
  const SectorBrokerAggregation& banks = out[0];
  EXPECT_EQ(banks.sectorName, "Banking SubIndex");
  // Brokers 58, 7 and 44; the three rows of 58 count once.
  EXPECT_EQ(banks.brokerCount, 3);
  EXPECT_EQ(banks.stockCount, 2);
  // 100 + 200 + 50 + 30, with broker 7's even row included.
  EXPECT_EQ(banks.totalBuyQty, 380);
  EXPECT_DOUBLE_EQ(banks.totalBuyAmt, 185'000);
  EXPECT_EQ(banks.totalSellQty, 360);
  EXPECT_DOUBLE_EQ(banks.totalSellAmt, 180'000);
  EXPECT_TRUE(banks.isNetBuyer());
  // Counts rows, not brokers: the three net-bought rows all belong to broker 58.
  EXPECT_EQ(banks.accumulatorCount(), 3);
  EXPECT_EQ(banks.distributorCount(), 1);
  const auto acc = banks.topAccumulators();
  ASSERT_EQ(acc.size(), 1u);  // broker 58's three rows merged
  EXPECT_EQ(acc[0].stockCount, 3);
  // The larger rows come first, and NABIL appears twice because symbols are listed per row.
  EXPECT_EQ(acc[0].symbols, (std::vector<std::string>{"SCB", "NABIL", "NABIL"}));
  // 100 + 200 + 30 over the merged rows.
  EXPECT_EQ(acc[0].buyQty, 330);
  const auto dist = banks.topDistributors();
  ASSERT_EQ(dist.size(), 1u);
  EXPECT_EQ(dist[0].brokerId, "44");
  // Equal-free turnover order: hydro (1,000) before the id-3 sector (500), which is unnamed.
  EXPECT_EQ(out[1].subIndexId, 2);
  EXPECT_EQ(out[2].sectorName, "Unknown");
  // This group only bought, so buying is its whole turnover.
  EXPECT_DOUBLE_EQ(out[2].buyShare(), 100);
  EXPECT_EQ(countNonZero(map), 4);

  // With no stock mapped to a sub-index, every row is left out.
  EXPECT_TRUE(aggregateBrokerEntries(entries, {}, known).empty());
}

TEST(BrokerHeatmap, TopListsStopAtFiveAndTiesKeepFirstSeenOrder) {
  std::vector<AccDistEntry> entries;
  // Broker b buys for b hundred, so the seven add up to 2,800 and the five largest are 7 down to
  // 3.
  for (int b = 1; b <= 7; ++b)
    entries.push_back(row("NABIL", std::to_string(b), b, b * 100.0, 0, 0));
  entries.push_back(row("UPPER", "x", 10, 500, 0, 0));
  // Only sold, which shows that selling counts towards turnover as well.
  entries.push_back(row("SCB", "y", 0, 0, 10, 2'300));
  const std::map<std::string, std::int64_t> map = {{"NABIL", 1}, {"UPPER", 2}, {"SCB", 3}};
  const auto out = aggregateBrokerEntries(entries, map, {});
  const auto top = out.at(0).topAccumulators();
  ASSERT_EQ(top.size(), 5u);
  EXPECT_EQ(top[0].brokerId, "7");
  EXPECT_EQ(top[4].brokerId, "3");
  // Turnovers 2,800 (NABIL), 500 and 2,300: NABIL, SCB, UPPER.
  EXPECT_EQ(out[1].subIndexId, 3);
  EXPECT_EQ(out[2].subIndexId, 2);
  // Even turnovers keep the order ids first occur in.
  const auto tie = aggregateBrokerEntries(
      {row("UPPER", "1", 1, 100, 0, 0), row("NABIL", "1", 1, 100, 0, 0)}, map, {});
  // UPPER's row comes first in the input, so id 2 stays ahead of id 1 despite the higher number.
  EXPECT_EQ(tie[0].subIndexId, 2);
  SectorBrokerAggregation quiet;
  // With nothing traded there is no total to divide by, and the share is an even half.
  EXPECT_DOUBLE_EQ(quiet.buyShare(), 50);
}

TEST(BrokerHeatmap, AmountsAndNames) {
  // Cr starts at 10,000,000 and L at 100,000, both with two decimals; K starts at 1,000 with one.
  // Smaller amounts are whole numbers. 123,456,789 is 12.3456789 Cr, shown as 12.35.
  const std::pair<double, const char*> amounts[] = {
      {123'456'789, "12.35 Cr"}, {10'000'000, "1.00 Cr"}, {250'000, "2.50 L"}, {100'000, "1.00 L"},
      {1'500, "1.5 K"},          {1'000, "1.0 K"},        {999.4, "999"},      {0, "0"}};
  for (const auto& [in, out] : amounts) EXPECT_EQ(heatmapAmount(in), out) << in;
  // A net amount carries its sign, and one that shows as zero none: never "-0".
  const std::pair<double, const char*> net[] = {
      {250'000, "+2.50 L"}, {-950, "-950"}, {-0.4, "0"}, {0, "0"}, {-0.0, "0"}, {0.6, "+1"}};
  // The sign follows the rounded figure: 0.6 shows as 1 and gets a plus, while -0.4 shows as 0 and
  // gets none.
  for (const auto& [in, out] : net) EXPECT_EQ(signedHeatmapAmount(in), out) << in;
  // The minus goes before the prefix, not between it and the figure.
  EXPECT_EQ(signedHeatmapAmount(-12'500'000, "Rs "), "-Rs 1.25 Cr");
  EXPECT_EQ(signedHeatmapAmount(-0.2, "Rs "), "Rs 0");
  // Zero gets a plus here, unlike in signedHeatmapAmount.
  EXPECT_EQ(heatmapNetFlow(0), "+0");
  EXPECT_EQ(heatmapNetFlow(250'000), "+2.50 L");
  EXPECT_EQ(heatmapNetFlow(-1'500), "-1.5 K");
  EXPECT_EQ(shortenSectorName("Banking SubIndex"), "Banking");
  EXPECT_EQ(shortenSectorName("  Hydro Power Sub-Index "), "Hydro Power");
  // A name made only of the dropped words leaves nothing, so a caller has to expect an empty
  // result.
  EXPECT_EQ(shortenSectorName("Sub Index"), "");
  EXPECT_EQ(shortenSectorName(" Finance "), "Finance");
}

}  // namespace
}  // namespace veltaro
