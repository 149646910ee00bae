#pragma once

// The market-wide dominance list and its five filters (period, sector, group, side, minimum
// ratio). Filters, list and cache live as long as the app, so reopening the tool shows the last
// choices and the last list at once.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/app_state.h"
#include "app/core/state/provider.h"
#include "app/features/brokers/models/broker_records.h"

namespace veltaro {

template <typename T>
class BrokerDominanceFilter : public Notifier<T> {
 public:
  void set(T value) { this->setState(std::move(value)); }
};

class BrokerDominanceTimeframeNotifier : public BrokerDominanceFilter<AccDistTimeframe> {
 public:
  AccDistTimeframe build() override { return AccDistTimeframe::oneDay; }
};
// A sector slug; none: every sector.
class BrokerDominanceSectorNotifier : public BrokerDominanceFilter<std::optional<std::string>> {
 public:
  std::optional<std::string> build() override { return std::nullopt; }
};
class BrokerDominanceGroupNotifier : public BrokerDominanceFilter<BrokerDominanceGroup> {
 public:
  BrokerDominanceGroup build() override { return BrokerDominanceGroup::top5; }
};
class BrokerDominanceRatioNotifier : public BrokerDominanceFilter<DominanceRatioThreshold> {
 public:
  DominanceRatioThreshold build() override { return DominanceRatioThreshold::x2; }
};
// None: both sides.
class BrokerDominanceSideNotifier : public BrokerDominanceFilter<std::optional<DominanceSide>> {
 public:
  std::optional<DominanceSide> build() override { return std::nullopt; }
};

extern const NotifierProvider<BrokerDominanceTimeframeNotifier> brokerDominanceTimeframeProvider;
extern const NotifierProvider<BrokerDominanceSectorNotifier> brokerDominanceSectorProvider;
extern const NotifierProvider<BrokerDominanceGroupNotifier> brokerDominanceGroupProvider;
extern const NotifierProvider<BrokerDominanceRatioNotifier> brokerDominanceRatioProvider;
extern const NotifierProvider<BrokerDominanceSideNotifier> brokerDominanceSideProvider;

// One filter combination. An empty sector and no sector are different combinations (both send
// no sector).
struct DominanceQuery {
  AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
  std::optional<std::string> sector;
  BrokerDominanceGroup group = BrokerDominanceGroup::top5;
  DominanceRatioThreshold ratio = DominanceRatioThreshold::x2;
  std::optional<DominanceSide> side;
  bool operator==(const DominanceQuery&) const = default;
  auto operator<=>(const DominanceQuery&) const = default;
};

struct BrokerDominanceData {
  std::vector<BrokerDominanceRow> rows;
  std::optional<std::string> dateRange;
  bool operator==(const BrokerDominanceData&) const = default;
};

// Follows the five filters: a combination already loaded shows at once from the cache, another
// shows the loading state until its reply. Replies of a combination no longer chosen are cached
// but never shown; a combination whose request is still running is not requested again.
// Failures become the error state with the code "LOAD_FAILED".
class BrokerDominanceNotifier : public Notifier<AppState<BrokerDominanceData>> {
 public:
  using State = AppState<BrokerDominanceData>;
  State build() override;
  // Fetches the current combination again (the loading state shows until the reply); `done` runs
  // when that fetch has ended, whatever its result, or at once before the first build.
  void load(std::function<void()> done = {});
  const std::optional<DominanceQuery>& currentQuery() const { return current_; }

 private:
  void onFiltersChanged();
  void loadQuery(const DominanceQuery& query, bool force, std::function<void()> done);
  DominanceQuery readFilters();

  std::map<DominanceQuery, BrokerDominanceData> cache_;
  // Combinations being fetched, with what waits for each.
  std::map<DominanceQuery, std::vector<std::function<void()>>> inFlight_;
  std::optional<DominanceQuery> current_;
};

extern const NotifierProvider<BrokerDominanceNotifier> brokerDominanceProvider;
// The rows of the success state; empty in every other state.
extern const Provider<std::vector<BrokerDominanceRow>> brokerDominanceRowsProvider;

}  // namespace veltaro
