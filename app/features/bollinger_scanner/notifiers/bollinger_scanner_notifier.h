#pragma once

// The Bollinger scanner's one state holder, alive as long as the app: the offered choices
// (merged with a built-in set), the query being edited, the last accepted scan with its rows
// ordered for the signal, the live summary and per-stock caches of the latest reading and the
// band history. Setters change the query only; the screens ask for the scan. Only the reply to the
// newest scan, for the query still shown (its hold length included), lands; a failed refresh
// keeps the results shown, stamped with when they arrived. Every accepted scan marks the cached
// readings and histories outdated: each is asked for again and shown until its new one arrives.
// A failed reading or history is kept for its own stock only. A new local day drops the results
// and scans again.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/core/state/latest_reply.h"
#include "app/core/state/provider.h"
#include "app/features/bollinger_scanner/models/bollinger_scanner_models.h"
#include "app/features/bollinger_scanner/repositories/bollinger_scanner_repository.h"

namespace veltaro {

namespace bollinger {

// The failure's text form without a leading "Exception: ".
std::string bollingerErrorText(const std::exception_ptr& error);
// The choices the scanner offers when the backend lists none.
const BollingerDiscovery& fallbackBollingerDiscovery();

struct BollingerScannerState {
  std::optional<BollingerDiscovery> discovery;
  std::optional<BollingerLiveSummary> summary;
  BollingerScanQuery query;
  std::optional<BollingerScanResponse> response;
  // The query `response` answers: the count line speaks of it, not of a newer query whose scan
  // has not landed yet.
  std::optional<BollingerScanQuery> responseQuery;
  std::map<std::string, BollingerSymbolSnapshot> snapshotBySymbol;
  std::optional<std::string> snapshotLoadingSymbol;
  std::map<std::string, BollingerSeriesResponse> seriesBySymbol;
  std::optional<std::string> seriesLoadingSymbol;
  // Every symbol still loading, and why a symbol's load failed: one stock is not another.
  std::set<std::string> snapshotLoading;
  std::set<std::string> seriesLoading;
  std::map<std::string, std::string> snapshotErrors;
  std::map<std::string, std::string> seriesErrors;
  // Held readings and histories of an earlier scan, shown until their new ones arrive.
  std::set<std::string> snapshotOutdated;
  std::set<std::string> seriesOutdated;
  bool hasApplied = false;
  bool isLoadingDiscovery = true;
  bool isScanning = false;
  std::optional<std::string> discoveryError;
  std::optional<std::string> scanError;
  std::optional<Moment> lastScanDay;
  // When the shown results arrived; with `scanError` too, their refresh failed.
  std::optional<Moment> lastUpdated;

  // The offered choices, or the built-in ones before any have loaded.
  const BollingerDiscovery& choices() const;
  // A cached reading or history that fits the query's band settings.
  const BollingerSymbolSnapshot* snapshotFor(const std::string& symbol) const;
  const BollingerSeriesResponse* seriesFor(const std::string& symbol) const;
  std::optional<std::string> snapshotErrorFor(const std::string& symbol) const;
  std::optional<std::string> seriesErrorFor(const std::string& symbol) const;
  bool isSnapshotLoading(const std::string& symbol) const;
  // A reading or history is to be asked for: none is held, or the one held is of an earlier
  // scan; not while one loads or after it failed for this scan.
  bool needsSnapshot(const std::string& symbol) const;
  bool needsSeries(const std::string& symbol) const;
  bool isSeriesLoading(const std::string& symbol) const;
};

class BollingerScannerNotifier : public Notifier<BollingerScannerState> {
 public:
  // A history reaches this far back.
  static constexpr std::chrono::seconds kSeriesSpan{180 * 24 * 3600};

  BollingerScannerState build() override;

  void loadDiscovery(std::function<void()> finished = {});
  void scan(bool silent = false, std::function<void()> finished = {});
  void loadSummary();
  void loadSnapshot(const std::string& symbol);
  void loadSeries(const std::string& symbol);

  void setSignal(const std::string& key);
  void setSector(std::optional<std::string> value);
  void setCrossing(std::optional<std::string> key);
  void setProximity(double proximity);
  void setCustomBand(std::int64_t period, double multiplier);
  void setStandardBand();
  void setMinHoldDays(std::optional<std::int64_t> days);
  void setTimeframeSettled(const std::string& timeframe);
  void setLive();
  void resetFilters();
  void maybeRefreshForNewDay();

 private:
  void update(const std::function<void(BollingerScannerState&)>& change);
  Moment now();

  LatestReply scans_;
};

}  // namespace bollinger

extern const NotifierProvider<bollinger::BollingerScannerNotifier> bollingerScannerProvider;
// The wall clock the scanner reads for its scan days and history start (a test sets its own).
extern const Provider<std::function<bollinger::Moment()>, Notify::always>
    bollingerScannerClockProvider;

}  // namespace veltaro
