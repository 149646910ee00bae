#pragma once

// The AI watchlist's one way to the backend: the discovery (presets, sectors, defaults), a scan
// and one stock's scores. Failures reach the caller as a WatchlistException ready to show: a
// known code's sentence, a 404 as the code "not_found" (a stock's own read, which answers none
// for it, says "This stock isn't in the screener universe yet."), else the
// could-not-load sentence with the status, else the app's sentence for a transport failure; a
// server text that is no known code is logged, not shown.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/ai_watchlist/models/ai_watchlist_models.h"

namespace veltaro {

class VeltaroApiClient;

class WatchlistException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The filters of one scan.
struct WatchlistQuery {
  WatchlistPreset preset = WatchlistPreset::swing;
  std::optional<std::string> sector;
  bool guard = true;
  double minPrice = 20.0;
  double minTurnover = 500000.0;
  int limit = 5;
  int offset = 0;

  // preset, sector (when set), guard, minPrice, minTurnover, limit, offset.
  std::vector<std::pair<std::string, std::string>> toQueryParameters() const;
  // The server's default query.
  static WatchlistQuery fromDiscovery(const WatchlistDiscovery& d);
  bool operator==(const WatchlistQuery&) const = default;
};

class AiWatchlistRepository {
 public:
  explicit AiWatchlistRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~AiWatchlistRepository() = default;

  virtual void scan(const WatchlistQuery& query, LifetimeToken owner,
                    std::function<void(Outcome<WatchlistResponse>)> done);
  virtual void fetchDiscovery(LifetimeToken owner,
                              std::function<void(Outcome<WatchlistDiscovery>)> done);
  // One stock under a preset; none when the backend has no reading for it (any
  // WatchlistException); other failures are handed on.
  virtual void fetchSymbol(const std::string& symbol, WatchlistPreset preset, LifetimeToken owner,
                           std::function<void(Outcome<std::optional<WatchlistRow>>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<AiWatchlistRepository>> aiWatchlistRepositoryProvider;

}  // namespace veltaro
