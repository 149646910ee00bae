#pragma once

// One breakout scanner state per kind (`dowProvider`, kept for the life of the scope): the
// discovery, the query derived from it, the last scan and the chosen signal tab. Every setter
// scans again; only the newest scan's reply lands.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/core/state/latest_reply.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/breakout_signals/models/dow_scan.h"

namespace veltaro {

struct DowState {
  DowKind kind = DowKind::level;
  std::string activeSignalType;
  std::optional<DowDiscovery> discovery;
  DowQuery query;
  std::optional<DowResponse> response;
  // The query `response` answers, and when it arrived; with `scanError` too, a rescan of it
  // failed and its rows stay (latest_reply.h).
  std::optional<DowQuery> responseQuery;
  std::optional<std::chrono::system_clock::time_point> lastUpdated;
  bool isLoadingDiscovery = true;
  bool isScanning = false;
  std::optional<std::string> discoveryError;
  std::optional<std::string> scanError;
};

class DowNotifier : public Notifier<DowState> {
 public:
  explicit DowNotifier(DowKind kind) : kind_(kind) {}
  DowState build() override;

  // `finished`, when given, is called once the load or scan it starts has answered.
  void loadAndScan(std::function<void()> finished = {});
  void scan(std::function<void()> finished = {});
  void refresh(std::function<void()> finished = {});
  void setActiveSignalType(const std::string& type);
  void setSector(std::optional<std::string> slug);
  void setRecency(std::int64_t days);
  void setSort(std::string key);
  void setDirection(std::string direction);
  void setDate(std::optional<Day> date);
  void resetFilters();

 private:
  void changeQuery(const std::function<void(DowQuery&)>& change);
  DowKind kind_;
  RequestGeneration loads_;
  RequestGeneration scans_;
};

extern const NotifierProviderFamily<DowNotifier, DowKind> dowProvider;

// The text of a failure as the pages show it: the message, without a leading "Exception: ".
std::string dowErrorText(const std::exception_ptr& error);

}  // namespace veltaro
