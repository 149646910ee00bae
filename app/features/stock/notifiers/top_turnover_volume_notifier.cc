#include "app/features/stock/notifiers/top_turnover_volume_notifier.h"

#include "app/features/stock/notifiers/stock_list_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/stock_list_figures.h"
#include "app/features/stock/utils/stock_list_ordering.h"

namespace veltaro {

namespace {

std::string listText(const std::vector<StockModel>& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + list[i].toString();
  return out + "]";
}

// The lists of the newest snapshot, kept while it is the newest: the provider built again for the
// same snapshot (its listeners came back, the loading flag moved) takes them instead of sorting
// the list again. Compared by the snapshot's identity; the weak reference keeps its control
// block, so a later snapshot never passes for it. Read on the main thread only.
const TopTurnoverVolumeState& listsOf(const StockListPtr& list) {
  static std::weak_ptr<const std::vector<StockModel>> seen;
  static TopTurnoverVolumeState lists;
  const bool same = !seen.owner_before(list) && !list.owner_before(seen) && !seen.expired();
  if (!same) {
    if (const StockListFigures* figures = figuresOf(list)) {
      // Sorted by the worker that decoded the list.
      lists = TopTurnoverVolumeState{};
      lists.topTurnover = figures->byTurnover;
      lists.topVolume = figures->byVolume;
      lists.topTraded = figures->byTrades;
    } else {
      lists = topTurnoverVolumeFrom(list.get(), false, std::nullopt);
    }
    seen = list;
  }
  return lists;
}

}  // namespace

std::string TopTurnoverVolumeState::toString() const {
  return "TopTurnoverVolumeState(topTurnover: " + listText(topTurnover) +
         ", topVolume: " + listText(topVolume) + ", topTraded: " + listText(topTraded) +
         ", isLoading: " + (isLoading ? "true" : "false") +
         ", error: " + (error ? *error : "null") + ")";
}

TopTurnoverVolumeState topTurnoverVolumeFrom(const std::vector<StockModel>* stocks, bool isLoading,
                                             const std::optional<std::string>& error) {
  TopTurnoverVolumeState state;
  if (!stocks) {
    state.isLoading = isLoading;
    state.error = error;
    return state;
  }
  state.topTurnover = sortByTurnoverDesc(*stocks);
  state.topVolume = sortByVolumeDesc(*stocks);
  state.topTraded = sortByTradesDesc(*stocks);
  return state;
}

const Provider<TopTurnoverVolumeState> topTurnoverVolumeProvider(
    "topTurnoverVolumeProvider",
    [](Ref& ref) {
      const auto& s = ref.watch(stockProvider);
      const StockListPtr* data = s.data();
      if (data && *data) return listsOf(*data);
      std::optional<std::string> error;
      if (const ApiError* e = s.errorValue()) error = e->message;
      return topTurnoverVolumeFrom(nullptr, s.isLoading() || s.isInitial(), error);
    },
    {.autoDispose = true});

const Provider<std::vector<StockModel>> filteredTopTurnoverProvider(
    "filteredTopTurnoverProvider",
    [](Ref& ref) {
      return filterBySector(ref.watch(topTurnoverVolumeProvider).topTurnover,
                            ref.watch(topTradersSectorFilterProvider));
    },
    {.autoDispose = true});

const Provider<std::vector<StockModel>> filteredTopVolumeProvider(
    "filteredTopVolumeProvider",
    [](Ref& ref) {
      return filterBySector(ref.watch(topTurnoverVolumeProvider).topVolume,
                            ref.watch(topTradersSectorFilterProvider));
    },
    {.autoDispose = true});

}  // namespace veltaro
