#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/watchlist/models/watchlist.h"
#include "app/features/watchlist/models/watchlist_item.h"

namespace veltaro {

class VeltaroApiClient;

// The road to the backend's watchlists under /api/watchlists: the user's lists, the items of a
// list, and every item with an alert on. It keeps no state. Each operation answers once, on the
// main loop, while `owner` lives. Failures: the REST client's transport failures (401, 403,
// 5xx, time-outs, no connection) as AppException; any other refused status as a
// MessageException with the operation's prefix and the reply body.
class WatchlistRepository {
 public:
  template <typename T>
  using Done = std::function<void(Outcome<T>)>;

  explicit WatchlistRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}

  // GET /api/watchlists: the lists in the reply's order; one malformed list fails the call.
  void getWatchlists(LifetimeToken owner, Done<std::vector<Watchlist>> done) const;
  // GET /api/watchlists/{id}/items: malformed items are skipped (and logged).
  void getWatchlistItems(const std::string& watchlistId, LifetimeToken owner,
                         Done<std::vector<WatchlistItem>> done) const;
  // Every list's items at once, joined in list order, those with the alert on.
  void getStockAlerts(LifetimeToken owner, Done<std::vector<WatchlistItem>> done) const;
  // POST /api/watchlists/{watchlistId}/items with the symbol, name, sector (when there is one)
  // and the favourite flag; never the alert or the prices. The created item.
  void addWatchlistItem(const WatchlistItem& item, LifetimeToken owner,
                        Done<WatchlistItem> done) const;
  // Puts the stock on the list unless it is there already. The list's items are read first:
  // when the symbol is among them nothing is sent and the stored item is the answer, so its
  // star, name, sector and place stay as they are (the backend would take a post for a listed
  // symbol as an update of them); otherwise `item` is posted as addWatchlistItem does.
  void ensureWatchlistItem(const WatchlistItem& item, LifetimeToken owner,
                           Done<WatchlistItem> done) const;
  // DELETE /api/watchlists/{watchlistId}/items/{symbol}; an item already gone counts as done.
  void deleteWatchlistItem(const std::string& watchlistId, const std::string& symbol,
                           LifetimeToken owner, Done<void> done) const;

  // POST /api/watchlists with the name (the caller trims it); the created list from "item".
  void createWatchlist(const std::string& name, LifetimeToken owner, Done<Watchlist> done) const;
  // PATCH /api/watchlists/{id} with the values given; with neither, nothing is sent. Setting
  // `isDefault` true is how a list becomes the default.
  void updateWatchlist(const std::string& id, std::optional<std::string> name,
                       std::optional<bool> isDefault, LifetimeToken owner, Done<void> done) const;
  // DELETE /api/watchlists/{id}; a list already gone counts as done.
  void deleteWatchlist(const std::string& id, LifetimeToken owner, Done<void> done) const;
  // Posts the symbol with its new favourite flag to the list's items (the backend updates an
  // item that is already there).
  void toggleFavorite(const std::string& watchlistId, const std::string& symbol, bool isFavorite,
                      LifetimeToken owner, Done<void> done) const;
  // Off (or type none): DELETE .../items/{symbol}/alert, an alert already gone counting as done.
  // On: PUT .../items/{symbol}/alert with the type and value; without a value nothing is sent
  // and the call fails.
  void updateAlertSettings(const std::string& watchlistId, const std::string& symbol, bool enabled,
                           AlertType alertType, std::optional<double> alertValue,
                           LifetimeToken owner, Done<void> done) const;

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<WatchlistRepository>> watchlistRepositoryProvider;

}  // namespace veltaro
