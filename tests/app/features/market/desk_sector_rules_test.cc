// The sector heatmap's order, grid and breadth, and the live sector page's boards, widths and
// summary counts.
#include "app/features/market/utils/desk_sector_rules.h"

#include <gtest/gtest.h>

#include "app/features/market/utils/desk_index_rules.h"

namespace veltaro {
namespace {

// Type, id, change and current value keep the model's defaults; tests that depend on them set them
// afterwards.
MarketIndexModel index(const std::string& name, double perChange, double turnover = 0,
                       double volume = 0) {
  MarketIndexModel i;
  i.index = name;
  i.perChange = perChange;
  i.turnover = turnover;
  i.volume = volume;
  return i;
}

std::vector<std::string> names(const std::vector<MarketIndexModel>& list) {
  std::vector<std::string> out;
  for (const auto& i : list) out.push_back(i.index);
  return out;
}

TEST(DeskSectorHeatmap, DropsFloatAndSensitiveIndicesAndSorts) {
  // Four of the seven are dropped, since a name containing "sensitive" or "float" in either case
  // is left out. The three that remain have distinct figures, so each order is unambiguous.
  const std::vector<MarketIndexModel> list{
      index("NEPSE Index", 0.5, 30, 3),     index("Sensitive Index", 2),
      index("SENSITIVE index", 2),          index("Float Index", 1),
      index("sensitive float index", 1),    index("Banking SubIndex", -1, 50, 1),
      index("Hydropower Index", 1.5, 10, 9)};
  EXPECT_EQ(names(deskSectorHeatmapSorted(list, SectorSortOption::changeHighest)),
            (std::vector<std::string>{"Hydropower Index", "NEPSE Index", "Banking SubIndex"}));
  EXPECT_EQ(names(deskSectorHeatmapSorted(list, SectorSortOption::changeLowest)),
            (std::vector<std::string>{"Banking SubIndex", "NEPSE Index", "Hydropower Index"}));
  EXPECT_EQ(names(deskSectorHeatmapSorted(list, SectorSortOption::turnoverLowest)),
            (std::vector<std::string>{"Hydropower Index", "NEPSE Index", "Banking SubIndex"}));
  // The same order as for lowest turnover, but reached from other figures: volumes 9, 3, 1 falling
  // here, turnovers 10, 30, 50 rising there.
  EXPECT_EQ(names(deskSectorHeatmapSorted(list, SectorSortOption::volumeHighest)),
            (std::vector<std::string>{"Hydropower Index", "NEPSE Index", "Banking SubIndex"}));
  EXPECT_EQ(deskSectorSortLabel(SectorSortOption::changeHighest), "Biggest rise");
  EXPECT_EQ(deskSectorSortLabel(SectorSortOption::volumeLowest), "Least volume");
}

TEST(DeskSectorHeatmap, GridColumnsAndTileWidth) {
  EXPECT_EQ(deskTileGrid(511).columns, 1);
  EXPECT_DOUBLE_EQ(deskTileGrid(511).tileWidth, 511 - 0.01);
  // Tiles are at least 250 wide with gaps of 12, so two columns need 2 * 250 + 12 = 512 and three
  // need 3 * 250 + 2 * 12 = 774. The width left after the gaps is shared out and 0.01 taken off:
  // (512 - 12) / 2 - 0.01 = 249.99. There is always at least one column, even at width 0.
  EXPECT_EQ(deskTileGrid(512).columns, 2);
  EXPECT_DOUBLE_EQ(deskTileGrid(512).tileWidth, 249.99);
  EXPECT_EQ(deskTileGrid(773).columns, 2);
  EXPECT_EQ(deskTileGrid(774).columns, 3);
  EXPECT_EQ(deskTileGrid(0).columns, 1);
}

TEST(DeskSectorHeatmap, BreadthUsesThePercentFallback) {
  // Stored 0 with a change of 5 on 105: +5 %, up. Stored 1.2 with no point change: up.
  MarketIndexModel fallback = index("A", 0);
  fallback.change = 5;
  fallback.currentValue = 105;
  // The previous value is 105 - 5 = 100, and 5 on 100 is 5 %. The fallback is used because the
  // stored per cent is 0.
  EXPECT_DOUBLE_EQ(deskIndexPerChange(fallback), 5);
  MarketIndexModel flatPoints = index("B", 1.2);
  MarketIndexModel down = index("C", -0.3);
  MarketIndexModel flat = index("D", 0);
  EXPECT_EQ(deskSectorBreadth({fallback, flatPoints, down, flat}),
            (DeskSectorBreadth{.up = 2, .down = 1, .flat = 1}));
  MarketIndexModel sector = index("Hydro", 1);
  sector.type = "Sector";
  sector.id = 0;
  // A tile counts as a sector only when both hold: its type says so and its id is not 0. The last
  // check keeps the id of 57 and changes the type alone.
  EXPECT_FALSE(deskIsSectorTile(sector));
  sector.id = 57;
  EXPECT_TRUE(deskIsSectorTile(sector));
  sector.type = "index";
  EXPECT_FALSE(deskIsSectorTile(sector));
}

// The change is set equal to the per cent so both have the same sign. The company name is left
// empty and each stock has 2 trades, which the name fallback and the summed trades below rely on.
StockModel stock(const std::string& symbol, double pct, double value, std::int64_t qty,
                 std::int64_t subIndex = 51) {
  StockModel s;
  s.symbol = symbol;
  s.securityName = symbol + " Ltd";
  s.changePercent = pct;
  s.change = pct;
  s.totalTradeValue = value;
  s.totalTradeQuantity = qty;
  s.subIndexId = subIndex;
  s.totalTrades = 2;
  return s;
}

std::vector<std::string> symbols(const std::vector<DeskMover>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.symbol);
  return out;
}

TEST(DeskLiveSector, BoardsFromTheStockList) {
  const std::vector<StockModel> stocks{stock("A", 2, 10, 5), stock("B", -3, 30, 1),
                                       stock("C", 0, 20, 9), stock("D", 4, 5, 2, 52),
                                       stock("E", -1, 40, 3)};
  // Gainers and losers keep only their own side, strongest move first, so the unchanged C is on
  // neither. The turnover and volume boards take every stock, whichever way it moved.
  EXPECT_EQ(symbols(deskLocalBoard(DeskLiveBoard::gainers, stocks)),
            (std::vector<std::string>{"D", "A"}));
  EXPECT_EQ(symbols(deskLocalBoard(DeskLiveBoard::losers, stocks)),
            (std::vector<std::string>{"B", "E"}));
  EXPECT_EQ(symbols(deskLocalBoard(DeskLiveBoard::turnover, stocks)),
            (std::vector<std::string>{"E", "B", "C", "A", "D"}));
  EXPECT_EQ(symbols(deskLocalBoard(DeskLiveBoard::volume, stocks)),
            (std::vector<std::string>{"C", "A", "E", "D", "B"}));
  // A sub-index narrows the stocks; the name falls back to the security name.
  const auto scoped = deskScopedStocks(stocks, 52);
  ASSERT_EQ(scoped.size(), 1u);
  EXPECT_EQ(DeskMover::of(scoped[0]).name, "D Ltd");
  EXPECT_EQ(deskScopedStocks(stocks, std::nullopt).size(), 5u);

  // The summary: volume and trades from the index when above 0, else summed.
  DeskSectorSummary s = deskSectorSummary(nullptr, stocks);
  EXPECT_EQ(s.advanced, 2);
  EXPECT_EQ(s.declined, 2);
  EXPECT_EQ(s.unchanged, 1);
  EXPECT_DOUBLE_EQ(s.volume, 20);
  EXPECT_DOUBLE_EQ(s.trades, 10);
  MarketIndexModel i = index("Banking", 1);
  i.volume = 1000;
  i.transactions = 77;
  // The index's own 1000 and 77 replace the sums 20 and 10 rather than being added to them.
  s = deskSectorSummary(&i, stocks);
  EXPECT_DOUBLE_EQ(s.volume, 1000);
  EXPECT_DOUBLE_EQ(s.trades, 77);
}

TEST(DeskLiveSector, InspectorGridAndChangeColumnWidths) {
  // Each width is the first at which the layout changes, tested together with the one just below
  // it, so the bounds are inclusive.
  EXPECT_FALSE(deskLiveSectorInspector(1429));
  EXPECT_TRUE(deskLiveSectorInspector(1430));
  EXPECT_FALSE(deskLiveSectorGrid(759));
  EXPECT_TRUE(deskLiveSectorGrid(760));
  EXPECT_TRUE(deskLiveSectorShowsCh(DeskLiveBoard::gainers, 404));
  EXPECT_FALSE(deskLiveSectorShowsCh(DeskLiveBoard::gainers, 403));
  EXPECT_TRUE(deskLiveSectorShowsCh(DeskLiveBoard::losers, 404));
  // These two boards leave the column out however wide they are: 900 is far above the 404 that is
  // enough for gainers and losers.
  EXPECT_FALSE(deskLiveSectorShowsCh(DeskLiveBoard::turnover, 900));
  EXPECT_FALSE(deskLiveSectorShowsCh(DeskLiveBoard::volume, 900));
}

}  // namespace
}  // namespace veltaro
