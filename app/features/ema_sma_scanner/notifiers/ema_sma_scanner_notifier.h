#pragma once

// The EMA/SMA crossover scanner's one state holder, alive as long as the app: the offered
// choices (completed by the built-in ones), the query being edited, the last scan with its
// matches ordered by the age of their cross, and per-stock caches of the latest reading and the
// history. A quick scan, timeframe or sector change scans again 320 ms after the last one once a
// scan has been applied; the other setters change the query only. Only the newest scan's reply
// lands; a failed refresh of the query shown keeps its matches, stamped with when they arrived,
// while a failure of another query clears them. A scan refused for its periods (fast not below
// slow) sends nothing and leaves the matches and the query they answer as they are. A reading or history loads once per stock and
// setup; its loading mark and failure are kept for its own stock. A new local day drops the
// matches.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/core/state/latest_reply.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/desk_kit/kit/scan_stock_loads.h"
#include "app/features/ma_scanners/models/ema_sma_scanner_models.h"
#include "app/features/ma_scanners/repositories/ma_series_repositories.h"

namespace veltaro::ema_sma_scanner {

using ma_scanners::EmaScannerException;
using ma_scanners::EmaScannerRepository;
using ma_scanners::EmaSeriesPoint;
using ma_scanners::EmaSeriesResponse;

// The failure's text form without a leading "Exception: ".
std::string crossErrorText(const std::exception_ptr& error);

// Which stocks still load one at a time, and why a load failed, the base keeps.
struct EmaScannerState : ScanStockLoads {
  std::optional<EmaDiscovery> discovery;
  EmaScanQuery query;
  std::optional<EmaScanResponse> response;
  // The query `response` answers: its rows are labelled with it, not with a query being edited.
  std::optional<EmaScanQuery> responseQuery;
  // When `response` arrived; with `scanError` too, its refresh failed.
  std::optional<Moment> lastUpdated;
  std::map<std::string, EmaSeriesResponse> seriesBySymbol;
  std::map<std::string, EmaSymbolSnapshot> snapshotBySymbol;
  bool hasApplied = false;
  bool isLoadingDiscovery = true;
  bool isScanning = false;
  std::optional<std::string> discoveryError;
  std::optional<std::string> scanError;
  // Why the last scan asked for was refused before it went out.
  std::optional<std::string> queryError;
  std::optional<Moment> lastScanDay;

  // The offered choices, or the built-in ones before any have loaded.
  const EmaDiscovery& choices() const { return discovery ? *discovery : fallbackDiscovery(); }
  const EmaSeriesResponse* seriesFor(const std::string& symbol) const;
  const EmaSymbolSnapshot* snapshotFor(const std::string& symbol) const;
  bool isSeriesLoading(const std::string& symbol) const;
  bool isSnapshotLoading(const std::string& symbol) const;
  std::optional<std::string> seriesErrorFor(const std::string& symbol) const;
  bool operator==(const EmaScannerState&) const = default;
};

class EmaScannerNotifier : public Notifier<EmaScannerState> {
 public:
  static constexpr std::chrono::milliseconds kLiveScanDelay{320};
  // A history reaches this far back.
  static constexpr std::chrono::seconds kSeriesSpan{180 * 24 * 3600};

  EmaScannerState build() override;

  // The choices, then (when they loaded) a scan; `finished` runs when that scan is written.
  void loadDiscovery(std::function<void()> finished = {});
  void scan(std::function<void()> finished = {});
  void liveScan();
  void loadSeries(const std::string& symbol);
  void loadSnapshot(const std::string& symbol);

  void setIndicator(const std::string& indicator);
  void setFast(int period);
  void setSlow(int period);
  void setDirection(const std::string& direction);
  void setPriceVsFast(EmaPriceCondition condition);
  void setPriceVsSlow(EmaPriceCondition condition);
  void setTimeframe(const std::string& timeframe);
  void setSector(std::optional<std::string> sector);
  void selectPreset(const EmaPreset& preset);
  void resetFilters();
  void maybeRefreshForNewDay();

 private:
  void update(const std::function<void(EmaScannerState&)>& change);
  void liveScanIfApplied();
  Moment now();

  Timer liveTimer_;
  LatestReply scans_;
};

extern const NotifierProvider<EmaScannerNotifier> emaScannerProvider;
// The wall clock the scanner reads for its scan days, cross ages and history start (a test sets
// its own).
extern const Provider<std::function<Moment()>, Notify::always> emaSmaScannerClockProvider;

}  // namespace veltaro::ema_sma_scanner
