#pragma once

// The fundamental scanner's one state holder, alive as long as the app: the merged choices, the
// query being edited, the metrics shown on result cards, the search over the results, the last
// scan, a cache of per-company fundamentals and the loading flags and error texts of its three
// requests. It loads the choices once when first read, normalises the query against them and
// runs the first scan by itself; after that setters change the query only and the screens ask
// for the scan. Only the newest scan's reply or failure lands, and only its arrival ends the
// scanning state; a company's load clears the loading mark only when it is still that company's.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/latest_reply.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/fundamental_scanner/models/fundamental_models.h"
#include "app/features/fundamental_scanner/repositories/fundamental_scanner_repository.h"

namespace veltaro {

namespace fundamental {

// The failure's text form without a leading "Exception: ".
std::string fundamentalErrorText(const std::exception_ptr& error);

// The server's lists where it sent any, else the built-in ones; defaults, bounds and notes are
// the server's (they fall back field by field).
FundamentalDiscovery mergeWithFallback(FundamentalDiscovery server);
// The query kept within what the choices allow: an unknown sort or direction takes the default,
// ranges on metrics without range keys go, the limit is clamped. Throws std::invalid_argument
// for bounds whose minimum exceeds their maximum.
FundamentalScanQuery queryForDiscovery(FundamentalScanQuery query,
                                       const FundamentalDiscovery& discovery);
// The offered metrics among `visible`, in order; none left gives the first two offered.
std::vector<std::string> visibleForDiscovery(const std::vector<std::string>& visible,
                                             const FundamentalDiscovery& discovery);

struct FundamentalScannerState {
  std::optional<FundamentalDiscovery> discovery;
  FundamentalScanQuery query;
  std::vector<std::string> visibleMetrics{"eps", "pe"};
  std::string searchQuery;
  std::optional<FundamentalScanResponse> response;
  // The query `response` answers, and when it arrived; with `scanError` too, a rescan of it
  // failed and its rows stay (latest_reply.h).
  std::optional<FundamentalScanQuery> responseQuery;
  std::optional<std::chrono::system_clock::time_point> lastUpdated;
  std::map<std::string, FundamentalStock> symbolSnapshots;
  std::optional<std::string> loadingSymbol;
  bool hasApplied = false;
  bool isLoadingDiscovery = true;
  bool isScanning = false;
  std::optional<std::string> discoveryError;
  std::optional<std::string> scanError;
  std::optional<std::string> symbolError;

  bool hasSearch() const;
  // The results whose symbol or company name holds the search text (any case), in reply order.
  std::vector<FundamentalStock> visibleResults() const;
  // The loaded choices, or the built-in ones.
  const FundamentalDiscovery& choices() const;
  bool operator==(const FundamentalScannerState&) const = default;
};

class FundamentalScannerNotifier : public Notifier<FundamentalScannerState> {
 public:
  FundamentalScannerState build() override;

  // `finished` runs once the choices and, when it ran, the first scan have landed.
  void loadDiscovery(std::function<void()> finished = {});
  // `finished` runs once this scan's reply or failure has landed, or a newer scan overtook it.
  void scan(std::function<void()> finished = {});
  void loadSymbol(const std::string& symbol);

  void setSort(const std::string& sortKey);
  void setDirection(const std::string& direction);
  void setSector(std::optional<std::string> slug);
  void setRange(const std::string& metric, const FundamentalRange& range);
  void removeRange(const std::string& metric);
  void setSearchQuery(const std::string& text);
  void toggleVisibleMetric(const std::string& metric);
  void applyPreset(const FundamentalScanQuery& query, const std::vector<std::string>& visible);
  void resetFilters();

 private:
  void update(const std::function<void(FundamentalScannerState&)>& change);

  RequestGeneration scans_;
  RequestGeneration discoveries_;
};

}  // namespace fundamental

extern const NotifierProvider<fundamental::FundamentalScannerNotifier> fundamentalScannerProvider;

}  // namespace veltaro
