#pragma once

// The volume scanner's one state holder, alive for the whole run: the options, the filters, the
// view mode, the three lists (today's live spikes, a timeframe scan, the multi-day trend grid),
// the per-stock readings and histories of the preview, and a loading flag and an error text for
// each. Every filter change reloads the list on screen. Only the reply to the newest load of
// each kind lands, and only its arrival ends that load's flag; a filter change drops the live
// and trend loads of the old filters. A failed reload of a list held for the same filters keeps
// it, with the time it arrived (latest_reply.h).

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/volume_scanner/models/volume_query.h"

namespace veltaro {

struct VolumeScannerState {
  std::optional<VolumeDiscovery> discovery;  // empty lists already filled from the fallback
  VolumeScanQuery query;
  VolumeViewMode mode = VolumeViewMode::live;
  std::optional<VolumeQuickScan> activeQuickScan = VolumeQuickScan::active;
  std::optional<VolumeScanResponse> response;
  // The query `response` answers, and when it arrived; with `scanError` too, a rescan of it
  // failed and its rows stay.
  std::optional<VolumeScanQuery> responseQuery;
  std::optional<std::chrono::system_clock::time_point> scanUpdatedAt;
  std::optional<VolumeTodayResponse> today;
  std::optional<VolumeTrendResponse> trend;
  std::map<std::string, VolumeSymbolSnapshot> snapshotBySymbol;
  std::optional<std::string> snapshotLoadingSymbol;
  std::map<std::string, VolumeSeriesResponse> seriesBySymbol;
  std::optional<std::string> seriesLoadingSymbol;
  bool hasApplied = false;
  bool isLoadingDiscovery = true;
  bool isScanning = false;
  bool isLoadingToday = false;
  bool hasLoadedToday = false;
  bool isLoadingTrend = false;
  std::optional<std::string> trendQueryKey;
  std::optional<std::string> discoveryError;
  std::optional<std::string> scanError;
  std::optional<std::string> todayError;
  std::optional<std::string> trendError;
  std::optional<std::string> snapshotError;
  std::optional<std::string> seriesError;
  std::optional<std::chrono::system_clock::time_point> lastScanDay;
  std::optional<std::chrono::system_clock::time_point> todayFetchedAt;
  bool operator==(const VolumeScannerState&) const = default;
};

class VolumeScannerNotifier : public Notifier<VolumeScannerState> {
 public:
  // The initial filters and mode; the options load follows on the next main-loop turn.
  VolumeScannerState build() override;

  // Each completes through `done` (when given) once its result or error is in the state.
  void loadDiscovery(std::function<void()> done = {});
  void refreshToday(std::function<void()> done = {});
  // Loads the live list when none is held and none is loading.
  void ensureTodayLoaded(std::function<void()> done = {});
  void scan(std::function<void()> done = {});
  void refreshScan(std::function<void()> done = {}) { scan(std::move(done)); }
  // Loads the trend grid unless the one held, or the one loading, belongs to the query.
  void ensureTrendLoaded(std::function<void()> done = {});
  void refreshTrend(std::function<void()> done = {});
  // One stock's reading or history, unless held for the current query.
  void loadSnapshot(const std::string& symbol, std::function<void()> done = {});
  void loadSeries(const std::string& symbol, std::function<void()> done = {});

  // Filter and mode changes; each reloads the list on screen without waiting for it.
  void applyQuickScan(VolumeQuickScan preset);
  void setThreshold(double value);
  void setDirection(const std::string& key);
  void setPeriod(int days);
  void setSector(std::optional<std::string> name);
  void setViewMode(VolumeViewMode mode);
  void resetFilters();

  // When the last timeframe scan succeeded on an earlier day, forgets the lists and readings
  // once; later calls the same day change nothing.
  void maybeRefreshForNewDay();

 private:
  void update(const std::function<void(VolumeScannerState&)>& change);
  // Stores the changed query (and whatever else `change` sets), drops the live and trend loads
  // of the old query and reloads the list on screen.
  void changeQuery(const std::function<void(VolumeScannerState&)>& change);
  void reloadOnScreen();
  void loadTrend(std::function<void()> done);
  std::chrono::system_clock::time_point now();

  RequestGeneration discoveries_;
  RequestGeneration todays_;
  RequestGeneration scans_;
  RequestGeneration trends_;
  RequestGeneration snapshots_;
  RequestGeneration series_;
  std::optional<std::string> trendLoadingKey_;
  // The local day the lists were last forgotten for a new day.
  std::optional<Day> clearedForDay_;
};

// Kept for the life of the provider scope.
extern const NotifierProvider<VolumeScannerNotifier> volumeScannerProvider;

// The wall clock the scanner stamps its lists with (tests put their own in place).
using VolumeWallClock = std::function<std::chrono::system_clock::time_point()>;
extern const Provider<VolumeWallClock, Notify::always> volumeScannerClockProvider;

}  // namespace veltaro
