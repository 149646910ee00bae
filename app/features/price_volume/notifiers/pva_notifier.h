#pragma once

// The price-volume scanner's one state holder, alive for the whole run: it asks what live scans
// offer, builds the first query from that, scans, and scans again on every filter change. Only
// the answer, or the failure, of the newest scan lands, while its query is still the state's;
// an outdated one is dropped. A failed refresh of the query shown (the live refresh too) keeps
// its results, stamped with when they arrived, and says it failed; a failure with nothing of the
// query shown is the error.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/core/state/latest_reply.h"
#include "app/core/state/provider.h"
#include "app/features/price_volume/models/pva_models.h"

namespace veltaro {

struct PvaState {
  std::string activeBucket = "bullishConfirmed";
  std::optional<PvaDiscovery> discovery;
  PvaQuery query;
  std::optional<PvaResponse> response;
  // The query `response` answers, and when it arrived.
  std::optional<PvaQuery> responseQuery;
  std::optional<std::chrono::system_clock::time_point> lastUpdated;
  bool isLoadingDiscovery = true;
  bool isScanning = false;
  std::optional<std::string> discoveryError;
  std::optional<std::string> scanError;
  // The discovery failed and none is held: only the page's error card shows.
  bool discoveryFailed() const { return !discovery && discoveryError.has_value(); }
  bool operator==(const PvaState&) const = default;
};

class PvaNotifier : public Notifier<PvaState> {
 public:
  PvaState build() override;

  // Each `done` runs once the work has ended; none fails to its caller.
  void loadAndScan(std::function<void()> done = {});
  void scan(bool silent = false, std::function<void()> done = {});
  void refresh(std::function<void()> done = {});

  // Setters store the new query and start a scan without waiting for it.
  void setVolMultiplier(double value);
  void setSector(std::optional<std::string> slug);
  void setActiveBucket(const std::string& bucket);
  void setLive(bool live);
  void setDirection(const std::string& direction);
  void setSort(const std::string& key);
  void resetFilters();

 private:
  void setQuery(const PvaQuery& query);

  LatestReply scans_;
};

// Kept for the life of the provider scope.
extern const NotifierProvider<PvaNotifier> pvaProvider;

}  // namespace veltaro
