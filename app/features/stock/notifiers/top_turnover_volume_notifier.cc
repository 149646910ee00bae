#include "app/features/stock/notifiers/top_turnover_volume_notifier.h"

#include "app/features/stock/notifiers/stock_list_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/stock_list_figures.h"
#include "app/features/stock/utils/stock_list_ordering.h"

namespace veltaro {

namespace {

std::string listText(const SharedStocks& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + list[i].toString();
  return out + "]";
}

// The lists of a snapshot. The worker that decoded it sorted them: they are the snapshot's own
// stocks read in the figures' orders (its control block holds the figures), not copies. A snapshot
// without figures is sorted here, once while it is the newest: the provider built again for the
// same snapshot (its listeners came back, the loading flag moved) takes the lists instead of
// sorting again. Compared by the snapshot's identity; the weak reference keeps its control block,
// so a later snapshot never passes for it. Read on the main thread only.
TopTurnoverVolumeState listsOf(const StockListPtr& list) {
  if (const StockListFigures* figures = figuresOf(list)) {
    TopTurnoverVolumeState lists;
    lists.topTurnover = SharedStocks(figureOrder(list, figures->byTurnover));
    lists.topVolume = SharedStocks(figureOrder(list, figures->byVolume));
    lists.topTraded = SharedStocks(figureOrder(list, figures->byTrades));
    return lists;
  }
  static std::weak_ptr<const std::vector<StockModel>> seen;
  static TopTurnoverVolumeState lists;
  const bool same = !seen.owner_before(list) && !list.owner_before(seen) && !seen.expired();
  if (!same) {
    lists = topTurnoverVolumeFrom(list.get(), false, std::nullopt);
    seen = list;
  }
  return lists;
}

}  // namespace

SharedStocks::SharedStocks(OrderedView<StockModel> stocks) : OrderedView(std::move(stocks)) {}
SharedStocks::SharedStocks(std::vector<StockModel> list)
    : OrderedView(std::make_shared<const std::vector<StockModel>>(std::move(list))) {}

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
  state.topTurnover = SharedStocks(sortByTurnoverDesc(*stocks));
  state.topVolume = SharedStocks(sortByVolumeDesc(*stocks));
  state.topTraded = SharedStocks(sortByTradesDesc(*stocks));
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
