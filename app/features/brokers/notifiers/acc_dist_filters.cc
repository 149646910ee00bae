/*
 * Derives the market-wide screen's two filtered tables and their date text from the
 * accumulation/distribution state, the stock list and the sector list. Each table takes its side's
 * rows through accDistSideRows and then narrowToSubIndex, with the chosen sub-index as the shared
 * filter. The providers watch their sources, so a new query, another choice or a changed symbol
 * map rebuilds the rows. The date range per period is a separate read through the repository.
 */
#include "app/features/brokers/notifiers/acc_dist_filters.h"

#include <algorithm>
#include <stdexcept>

#include "app/features/brokers/notifiers/acc_dist_notifier.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {
constexpr ProviderOptions kAuto{.autoDispose = true};
}  // namespace

const NotifierProvider<AccDistSubIndexFilter> accDistSubIndexFilterProvider(
    "accDistSubIndexFilterProvider");

namespace {
SymbolSubIndexMap subIndexMapOf(const AppState<StockListPtr>& list) {
  SymbolSubIndexMap map;
  const StockListPtr* stocks = list.data();
  if (stocks && *stocks) {
    // Ids of 0 and below fold into 0, which no chosen sub-index matches. If a symbol is listed
    // twice, the later stock wins.
    for (const StockModel& s : **stocks) map[s.symbol] = s.subIndexId > 0 ? s.subIndexId : 0;
  }
  return map;
}
}  // namespace

SymbolSubIndexMap SymbolSubIndexMapNotifier::build() {
  // Listened to, not watched: a new list sets the map, and an equal map tells nobody.
  ref().listen(stockProvider,
               [this](const AppState<StockListPtr>& list) { setState(subIndexMapOf(list)); });
  // The listener covers later lists; this read supplies the map for the list already there.
  return subIndexMapOf(ref().read(stockProvider));
}

const NotifierProvider<SymbolSubIndexMapNotifier> symbolToSubIndexMapProvider(
    "symbolToSubIndexMapProvider", kAuto);

const Provider<std::vector<MarketIndexModel>> accDistAvailableSubIndicesProvider(
    "accDistAvailableSubIndicesProvider",
    [](Ref& ref) {
      std::vector<MarketIndexModel> out;
      const IndexListPtr* list = ref.watch(sectorsProvider).data();
      if (list && *list) {
        for (const MarketIndexModel& m : **list) {
          if (m.id > 0) out.push_back({.id = m.id, .index = m.index, .type = m.type, .key = m.key});
        }
      }
      // Sub-indices with the same name keep the order of the sector list.
      std::stable_sort(out.begin(), out.end(),
                       [](const auto& a, const auto& b) { return a.index < b.index; });
      return out;
    },
    kAuto);

std::vector<AccDistEntry> accDistSideRows(const AccDistState& state, bool accumulators) {
  // A new query keeps the old rows in the state while it loads, so isLoading has to be tested too,
  // or they would show under the new filters. A load-more sets isLoadingMore instead and leaves
  // the rows visible.
  if (!state.data || state.isLoading) return {};  // a failed later page keeps its rows
  const auto& all = state.data->entries;
  const AccDistFilterType own =
      accumulators ? AccDistFilterType::accumulators : AccDistFilterType::distributors;
  // When the query asked for this side alone, its rows are taken as they come, without testing
  // each entry; a query for both sides or the other one is split row by row.
  if (state.filterType == own) return all;
  std::vector<AccDistEntry> out;
  for (const AccDistEntry& e : all) {
    if (accumulators ? e.isAccumulator() : e.isDistributor()) out.push_back(e);
  }
  return out;
}

std::vector<AccDistEntry> narrowToSubIndex(std::vector<AccDistEntry> rows,
                                           const SymbolSubIndexMap& map, std::int64_t subIndexId) {
  if (subIndexId == 0) return rows;
  // With 7 chosen, a symbol mapped to 7 stays, while one mapped to 0 or absent from the map goes.
  // An empty map therefore empties the table until the stock list arrives.
  std::erase_if(rows, [&](const AccDistEntry& e) {
    auto it = map.find(e.symbol);
    return it == map.end() || it->second != subIndexId;
  });
  return rows;
}

const Provider<std::vector<AccDistEntry>> filteredAccumulatorsProvider(
    "filteredAccumulatorsProvider",
    [](Ref& ref) {
      return narrowToSubIndex(
          accDistSideRows(ref.watch(accDistProvider(AccDistScope::market())), true),
          ref.watch(symbolToSubIndexMapProvider), ref.watch(accDistSubIndexFilterProvider));
    },
    kAuto);

const Provider<std::vector<AccDistEntry>> filteredDistributorsProvider(
    "filteredDistributorsProvider",
    [](Ref& ref) {
      return narrowToSubIndex(
          accDistSideRows(ref.watch(accDistProvider(AccDistScope::market())), false),
          ref.watch(symbolToSubIndexMapProvider), ref.watch(accDistSubIndexFilterProvider));
    },
    kAuto);

const Provider<std::optional<std::string>> accDistShownDateRangeProvider(
    "accDistShownDateRangeProvider",
    [](Ref& ref) -> std::optional<std::string> {
      const AccDistState& s = ref.watch(accDistProvider(AccDistScope::market()));
      // The dates vanish with the rows when a new query starts, but stay during a load-more, which
      // does not set isLoading.
      if (!s.data || s.isLoading) return std::nullopt;
      return s.data->dateRange;
    },
    kAuto);

void AccDistDateRangeNotifier::fetch(
    LifetimeToken owner, std::function<void(Outcome<std::optional<std::string>>)> done) {
  AccDistQuery query;
  query.timeframe = timeframe_;
  // Only the reply's date range is used, so one row is enough.
  query.size = 1;
  ref()
      .read(accumulationDistributionRepositoryProvider)
      ->fetchRows(false, query, {}, std::move(owner), [done](AccDistResponse r) {
        // A refused reply has to become a failure, because ensureLoaded retries on an error only;
        // a success without a range counts as read and is not asked again.
        if (!r.success) {
          done(Outcome<std::optional<std::string>>::failure(std::make_exception_ptr(
              std::runtime_error(r.error.value_or("Failed to fetch data")))));
          return;
        }
        done(Outcome<std::optional<std::string>>::success(r.dateRange));
      });
}

const NotifierProviderFamily<AccDistDateRangeNotifier, AccDistTimeframe> accDistDateRangeProvider(
    "accDistDateRangeProvider");

std::string accDistDateRangeText(const AsyncValue<std::optional<std::string>>& range) {
  const std::optional<std::string>* value = range.value();
  // Two levels are checked: whether a value has been read at all, and whether the backend gave a
  // range in it.
  return value && *value ? **value : std::string();
}

std::string shortTimeframeLabel(AccDistTimeframe timeframe) {
  return std::string(accDistTimeframeDuration(timeframe));
}

}  // namespace veltaro
