/*
 * Checks the text cells a ranking row gets for one entry, where the tab number picks the metric
 * column and whether a rise carries a plus, and the header and starting sort order of a tab's
 * table.
 */
#include "app/features/market/utils/ranking_table_rows.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(RankingTableRows, MetricAndSignPerTab) {
  RankingEntry e;
  e.symbol = "NABIL";
  e.change = 12.345;
  e.percentChange = 0;
  e.ltp = 512.5;
  e.turnover = 123456789;
  e.volume = 123456;
  e.transactions = 950;
  // "+" only on the turnover, volume and trades tabs.
  EXPECT_EQ(rankingTableRow(0, 1, e), (TableRow{"1", "NABIL", "12.35", "0.00%", "512.50"}));
  // 123,456,789 over 10,000,000 is 12.3457, shown as 12.35Cr. A percent change of exactly zero
  // takes the plus here.
  EXPECT_EQ(rankingTableRow(2, 2, e), (TableRow{"2", "NABIL", "12.35Cr", "+0.00%", "512.50"}));
  EXPECT_EQ(rankingTableRow(3, 3, e)[2], "1.23L");
  EXPECT_EQ(rankingTableRow(4, 4, e)[2], "950");
  // One value per unit: 950 stays plain, 1,500 is counted in thousands, 2,500,000 in units of
  // 100,000 and 12,000,000 in units of 10,000,000.
  const std::pair<std::int64_t, const char*> volumes[] = {
      {950, "950"}, {1500, "1.50K"}, {2500000, "25.00L"}, {12000000, "1.20Cr"}};
  for (const auto& [v, text] : volumes) {
    e.volume = v;
    EXPECT_EQ(rankingTableRow(3, 1, e)[2], text) << v;
  }
  // A tab from outside 0..4 is the nearest tab.
  EXPECT_EQ(rankingTableLayout(7).headers[2], "TRADES");
  EXPECT_EQ(rankingTableLayout(1).initialSortOrder, TableSortOrder::ascending);
}

}  // namespace
}  // namespace veltaro
