#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/utils/ordered_view.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/stock/utils/market_heatmap.h"

namespace veltaro {

// Positions into a stock list: an order of (some of) its stocks.
using StockOrder = std::vector<std::uint32_t>;
// A stock list read in one of its orders (or as it stands): the list's own records, in place.
using StockListView = OrderedView<StockModel>;

// The lists every market screen derives from one stock list, made once per list by the worker
// that decoded it, so a push costs the main loop no sort. The orders are positions into that list
// (the records stay where the list keeps them); `figureOrder` reads them.
struct StockListFigures {
  std::size_t count = 0;  // the stocks of the list they were made from
  StockOrder gainers;     // topGainers
  StockOrder losers;      // topLosers
  StockOrder byTurnover;
  StockOrder byVolume;
  StockOrder byTrades;
  StockOrder liveNepse;  // every stock in the Live NEPSE table's first order
  std::set<std::string> symbols;
  std::map<std::string, std::string> symbolSectors;
  std::vector<std::string> sectors;  // availableSectors
  // One position per symbol, in symbol order (`symbolOrder`): every stock by symbol, for the
  // readers of `StockIndex`.
  StockOrder bySymbol;
  // The heatmap's groups (`MarketHeatmap::build`) for the cuts the heatmap pages offer (every
  // stock, limit none, and the top 10, 20, 50 and 100 by turnover) that a screen asked for within
  // the last `kHeatmapDemandLists` lists made; a cut nobody shows is not made.
  std::map<std::optional<int>, std::vector<HeatmapGroup>> heatmaps;
  // The groups for `limit` when they were made with the list, else null. Asking tells the
  // workers that a screen shows this cut, so the lists they make next carry its groups.
  const std::vector<HeatmapGroup>* heatmap(std::optional<int> limit) const;
};
inline constexpr long long kHeatmapDemandLists = 30;
StockListFigures stockListFigures(const std::vector<StockModel>& stocks);

// A stock list made on a worker with its figures (made from these stocks). The last holder lets
// go of it on the main loop; the records and figures are then freed on a worker. Figures made
// from a list of another length are not kept: their positions would not be this list's.
std::shared_ptr<const std::vector<StockModel>> makeStockList(
    std::vector<StockModel> stocks, std::shared_ptr<const StockListFigures> figures);
// The figures made with `list`; null for a list made without them.
const StockListFigures* figuresOf(const std::shared_ptr<const std::vector<StockModel>>& list);

// `list` read in `order`, one of the orders of `figuresOf(list)`. The view holds the list, and so
// its figures.
inline StockListView figureOrder(const std::shared_ptr<const std::vector<StockModel>>& list,
                                 const StockOrder& order) {
  return StockListView(list, std::shared_ptr<const StockOrder>(list, &order));
}

// The positions of `stocks` sorted by symbol (code-unit order), one per symbol: of a symbol listed
// twice, the first stock, or the last with `lastStays`.
StockOrder symbolOrder(const std::vector<StockModel>& stocks, bool lastStays);

// The stocks of `stocks` in sector `sector` ("All": every stock), in the view's order.
std::vector<StockModel> filterBySector(const StockListView& stocks, const std::string& sector);

// Every stock of one list by its symbol (exact case), read in place; holds the list. Empty
// without a list.
class StockIndex {
 public:
  StockIndex() = default;
  // The index the list's figures hold, else one made here; `lastStays` finds the last stock of a
  // symbol listed twice instead of the first (with or without figures).
  explicit StockIndex(std::shared_ptr<const std::vector<StockModel>> list, bool lastStays = false);

  // The stock of `symbol`, null when the list has none.
  const StockModel* find(std::string_view symbol) const;
  // The same list and index: compared without a look at the records.
  bool operator==(const StockIndex& other) const {
    return list_ == other.list_ && bySymbol_ == other.bySymbol_;
  }

 private:
  std::shared_ptr<const std::vector<StockModel>> list_;
  std::shared_ptr<const StockOrder> bySymbol_;
};

}  // namespace veltaro
