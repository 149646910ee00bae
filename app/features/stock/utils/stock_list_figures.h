#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/features/market/utils/market_heatmap.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The lists every market screen derives from one stock list, made once per list by the worker
// that decoded it, so a push costs the main loop a copy of what a screen shows, never a sort.
struct StockListFigures {
  std::vector<StockModel> gainers;  // topGainers
  std::vector<StockModel> losers;   // topLosers
  std::vector<StockModel> byTurnover;
  std::vector<StockModel> byVolume;
  std::vector<StockModel> byTrades;
  std::vector<StockModel> liveNepse;  // every stock in the Live NEPSE table's first order
  std::set<std::string> symbols;
  std::map<std::string, std::string> symbolSectors;
  std::vector<std::string> sectors;  // availableSectors
  // Every stock by symbol (the heatmap's hover card).
  std::shared_ptr<const std::map<std::string, StockModel>> bySymbol;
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

// A stock list made on a worker with its figures. The last holder lets go of it on the main loop;
// the records and figures are then freed on a worker.
std::shared_ptr<const std::vector<StockModel>> makeStockList(
    std::vector<StockModel> stocks, std::shared_ptr<const StockListFigures> figures);
// The figures made with `list`; null for a list made without them.
const StockListFigures* figuresOf(const std::shared_ptr<const std::vector<StockModel>>& list);

}  // namespace veltaro
