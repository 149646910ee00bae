#pragma once

// The one state holder of each level scanner kind, alive as long as the app: the options, the
// filters, the last reply, the stock details fetched so far, and the loading and error flags.
// It loads the options by itself and runs the first scan; once a scan has run, most filter
// changes scan again 320 ms after the last change. Only the newest scan's reply lands.

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "app/core/state/latest_reply.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/core/state/timer_source.h"
#include "app/features/market_scanners/models/market_scanner_models.h"

namespace veltaro {

struct MarketScannerState {
  MarketScannerKind kind = MarketScannerKind::pivot;
  std::optional<MarketScannerDiscovery> discovery;
  MarketScannerQuery query;
  std::optional<MarketScannerResponse> response;
  // The query `response` answers, and when it arrived; with `scanError` too, a rescan of it
  // failed and its rows stay (latest_reply.h).
  std::optional<MarketScannerQuery> responseQuery;
  std::optional<std::chrono::system_clock::time_point> lastUpdated;
  std::map<std::string, MarketSymbolDetail> details;  // by upper-case symbol
  std::optional<std::string> loadingDetailSymbol;
  bool hasApplied = false;
  bool isLoadingDiscovery = true;
  bool isScanning = false;
  std::optional<std::string> discoveryError;
  std::optional<std::string> scanError;
  std::optional<std::string> detailError;

  const MarketSymbolDetail* detailFor(const std::string& symbol) const;
};

class MarketScannerNotifier : public Notifier<MarketScannerState> {
 public:
  static constexpr std::chrono::milliseconds kDebounce{320};

  explicit MarketScannerNotifier(MarketScannerKind kind) : kind_(kind) {}
  MarketScannerState build() override;

  // Loads the options and the query built from them; runs the first scan when none ran yet.
  void loadDiscovery();
  // A pull to refresh: the options again (filters back to their defaults), then exactly one scan;
  // `done` runs once that scan has answered (or the options failed).
  void refresh(std::function<void()> done = {});
  // One scan with the current query, at once.
  void scan();
  // The debounced scan: 320 ms after the last call.
  void liveScan();
  // Back to the options' query (the built-in one without options); no reply, nothing applied.
  void resetFilters();
  // Fetches one stock's levels once for the life of the notifier.
  void loadDetail(const std::string& symbol);

  // Debounced once a scan has run.
  void setSector(std::optional<std::string> slug);
  void setSignal(std::optional<std::string> key);
  void setPivotLevel(std::optional<std::string> key);
  void setType(std::optional<std::string> key);
  void setNearBand(double min, double max);
  void setDate(std::optional<Day> day);
  void setMode(const std::string& mode);
  void toggleLevel(double ratio);
  void setTolerance(double value);
  void setSwingSize(const std::string& key);
  void setLookback(const std::string& key);
  void toggleTier(const std::string& tier);
  void setSort(const std::string& key);
  void setDirection(const std::string& key);
  // Left to the caller to scan.
  void setProximity(double value);
  void setStrength(int value);
  void setMinTouches(int value);
  void setMethod(const std::string& key);
  void setTimeframe(const std::string& key);
  // Scans at once when the flag changed.
  void setLive(bool live);

 private:
  void update(const std::function<void(MarketScannerState&)>& change);
  void changeQuery(const std::function<void(MarketScannerQuery&)>& change, bool debounced);
  void fetchDiscovery(bool scanAfter, std::function<void()> done = {});
  // Applies `change` to the query and starts a scan, in one state change; `done` runs when its
  // reply has come, landed or overtaken.
  void scanWith(const std::function<void(MarketScannerQuery&)>& change,
                std::function<void()> done = {});

  MarketScannerKind kind_;
  Timer debounce_;
  RequestGeneration scans_;
  RequestGeneration discoveries_;
};

extern const NotifierProviderFamily<MarketScannerNotifier, MarketScannerKind> marketScannerProvider;

}  // namespace veltaro
