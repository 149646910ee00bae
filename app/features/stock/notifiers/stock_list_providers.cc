#include "app/features/stock/notifiers/stock_list_providers.h"

#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

constexpr ProviderOptions kAuto{.autoDispose = true};

// The stock list when it is a success, else an empty list.
const std::vector<StockModel>& listOf(Ref& ref) {
  static const std::vector<StockModel> kEmpty;
  const auto& state = ref.watch(stockProvider);
  const StockListPtr* data = state.data();
  return data && *data ? **data : kEmpty;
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
      return sortForLiveNepse(ref.watch(filteredStocksProvider), ref.watch(liveNepseSortProvider));
    },
    kAuto);

const Provider<std::vector<StockModel>> topGainersProvider(
    "topGainersProvider", [](Ref& ref) { return topGainers(listOf(ref)); }, kAuto);

const Provider<std::vector<StockModel>> topLosersProvider(
    "topLosersProvider", [](Ref& ref) { return topLosers(listOf(ref)); }, kAuto);

const Provider<std::vector<StockModel>> filteredTopGainersProvider(
    "filteredTopGainersProvider",
    [](Ref& ref) {
      return topGainers(filterBySector(listOf(ref), ref.watch(topTradersSectorFilterProvider)));
    },
    kAuto);

const Provider<std::vector<StockModel>> filteredTopLosersProvider(
    "filteredTopLosersProvider",
    [](Ref& ref) {
      return topLosers(filterBySector(listOf(ref), ref.watch(topTradersSectorFilterProvider)));
    },
    kAuto);

const Provider<std::set<std::string>> listedSymbolsProvider(
    "listedSymbolsProvider", [](Ref& ref) { return listedSymbols(listOf(ref)); }, kAuto);

const Provider<std::map<std::string, std::string>> symbolSectorsProvider(
    "symbolSectorsProvider", [](Ref& ref) { return symbolSectors(listOf(ref)); }, kAuto);

const Provider<std::optional<std::string>> stocksErrorProvider(
    "stocksErrorProvider",
    [](Ref& ref) -> std::optional<std::string> {
      const ApiError* error = ref.watch(stockProvider).errorValue();
      if (!error) return std::nullopt;
      return error->message;
    },
    kAuto);

const Provider<bool> stocksLoadingProvider(
    "stocksLoadingProvider", [](Ref& ref) { return ref.watch(stockProvider).isLoading(); }, kAuto);

const Provider<std::vector<std::string>> availableSectorsProvider(
    "availableSectorsProvider", [](Ref& ref) { return availableSectors(listOf(ref)); }, kAuto);

}  // namespace veltaro
