/*
 * Screens write a sector or sort choice through the notifiers here and read the results from the
 * providers, which watch those choices and the stock list. SectorFilter and LiveNepseSort act
 * together on the live list, while TopTradersSectorFilter acts on the filtered gainers and losers,
 * so the two sector choices do not affect each other.
 */
#pragma once

// Lists derived from the stock list, and the selections screens make for them. Derived
// providers recompute from scratch whenever what they watch changes.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/stock/utils/stock_list_ordering.h"

namespace veltaro {

// A sector name or "All"; screens assign it.
class SectorFilter : public Notifier<std::string> {
 public:
  std::string build() override { return kAllSectors; }
  void set(std::string sector) { setState(std::move(sector)); }
};
class TopTradersSectorFilter : public Notifier<std::string> {
 public:
  std::string build() override { return kAllSectors; }
  void set(std::string sector) { setState(std::move(sector)); }
};
class LiveNepseSort : public Notifier<LiveNepseSortState> {
 public:
  // liveNepseStocksProvider compares against this default: it can take the worker's ready order
  // only while the sort equals it.
  LiveNepseSortState build() override { return {}; }
  // The next sort is worked out from the current one, so a repeated tap is a further step, whereas
  // repeating set with one value is not.
  void tapColumn(SortColumn column) { setState(tapSortColumn(state(), column)); }
  void set(LiveNepseSortState value) { setState(value); }
};

extern const NotifierProvider<SectorFilter> sectorFilterProvider;
extern const NotifierProvider<TopTradersSectorFilter> topTradersSectorFilterProvider;
extern const NotifierProvider<LiveNepseSort> liveNepseSortProvider;

extern const Provider<std::vector<StockModel>> filteredStocksProvider;
extern const Provider<std::vector<StockModel>> liveNepseStocksProvider;
// These two cover all sectors; the filtered pair below follows TopTradersSectorFilter.
extern const Provider<std::vector<StockModel>> topGainersProvider;
extern const Provider<std::vector<StockModel>> topLosersProvider;
extern const Provider<std::vector<StockModel>> filteredTopGainersProvider;
extern const Provider<std::vector<StockModel>> filteredTopLosersProvider;
extern const Provider<std::set<std::string>> listedSymbolsProvider;
extern const Provider<std::map<std::string, std::string>> symbolSectorsProvider;
extern const Provider<std::optional<std::string>> stocksErrorProvider;
extern const Provider<bool> stocksLoadingProvider;
extern const Provider<std::vector<std::string>> availableSectorsProvider;

}  // namespace veltaro
