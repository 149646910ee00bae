#pragma once

// The one state holder of each smart-money concept, alive as long as the provider scope: the
// options, the query, the last scan and the loading and error flags. It loads the options by
// itself, seeds the query from their defaults and runs the first scan; once a scan has run,
// every filter change scans again 300 ms after the last change. Only the reply to the newest
// scan lands, and only its arrival ends the scanning state.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/core/state/latest_reply.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/core/state/timer_source.h"
#include "app/features/smc/models/smc_query.h"

namespace veltaro {

struct SmcState {
  SmcConcept kind = SmcConcept::structure;
  std::optional<SmcDiscovery> discovery;
  SmcQuery query;
  std::optional<SmcResponse> response;
  // The query `response` answers, and when it arrived; with `scanError` too, a rescan of it
  // failed.
  std::optional<SmcQuery> responseQuery;
  std::optional<std::chrono::system_clock::time_point> lastUpdated;
  bool hasApplied = false;
  bool isLoadingDiscovery = true;
  bool isScanning = false;
  std::optional<std::string> discoveryError;
  std::optional<std::string> scanError;
  bool operator==(const SmcState&) const = default;
};

class SmcNotifier : public Notifier<SmcState> {
 public:
  static constexpr std::chrono::milliseconds kDebounce{300};

  explicit SmcNotifier(SmcConcept kind) : kind_(kind) {}
  SmcState build() override;

  // The options, and the query seeded from them; the first scan when none has run yet.
  void loadDiscovery();
  // One scan with the current query, at once.
  void scan();
  void refreshScan() { scan(); }

  // Each changes the query; once a scan has run, one scan follows 300 ms after the last change.
  void setSector(std::optional<std::string> slug);
  void setBucket(std::optional<std::string> bucket);
  void setBias(std::optional<std::string> bias);
  void setSort(const std::string& sort);
  void setDirection(const std::string& direction);
  void setFreshOnly(bool value);
  // Sort and direction back to the options' defaults, the fresh filter off.
  void resetExtras();

 private:
  void update(const std::function<void(SmcState&)>& change);
  void changeQuery(const std::function<void(SmcQuery&)>& change);
  void liveScan();

  SmcConcept kind_;
  Timer debounce_;
  RequestGeneration scans_;
  RequestGeneration discoveries_;
};

// One notifier per concept, kept for the life of the provider scope.
extern const NotifierProviderFamily<SmcNotifier, SmcConcept> smcProvider;

// Whether the scope already holds the concept's notifier (reading it would create one).
bool smcNotifierExists(ProviderContainer& container, SmcConcept kind);

}  // namespace veltaro
