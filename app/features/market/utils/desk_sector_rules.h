#pragma once

// What the desktop sector pages decide without a display: the sector heatmap's order, grid and
// breadth, and the live sector page's boards of movers, its inspector and board layout.

#include <optional>
#include <string>
#include <vector>

#include "app/features/market/notifiers/live_nepse_sector.h"
#include "app/features/stock/models/market_index_model.h"
#include "app/features/stock/models/ranking_entry.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The side-pane labels of the sector orders: "Biggest rise", "Biggest fall", "Most turnover",
// "Least turnover", "Most volume", "Least volume".
std::string deskSectorSortLabel(SectorSortOption option);

// The sector heatmap's list: without the float and sensitive indices (by name, any letter case),
// ordered by the stored change, turnover or volume (equal keys keep their order).
std::vector<MarketIndexModel> deskSectorHeatmapSorted(const std::vector<MarketIndexModel>& list,
                                                      SectorSortOption option);
// Up, down and flat sub-indices by their percent change (the fallback included).
struct DeskSectorBreadth {
  int up = 0;
  int down = 0;
  int flat = 0;
  bool operator==(const DeskSectorBreadth&) const = default;
};
DeskSectorBreadth deskSectorBreadth(const std::vector<MarketIndexModel>& list);
// The tile grid of a body `width` wide: columns of 262 with 12 between, each tile's width.
struct DeskTileGrid {
  int columns = 1;
  double tileWidth = 0;
};
DeskTileGrid deskTileGrid(double width);
// A tile that opens its sector's stocks: type "sector" (any letter case) with an id above 0.
bool deskIsSectorTile(const MarketIndexModel& index);

// The live sector page's boards and their rows.
enum class DeskLiveBoard { gainers, losers, turnover, volume };
struct DeskMover {
  std::string symbol;
  std::string name;
  double ltp = 0;
  double change = 0;
  double changePercent = 0;
  double turnover = 0;
  double volume = 0;
  static DeskMover of(const StockModel& stock);
  static DeskMover of(const RankingEntry& entry);
  bool operator==(const DeskMover&) const = default;
};
// A board from the stock list: gainers (above 0, biggest rise first), losers (below 0, biggest
// fall first), turnover or volume (every stock, largest first). Nothing is cut.
std::vector<DeskMover> deskLocalBoard(DeskLiveBoard board, const std::vector<StockModel>& stocks);
// The stocks of a sub-index (all of them for none).
std::vector<StockModel> deskScopedStocks(const std::vector<StockModel>& stocks,
                                         std::optional<std::int64_t> indexId);
// The ranking of a board.
RankingType deskBoardRanking(DeskLiveBoard board);
// "gainers", "losers", "turnover", "volume": the board's part of a table's identity.
std::string deskBoardKey(DeskLiveBoard board);

// The inspector shows from 1430 px; the boards stand in a 2 x 2 grid from 760 px; "Ch" shows
// on a gainers or losers panel of at least 404 px.
bool deskLiveSectorInspector(double pageWidth);
bool deskLiveSectorGrid(double boardsWidth);
bool deskLiveSectorShowsCh(DeskLiveBoard board, double panelWidth);

// The summary strip's counts over the scoped stocks: volume and trades from the index when
// above 0, else summed from the stocks.
struct DeskSectorSummary {
  int advanced = 0;
  int declined = 0;
  int unchanged = 0;
  double volume = 0;
  double trades = 0;
};
DeskSectorSummary deskSectorSummary(const MarketIndexModel* index,
                                    const std::vector<StockModel>& scoped);

}  // namespace veltaro
