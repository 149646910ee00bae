/*
 * Resolves the chart's selection text to one index record and prepares the index list for the
 * header and its menu. Indices and sectors are joined into one list, and the lookups compare
 * normalised keys and names, falling back to a default entry when nothing matches. The provider at
 * the end ties this to live state, so its result follows the selection and both lists.
 */
#include "app/features/market/notifiers/selected_market_index.h"

#include <algorithm>
#include <cctype>

#include "app/features/market/models/market_summary.h"
#include "app/features/market/notifiers/chart_data_notifier.h"
#include "app/features/stock/notifiers/market_index_providers.h"

namespace veltaro {

namespace {

bool isSector(const MarketIndexModel& m) {
  std::string type = m.type;
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type == "sector";
}

const std::vector<MarketIndexModel>& listOf(const AppState<IndexListPtr>& state) {
  // Static because a reference is returned. Both a state without data and a null list pointer lead
  // to it.
  static const std::vector<MarketIndexModel> empty;
  const IndexListPtr* list = state.data();
  return list && *list ? **list : empty;
}

}  // namespace

std::vector<MarketIndexModel> combinedIndexList(const std::vector<MarketIndexModel>& indices,
                                                const std::vector<MarketIndexModel>& sectors) {
  std::vector<MarketIndexModel> all = indices;
  all.insert(all.end(), sectors.begin(), sectors.end());
  return all;
}

std::optional<MarketIndexModel> resolveSelectedIndex(const std::vector<MarketIndexModel>& combined,
                                                     const std::string& selectedIndexKey) {
  if (combined.empty()) return std::nullopt;
  const std::string wanted = normalizeIndexKey(selectedIndexKey);
  // The first match wins, so in a combined list an index comes before a sector of the same name.
  for (const auto& m : combined) {
    if (normalizeIndexKey(m.key) == wanted || normalizeIndexKey(m.index) == wanted) return m;
  }
  for (const auto& m : combined) {
    const std::string name = normalizeIndexKey(m.index);
    if (normalizeIndexKey(m.key) == "NEPSE" || name == "NEPSE" || name == "NEPSEINDEX") return m;
  }
  return combined.front();
}

std::vector<MarketIndexModel> sortedIndices(std::vector<MarketIndexModel> list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const MarketIndexModel& a, const MarketIndexModel& b) {
                     const bool an = isNepseIndex(a), bn = isNepseIndex(b);
                     // Each level decides only when the two differ, which keeps the ordering
                     // consistent: NEPSE, then "Alpha" as an index, then "Agro" as a sector,
                     // although "Agro" is earlier by name.
                     if (an != bn) return an;
                     const bool as = isSector(a), bs = isSector(b);
                     if (as != bs) return !as;
                     return a.index < b.index;
                   });
  return list;
}

std::optional<MarketIndexModel> headerIndex(const std::vector<MarketIndexModel>& combined,
                                            const std::string& selectedIndexKey) {
  if (combined.empty()) return std::nullopt;
  const std::vector<MarketIndexModel> sorted = sortedIndices(combined);
  const std::string wanted = normalizeIndexKey(selectedIndexKey);
  // Searching the sorted list means that, if several entries match, the one highest in the sort
  // order is taken, and the fallback is NEPSE whenever the list has it.
  for (const auto& m : sorted) {
    if (normalizeIndexKey(m.key) == wanted || normalizeIndexKey(m.index) == wanted) return m;
  }
  return sorted.front();
}

std::optional<std::string> indexKeyForMenuChoice(const std::vector<MarketIndexModel>& combined,
                                                 const std::string& name) {
  if (combined.empty()) return std::nullopt;
  // Starting at the first entry makes it the answer when no name matches. The comparison is exact,
  // so `name` must be the text as listed.
  const MarketIndexModel* chosen = &combined.front();
  for (const auto& m : combined) {
    if (m.index == name) {
      chosen = &m;
      break;
    }
  }
  return chosen->key.empty() ? normalizeIndexKey(chosen->index) : chosen->key;
}

ChangeDirection changeDirection(double value) {
  if (value > 0) return ChangeDirection::up;
  if (value < 0) return ChangeDirection::down;
  return ChangeDirection::flat;
}

ChangeDirection chartTrend(const std::vector<double>& values, std::optional<double> change) {
  // A given change decides even when it is 0, which is flat. Without one, points 100, 103, 104
  // give 104 - 100 = 4, so up.
  if (change) return changeDirection(*change);
  if (values.size() < 2) return ChangeDirection::flat;
  return changeDirection(values.back() - values.front());
}

const Provider<std::optional<MarketIndexModel>> selectedMarketIndexProvider(
    "selectedMarketIndexProvider",
    [](Ref& ref) {
      const ChartDataState& chart = ref.watch(chartDataNotifierProvider);
      const auto& indices = listOf(ref.watch(marketIndicesProvider));
      const auto& sectors = listOf(ref.watch(sectorsProvider));
      return resolveSelectedIndex(combinedIndexList(indices, sectors), chart.selectedIndexKey);
    },
    {.autoDispose = true});

}  // namespace veltaro
