#pragma once

// The trending screens' one state holder, alive for the whole run: it fetches the discovery once,
// loads the list with the discovery's defaults, loads again on every change of the query, keeps
// only the newest load's outcome (each load is numbered), and sorts the list on the device. A
// failed load keeps the last list shown, with the error beside it.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/trending/models/trending_models.h"

namespace veltaro {

struct TrendingState {
  std::optional<TrendingDiscovery> discovery;
  TrendingQuery query;
  std::optional<TrendingResponse> response;
  bool isLoading = true;     // a load runs and there is no list yet
  bool isReloading = false;  // a load runs while a list is shown
  std::optional<std::string> error;
  TrendingSort sort = TrendingSort::score;
  // When the shown response arrived (a failed reload keeps it, and the page says from when).
  std::optional<std::chrono::system_clock::time_point> lastUpdated;

  // The response's stocks in the order of `sort` (a new list; empty without a response).
  std::vector<TrendingStock> sortedStocks() const;
  // The discovery's defaults, or the built-in ones.
  const TrendingDefaults& defaults() const;
  // The discovery's company numbers, or the six built-in ones.
  const std::vector<std::string>& filterKeys() const;
  bool operator==(const TrendingState&) const = default;
};

class TrendingNotifier : public Notifier<TrendingState> {
 public:
  TrendingState build() override;

  // Each `done` runs once the load it started has ended (or was overtaken).
  void applyQuery(const TrendingQuery& query, std::function<void()> done = {});
  void setWindow(std::int64_t days, std::function<void()> done = {});
  void setFilters(const TrendingFilters& filters, std::function<void()> done = {});
  void resetFilters(std::function<void()> done = {});
  void setSort(TrendingSort sort);
  void refresh(std::function<void()> done = {});

  // How many loads have started (the load counter).
  std::uint64_t loadCount() const { return loads_; }

 private:
  void init();
  void load(std::function<void()> done);

  RequestGeneration generation_;
  std::uint64_t loads_ = 0;
};

// Kept for the life of the provider scope.
extern const NotifierProvider<TrendingNotifier> trendingNotifierProvider;

}  // namespace veltaro
