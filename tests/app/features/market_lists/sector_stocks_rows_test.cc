// The rows of the phone sector stocks table.

#include "app/features/market_lists/models/sector_stocks_rows.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// The fixed prices exercise rounding to two places. 500.125 is exact in binary, a true tie, and
// must become 500.13, so halves round away from zero; 488.004 becomes 488.00.
StockModel stock(const std::string& symbol, std::int64_t subIndex, double change,
                 double changePercent) {
  StockModel s;
  s.symbol = symbol;
  s.subIndexId = subIndex;
  s.ltp = 500.125;
  s.change = change;
  s.changePercent = changePercent;
  s.previousClose = 490;
  s.highPrice = 505.5;
  s.lowPrice = 488.004;
  return s;
}

TEST(SectorStocksRows, KeepsTheSubIndexInListOrderAndNumbersItsRows) {
  const std::vector<StockModel> all{stock("UPPER", 55, 1, 1), stock("NABIL", 51, 1, 1),
                                    stock("API", 55, -1, -1)};
  const auto rows = sectorStocksRows(sectorStocksOf(all, 55));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "1");
  EXPECT_EQ(rows[0][1], "UPPER");
  // Rows are numbered after the filter: API is third in the full list but second in its sub-index.
  EXPECT_EQ(rows[1][0], "2");
  EXPECT_EQ(rows[1][1], "API");
  EXPECT_TRUE(sectorStocksOf(all, 99).empty());
}

TEST(SectorStocksRows, CellsAndChangeSigns) {
  struct Case {
    double change, percent;
    const char* ch;
    const char* pct;
    SectorStocksTone tone;
  };
  // The sign comes from the number before rounding. Negative zero equals zero and gets a plus,
  // while -0.001 is below zero and keeps its minus as -0.00.
  for (const Case& c : {Case{12.345, 2.5, "+12.35", "+2.50%", SectorStocksTone::gain},
                        Case{0, 0, "+0.00", "+0.00%", SectorStocksTone::gain},
                        Case{-0.0, 0, "+0.00", "+0.00%", SectorStocksTone::gain},
                        Case{-3.5, -0.7, "-3.50", "-0.70%", SectorStocksTone::loss},
                        Case{-0.001, -0.0002, "-0.00", "-0.00%", SectorStocksTone::loss}}) {
    const auto row = sectorStocksRows({stock("X", 1, c.change, c.percent)}).at(0);
    EXPECT_EQ(row, (TableRow{"1", "X", "500.13", c.ch, c.pct, "490.00", "505.50", "488.00"}))
        << c.change;
    // The tone is read from the cell's text, so the minus in -0.00 is enough to make it a loss.
    EXPECT_EQ(sectorStocksTone(row[3]), c.tone) << c.change;
    EXPECT_EQ(sectorStocksTone(row[4]), c.tone) << c.change;
  }
  EXPECT_EQ(sectorStocksTone("-"), SectorStocksTone::loss);
  EXPECT_EQ(sectorStocksTone("N/A"), SectorStocksTone::muted);
}

}  // namespace
}  // namespace veltaro
