#pragma once

// The AI watchlist's state, alive as long as the app: the discovery, the query, the last scan
// and the loading flags and error texts. Its first read loads the discovery, seeds the query
// from the server's defaults and runs the first scan; after a first scan every filter change
// scans again 280 ms after the last one. Only the newest scan lands; a failed refresh (its
// options or its scan) keeps the picks shown, stamped with when they arrived. Also the detail
// sheet's candles of one stock, kept a while after the sheet closes.

#include <chrono>
#include <optional>
#include <string>

#include "app/core/state/async_value.h"
#include "app/core/state/latest_reply.h"
#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/core/state/request_generation.h"
#include "app/core/state/timer_source.h"
#include "app/features/ai_watchlist/repositories/ai_watchlist_repository.h"
#include "app/features/charts/models/ohlc.h"

namespace veltaro {

struct AiWatchlistState {
  std::optional<WatchlistDiscovery> discovery;
  WatchlistQuery query;
  std::optional<WatchlistResponse> response;
  // The query `response` answers, and when it arrived; with `scanError` too, a refresh of it
  // failed.
  std::optional<WatchlistQuery> responseQuery;
  std::optional<std::chrono::system_clock::time_point> lastUpdated;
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
  LatestReply scans_;
  RequestGeneration discoveries_;
  Timer debounce_;
};

// The failure's text form without a leading "Exception: ".
std::string aiWatchlistErrorText(const std::exception_ptr& error);

extern const NotifierProvider<AiWatchlistNotifier> aiWatchlistProvider;

// The AI watchlist's daily bars of one stock, for its detail sheet's price chart: one read of
// about six months, kept for 180 s from the first request by a screen (also when the sheet
// closes sooner), so a sheet reopened for the same stock meanwhile shows the chart without a new
// request. After that the series goes once no sheet watches it. (A read with nobody watching
// keeps nothing: the series holds itself only from the main-loop turn after its first build.)
inline constexpr std::chrono::seconds kWatchlistCandleKeep{180};

class WatchlistCandleNotifier : public ReloadingNotifier<OhlcSeries> {
 public:
  explicit WatchlistCandleNotifier(std::string symbol) : symbol_(std::move(symbol)) {}
  AsyncValue<OhlcSeries> build() override;

 protected:
  void fetch(LifetimeToken owner, std::function<void(Outcome<OhlcSeries>)> done) override;

 private:
  std::string symbol_;
  // Its own hold on the series, let go 180 s after the first read.
  ProviderSubscription hold_;
  Timer release_;
};

// Keyed by the stock's symbol; auto-dispose once its 180 s are over and nobody watches it.
extern const NotifierProviderFamily<WatchlistCandleNotifier, std::string> watchlistCandleProvider;

}  // namespace veltaro
