#pragma once

// The AI watchlist's state, alive as long as the app: the discovery, the query, the last scan
// and the loading flags and error texts. Its first read loads the discovery, seeds the query
// from the server's defaults and runs the first scan; after a first scan every filter change
// scans again 280 ms after the last one. Only the newest scan lands.

#include <optional>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/core/state/timer_source.h"
#include "app/features/ai_watchlist/repositories/ai_watchlist_repository.h"

namespace veltaro {

struct AiWatchlistState {
  std::optional<WatchlistDiscovery> discovery;
  WatchlistQuery query;
  std::optional<WatchlistResponse> response;
  bool hasApplied = false;
  bool isLoadingDiscovery = true;
  bool isScanning = false;
  std::optional<std::string> discoveryError;
  std::optional<std::string> scanError;
  // The filters differ from the server's defaults (guard or limits; preset and sector do not
  // count). False without a discovery.
  bool filtersActive() const;
  bool operator==(const AiWatchlistState&) const = default;
};

inline constexpr int kAiWatchlistDebounceMs = 280;

class AiWatchlistNotifier : public Notifier<AiWatchlistState> {
 public:
  AiWatchlistState build() override;

  void loadDiscovery(std::function<void()> finished = {});
  void scan(std::function<void()> finished = {});
  void refresh(std::function<void()> finished = {}) { loadDiscovery(std::move(finished)); }
  void setPreset(WatchlistPreset preset);
  void setSector(std::optional<std::string> slug);
  void setGuard(bool guard);
  void setLiquidity(std::optional<double> minPrice, std::optional<double> minTurnover);
  void resetLiquidity();

 private:
  void update(const std::function<void(AiWatchlistState&)>& change);
  void liveScan();
  RequestGeneration scans_;
  RequestGeneration discoveries_;
  Timer debounce_;
};

// The failure's text form without a leading "Exception: ".
std::string aiWatchlistErrorText(const std::exception_ptr& error);

extern const NotifierProvider<AiWatchlistNotifier> aiWatchlistProvider;

}  // namespace veltaro
