#pragma once

// What the broker tools derive from the market-wide accumulation/distribution screen's list
// (`accDistProvider(AccDistScope::market())`): the chosen sub-index, each listed stock's
// sub-index, the sub-indices offered as filters, each side's rows narrowed to the chosen
// sub-index, and the dates the shown reply covers.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/brokers/models/acc_dist_response.h"
#include "app/features/stock/models/market_index_model.h"

namespace veltaro {

struct AccDistState;

// 0: every sub-index.
class AccDistSubIndexFilter : public Notifier<std::int64_t> {
 public:
  std::int64_t build() override { return 0; }
  void set(std::int64_t id) { setState(id); }
};
extern const NotifierProvider<AccDistSubIndexFilter> accDistSubIndexFilterProvider;

using SymbolSubIndexMap = std::map<std::string, std::int64_t>;
// Symbol to sub-index id from the stock list (0 for a stock without one); empty without a list.
// Its watchers hear of a changed map only: a push of the live prices keeps it as it is (a table
// that watches it would otherwise be built again on every push).
class SymbolSubIndexMapNotifier : public Notifier<SymbolSubIndexMap> {
 public:
  SymbolSubIndexMap build() override;
};
extern const NotifierProvider<SymbolSubIndexMapNotifier> symbolToSubIndexMapProvider;
// The sector sub-indices with an id above 0, by name; empty while they load or after a failure.
// Each holds what names it (id, name, type, key) and none of its live figures, so a push that
// moves only the indices' values leaves the list equal and wakes no page built from it.
extern const Provider<std::vector<MarketIndexModel>> accDistAvailableSubIndicesProvider;

// One side's rows of a state: every row when the query asked for that side alone, else the rows
// of that side; empty without data.
std::vector<AccDistEntry> accDistSideRows(const AccDistState& state, bool accumulators);
// Rows whose symbol maps to `subIndexId` (all rows for 0; unknown symbols drop out otherwise).
std::vector<AccDistEntry> narrowToSubIndex(std::vector<AccDistEntry> rows,
                                           const SymbolSubIndexMap& map, std::int64_t subIndexId);

extern const Provider<std::vector<AccDistEntry>> filteredAccumulatorsProvider;
extern const Provider<std::vector<AccDistEntry>> filteredDistributorsProvider;
// The dates the market-wide list's shown reply covers (for a one-day query, that day), none while
// it loads or holds no rows: what the screen shows by its title. Its watchers hear of a changed
// text only, not of every page or reply.
extern const Provider<std::optional<std::string>> accDistShownDateRangeProvider;

// The trading dates the backend's figures of one period cover ("2026-11-17 to 2026-12-17"),
// read once per period with a one-row accumulation page and kept for the run; none when the
// backend gives none. A failed read is tried again by the next `ensureLoaded`.
class AccDistDateRangeNotifier : public ReloadingNotifier<std::optional<std::string>> {
 public:
  explicit AccDistDateRangeNotifier(AccDistTimeframe timeframe) : timeframe_(timeframe) {}
  void ensureLoaded() {
    if (state().hasError()) refresh();
  }

 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::optional<std::string>>)> done) override;

 private:
  AccDistTimeframe timeframe_;
};
extern const NotifierProviderFamily<AccDistDateRangeNotifier, AccDistTimeframe>
    accDistDateRangeProvider;
// The text a page shows under its title: the range once read, else nothing.
std::string accDistDateRangeText(const AsyncValue<std::optional<std::string>>& range);

// "1D", "3D", "1W", "1M", "3M", "6M", "1Y".
std::string shortTimeframeLabel(AccDistTimeframe timeframe);

}  // namespace veltaro
