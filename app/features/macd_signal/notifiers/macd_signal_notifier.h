#pragma once

// The MACD filter's one state holder, alive as long as the app: the offered choices (merged
// with a built-in set), the query being edited, the last scan and per-stock caches of MACD
// history and latest readings. It loads the choices by itself and runs the first scan after
// them; setters change the query only and the screens ask for the scan. Only the reply to the
// newest scan lands, and only its arrival ends the scanning state. Each stock's history and
// reading load, and fail, on their own: one stock's reply never clears another's mark or error.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/core/state/latest_reply.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/desk_kit/kit/scan_stock_loads.h"
#include "app/features/ma_scanners/models/macd_signal_models.h"
#include "app/features/ma_scanners/repositories/macd_signal_repository.h"

namespace veltaro {

namespace macd_signal {

using Moment = std::chrono::system_clock::time_point;

// The failure's text form without a leading "Exception: ".
std::string macdErrorText(const std::exception_ptr& error);
// The same query a reset gives for these choices: "bullish_crossover" and "daily" when offered
// (or when nothing is), else the first offered; no divergence, no sector.
MacdScanQuery macdDefaultQuery(const MacdDiscovery& discovery);

// Which stocks still load one at a time, and why a load failed, the base keeps.
struct MacdSignalState : ScanStockLoads {
  std::optional<MacdDiscovery> discovery;
  MacdScanQuery query;
  std::optional<MacdScanResponse> response;
  // The query `response` answers, and when it arrived; with `scanError` too, a rescan of it
  // failed and its rows stay (latest_reply.h).
  std::optional<MacdScanQuery> responseQuery;
  std::optional<std::chrono::system_clock::time_point> lastUpdated;
  std::map<std::string, MacdSeriesResponse> seriesBySymbol;
  std::map<std::string, MacdSymbolSnapshot> snapshotBySymbol;
  bool hasApplied = false;
  bool isLoadingDiscovery = true;
  bool isScanning = false;
  std::optional<std::string> discoveryError;
  std::optional<std::string> scanError;

  bool operator==(const MacdSignalState&) const = default;
  // The offered choices, or the built-in ones before any have loaded.
  const MacdDiscovery& choices() const;
  // What is held for a stock, whatever its timeframe (shown until a reload replaces it).
  const MacdSeriesResponse* seriesFor(const std::string& symbol) const;
  const MacdSymbolSnapshot* snapshotFor(const std::string& symbol) const;
  bool isSeriesLoading(const std::string& symbol) const;
  bool isSnapshotLoading(const std::string& symbol) const;
  std::optional<std::string> seriesErrorFor(const std::string& symbol) const;
  std::optional<std::string> snapshotErrorFor(const std::string& symbol) const;
  // Whether the stock still wants its history or reading for the query's timeframe: nothing
  // fitting is held, none is on its way and its last load did not fail.
  bool wantsSeries(const std::string& symbol) const;
  bool wantsSnapshot(const std::string& symbol) const;
};

class MacdSignalNotifier : public Notifier<MacdSignalState> {
 public:
  // A history reaches this far back.
  static constexpr std::chrono::seconds kSeriesSpan{120 * 24 * 3600};

  MacdSignalState build() override;

  // `finished` runs once the load (and the first scan it starts) is over, landed or not.
  void loadDiscovery(std::function<void()> finished = {});
  void scan(std::function<void()> finished = {});
  void loadSeries(const std::string& symbol);
  void loadSnapshot(const std::string& symbol);

  void setSignal(const std::string& key);
  void setTimeframe(const std::string& timeframe);
  void setDivergence(std::optional<std::string> key);
  void setSector(std::optional<std::string> sector);
  void resetFilters();

 private:
  void update(const std::function<void(MacdSignalState&)>& change);
  RequestGeneration discoveryGeneration_;
  RequestGeneration scanGeneration_;
};

}  // namespace macd_signal

extern const NotifierProvider<macd_signal::MacdSignalNotifier> macdSignalProvider;
// The wall clock the filter reads for the start of a history (a test sets its own).
extern const Provider<std::function<macd_signal::Moment()>, Notify::always> macdSignalClockProvider;

// What the filter pane and the phone's controls show: the choices and the query. Told only when
// one of them changes, not when a scan or a stock's load moves on.
struct MacdFilterView {
  std::optional<macd_signal::MacdDiscovery> discovery;
  macd_signal::MacdScanQuery query;
  bool isLoadingDiscovery = true;
  bool hasApplied = false;
  bool operator==(const MacdFilterView&) const = default;
};
extern const Provider<MacdFilterView> macdFilterViewProvider;

}  // namespace veltaro
