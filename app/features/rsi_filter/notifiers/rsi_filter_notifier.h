#pragma once

// The RSI filter's one state holder, alive as long as the app: the choices, the query being
// built, the last accepted scan, the live summary and the RSI histories fetched for the preview.
// Zone, crossing, sector and sort changes scan 320 ms after the last change once a scan has run;
// timeframe and live switches scan at once; the advanced settings wait for the page's apply.
// Only a reply for the query still shown lands. An empty result relaxes the filters in a fixed
// order. A history stays cached for the local day it was fetched on; a failed history is kept
// for its own stock only.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/core/models/json_values.h"
#include "app/core/state/latest_reply.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/features/ma_scanners/models/rsi_filter_models.h"
#include "app/features/ma_scanners/repositories/rsi_filter_repository.h"

namespace veltaro {

namespace rsi_filter {

// "ABC:14:daily": the symbol trimmed and upper-cased, the period and the timeframe.
std::string rsiSeriesKey(const std::string& symbol, std::int64_t period,
                         const std::string& timeframe);
// The failure's text form without a leading "Exception: ".
std::string rsiErrorText(const std::exception_ptr& error);

struct RsiFilterState {
  std::optional<RsiDiscovery> discovery;
  RsiScanQuery query;
  std::optional<RsiScanResponse> response;
  // The query `response` answers: the count line speaks of it, not of a newer query whose scan
  // has not landed yet.
  std::optional<RsiScanQuery> responseQuery;
  std::optional<RsiLiveSummary> summary;
  // Fetched histories by series key, with the local day each was fetched on.
  std::map<std::string, RsiSeriesResponse> seriesBySymbol;
  std::map<std::string, Day> seriesFetchedOn;
  // The symbol whose history was asked for last, while it loads; and every one still loading.
  std::optional<std::string> seriesLoadingSymbol;
  std::set<std::string> seriesLoading;
  // Why a history failed, by series key: one stock's failure is not another's.
  std::map<std::string, std::string> seriesErrors;
  bool hasApplied = false;
  bool isLoadingDiscovery = true;
  bool isScanning = false;
  std::optional<std::string> discoveryError;
  std::optional<std::string> scanError;
  std::optional<Moment> lastUpdated;

  // The symbol's history for the query's period and timeframe, when fetched.
  const RsiSeriesResponse* seriesFor(const std::string& symbol) const;
  std::optional<std::string> seriesErrorFor(const std::string& symbol) const;
  bool isSeriesLoading(const std::string& symbol) const;
};

class RsiFilterNotifier : public Notifier<RsiFilterState> {
 public:
  static constexpr std::chrono::milliseconds kDebounce{320};
  // A preview's history reaches this far back.
  static constexpr std::chrono::seconds kSeriesSpan{120 * 24 * 3600};

  RsiFilterState build() override;

  void setZone(std::optional<std::string> key);
  void setCrossing(std::optional<std::string> key);
  void setSector(std::optional<std::string> slug);
  void setSort(RsiSort sort);
  void setPeriod(std::int64_t period);
  void setTimeframeExplicit(const std::string& timeframe);
  void setLive();
  void setRange(double min, double max);
  void setCustomRangeEnabled(bool on);
  void setDivergence(std::optional<std::string> key);
  void setMinVolume(std::optional<double> volume);
  void setIncludeStale(bool on);
  void resetFilters();
  void relaxNarrowestFilter();

  void scan(bool silent = false, std::function<void()> finished = {});
  // A debounced scan, whether a scan has run or not.
  void liveScan();
  // A visible scan, then for a live query the summary; `finished` runs after both.
  void refreshScan(std::function<void()> finished = {});
  void loadDiscovery();
  void loadSeries(const std::string& symbol);

 private:
  void update(const std::function<void(RsiFilterState&)>& change);
  void debouncedScan();
  void debouncedScanIfApplied();
  void reloadSummary(std::function<void()> finished = {});
  RsiScanQuery guarded(RsiScanQuery query) const;
  Moment now();

  Timer debounce_;
  LatestReply scans_;
};

}  // namespace rsi_filter

extern const NotifierProvider<rsi_filter::RsiFilterNotifier> rsiFilterProvider;
// The wall clock the filter reads for its fetch days and series start (a test sets its own).
extern const Provider<std::function<rsi_filter::Moment()>, Notify::always> rsiFilterClockProvider;

}  // namespace veltaro
