/*
 * Derives the lists, symbol sets and sector names that screens show from the state of
 * stockProvider. Where the list came with figures made by the worker, most of these providers copy
 * or filter them; otherwise they compute from the list, or from an empty one when there is no
 * successful list. The sector and sort selections are separate notifiers, so changing one
 * recomputes the providers that watch it without reading the stocks again.
 */
#include "app/features/stock/notifiers/stock_list_providers.h"

#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/stock_list_figures.h"

namespace veltaro {

namespace {

// The derived providers below take this, since they can be recomputed from the list; the three
// selections are declared without it.
constexpr ProviderOptions kAuto{.autoDispose = true};

// The stock list shown, when it is a success; else null.
const StockListPtr* shownList(Ref& ref) {
  // The watch comes before any check, so a caller depends on the stock list even while there is
  // none and recomputes when it arrives. A success holding a null pointer counts as no list, which
  // lets callers dereference twice.
  const StockListPtr* data = ref.watch(stockProvider).data();
  return data && *data ? data : nullptr;
}

// The stock list when it is a success, else an empty list.
const std::vector<StockModel>& listOf(Ref& ref) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::vector<StockModel> kEmpty;
  const StockListPtr* list = shownList(ref);
  return list ? **list : kEmpty;
}

// The figures the worker made with the stock list shown, if it made them.
const StockListFigures* shownFigures(Ref& ref) {
  const StockListPtr* list = shownList(ref);
  return list ? figuresOf(*list) : nullptr;
}

// The stock list shown in its figures' `order`, if the worker made them.
std::optional<StockListView> shownOrder(Ref& ref, const StockOrder StockListFigures::*order) {
  const StockListPtr* list = shownList(ref);
  const StockListFigures* figures = list ? figuresOf(*list) : nullptr;
  // None means that no order was made, not that it is empty: callers then sort the list
  // themselves.
  if (!figures) return std::nullopt;
  return figureOrder(*list, figures->*order);
}

}  // namespace

const NotifierProvider<SectorFilter> sectorFilterProvider("sectorFilterProvider");
const NotifierProvider<TopTradersSectorFilter> topTradersSectorFilterProvider(
    "topTradersSectorFilterProvider");
const NotifierProvider<LiveNepseSort> liveNepseSortProvider("liveNepseSortProvider");

const Provider<std::vector<StockModel>> filteredStocksProvider(
    "filteredStocksProvider",
    [](Ref& ref) { return filterBySector(listOf(ref), ref.watch(sectorFilterProvider)); }, kAuto);

const Provider<std::vector<StockModel>> liveNepseStocksProvider(
    "liveNepseStocksProvider",
    [](Ref& ref) {
      const LiveNepseSortState& sort = ref.watch(liveNepseSortProvider);
      // The worker's order fits only the default sort over all sectors. With another choice, or
      // without figures, the filtered list is sorted here. filteredStocksProvider watches the
      // sector filter itself, so no sector change is missed when a non-default sort skips the
      // watch in this condition.
      if (sort == LiveNepseSortState{} && ref.watch(sectorFilterProvider) == kAllSectors) {
        if (const auto shown = shownOrder(ref, &StockListFigures::liveNepse)) {
          return shown->toVector();
        }
      }
      return sortForLiveNepse(ref.watch(filteredStocksProvider), sort);
    },
    kAuto);

const Provider<std::vector<StockModel>> topGainersProvider(
    "topGainersProvider",
    [](Ref& ref) {
      const auto shown = shownOrder(ref, &StockListFigures::gainers);
      return shown ? shown->toVector() : topGainers(listOf(ref));
    },
    kAuto);

const Provider<std::vector<StockModel>> topLosersProvider(
    "topLosersProvider",
    [](Ref& ref) {
      const auto shown = shownOrder(ref, &StockListFigures::losers);
      return shown ? shown->toVector() : topLosers(listOf(ref));
    },
    kAuto);

const Provider<std::vector<StockModel>> filteredTopGainersProvider(
    "filteredTopGainersProvider",
    [](Ref& ref) {
      const std::string& sector = ref.watch(topTradersSectorFilterProvider);
      // For example, with gainers A, B, C in that order and only A and C in the sector, the result
      // is A, C without sorting again. Without figures the list is filtered first, so only the
      // sector's stocks are ranked.
      const auto shown = shownOrder(ref, &StockListFigures::gainers);
      // The gainers of a sector are the sector's part of all gainers, in the same order.
      return shown ? filterBySector(*shown, sector)
                   : topGainers(filterBySector(listOf(ref), sector));
    },
    kAuto);

const Provider<std::vector<StockModel>> filteredTopLosersProvider(
    "filteredTopLosersProvider",
    [](Ref& ref) {
      const std::string& sector = ref.watch(topTradersSectorFilterProvider);
      const auto shown = shownOrder(ref, &StockListFigures::losers);
      return shown ? filterBySector(*shown, sector)
                   : topLosers(filterBySector(listOf(ref), sector));
    },
    kAuto);

const Provider<std::set<std::string>> listedSymbolsProvider(
    "listedSymbolsProvider",
    [](Ref& ref) {
      // Null both when the list has no figures and when there is no list; in the second case the
      // result is made from the empty list.
      const auto* figures = shownFigures(ref);
      return figures ? figures->symbols : listedSymbols(listOf(ref));
    },
    kAuto);

const Provider<std::map<std::string, std::string>> symbolSectorsProvider(
    "symbolSectorsProvider",
    [](Ref& ref) {
      const auto* figures = shownFigures(ref);
      return figures ? figures->symbolSectors : symbolSectors(listOf(ref));
    },
    kAuto);

const Provider<std::optional<std::string>> stocksErrorProvider(
    "stocksErrorProvider",
    [](Ref& ref) -> std::optional<std::string> {
      const ApiError* error = ref.watch(stockProvider).errorValue();
      // None means that no error is held; an error with an empty message still gives a value.
      if (!error) return std::nullopt;
      return error->message;
    },
    kAuto);

const Provider<bool> stocksLoadingProvider(
    "stocksLoadingProvider", [](Ref& ref) { return ref.watch(stockProvider).isLoading(); }, kAuto);

const Provider<std::vector<std::string>> availableSectorsProvider(
    "availableSectorsProvider",
    [](Ref& ref) {
      const auto* figures = shownFigures(ref);
      return figures ? figures->sectors : availableSectors(listOf(ref));
    },
    kAuto);

}  // namespace veltaro
