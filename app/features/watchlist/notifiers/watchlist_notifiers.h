#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/errors/message_exception.h"
#include "app/core/state/async.h"
#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/core/state/request_generation.h"
#include "app/features/watchlist/models/watchlist.h"
#include "app/features/watchlist/models/watchlist_item.h"

namespace veltaro {

// The shared state through which every screen reads and changes the user's watchlists. It is a
// view of the backend: nothing is stored on the device, and a change shows only once the backend
// accepted it and the state was read again. The selected list's items and the alert list hold the
// same records (a stock on a list with its alert settings): a change accepted through either is
// read again quietly by the other while a screen holds it, so every screen shows it at once. The
// lists themselves reload only on their own changes.

using WatchlistsState = AsyncValue<std::vector<Watchlist>>;
using WatchlistItemsState = AsyncValue<std::vector<WatchlistItem>>;
using DoneCallback = std::function<void(Outcome<void>)>;

// Raised by an addition when the user has no list to add to; its message is for the user.
class NoWatchlistError : public MessageException {
 public:
  NoWatchlistError() : MessageException("Create a watchlist first, then add stocks to it.") {}
};

// The sentence a screen shows for a failed watchlist or alert change: the no-list message, else
// the app's sentence for the failure.
std::string watchlistFailureSentence(const std::exception_ptr& error);

// The user's lists in the backend's order.
class WatchlistsNotifier : public ReloadingNotifier<std::vector<Watchlist>> {
 public:
  // Each change is sent, then the lists are read again; `done` runs once that reload has set
  // the state (or at once with the failure; nothing is reloaded then). The selection and the
  // items are left alone.
  void createWatchlist(const std::string& name, std::function<void(Outcome<Watchlist>)> done);
  void updateWatchlist(const std::string& id, const std::string& name, DoneCallback done);
  void setDefaultWatchlist(const std::string& id, DoneCallback done);
  void deleteWatchlist(const std::string& id, DoneCallback done);

 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::vector<Watchlist>>)> done) override;
};

// The id of the selected list: in memory only, none at start and after sign-out. When the lists
// arrive and nothing is selected, the first list (in the backend's order) is selected.
class SelectedWatchlistIdNotifier : public Notifier<std::optional<std::string>> {
 public:
  std::optional<std::string> build() override;
  void set(std::optional<std::string> id) { setState(std::move(id)); }
};

// The items of the selected list; an empty list without a request while none is selected.
class WatchlistNotifier : public Notifier<WatchlistItemsState> {
 public:
  WatchlistItemsState build() override;
  // Reads the selected list's items again; with `showLoading` false the old items stay in the
  // state (not loading) until the reply.
  void refresh(bool showLoading = true, std::function<void()> done = {});
  // Adds the item to the selected list, then reloads without waiting. `done` reports the
  // request; with nothing selected nothing is sent and it fails with NoWatchlistError. A stock
  // already on the list is left as it is stored (its star, name and sector): nothing is posted.
  void addWatchlistItem(const WatchlistItem& item, DoneCallback done);
  // Removes the symbol from the given list, then reloads quietly without waiting.
  void deleteWatchlistItem(const std::string& watchlistId, const std::string& symbol,
                           DoneCallback done);
  // Sets or clears the item's alert, then reloads (showing loading) without waiting.
  void updateAlertSettings(const std::string& watchlistId, const std::string& symbol, bool enabled,
                           AlertType alertType, std::optional<double> alertValue,
                           DoneCallback done);
  // Stores the item's new favourite flag, then reloads without waiting.
  void toggleFavorite(const std::string& watchlistId, const std::string& symbol, bool isFavorite,
                      DoneCallback done);

 private:
  void load(const std::string& id, std::function<void()> done);
  RequestGeneration generation_;
};

// Every item of every list whose alert is on.
class AlertNotifier : public ReloadingNotifier<std::vector<WatchlistItem>> {
 public:
  // Each change is sent, then the alerts are read again; `done` runs once that reload has set
  // the state, or at once with the failure. The selected list's items follow quietly (without
  // the loading mark); the lists are not reloaded.
  //
  // Puts the stock on the user's default list (else the first list, read afresh) and sets its
  // alert there; a user without lists gets NoWatchlistError and nothing is sent. A stock already
  // on that list keeps everything but its alert as stored (it is not posted again).
  void addAlert(const std::string& symbol, const std::string& stockName, AlertType alertType,
                std::optional<double> alertValue, DoneCallback done);
  void updateAlertSettings(const std::string& watchlistId, const std::string& symbol, bool enabled,
                           AlertType alertType, std::optional<double> alertValue,
                           DoneCallback done);
  // Switches the item's alert off; the stock stays on its list.
  void removeAlert(const std::string& watchlistId, const std::string& symbol, DoneCallback done);

 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::vector<WatchlistItem>>)> done) override;
};

extern const NotifierProvider<WatchlistsNotifier> watchlistsProvider;
extern const NotifierProvider<SelectedWatchlistIdNotifier> selectedWatchlistIdProvider;
// The selected list, or none while the lists have not loaded, failed, or the selected id names
// no list (e.g. it was deleted).
extern const Provider<std::optional<Watchlist>> selectedWatchlistProvider;
extern const NotifierProvider<WatchlistNotifier> watchlistProvider;
// Dropped as soon as no screen watches it.
extern const NotifierProvider<AlertNotifier> alertProvider;

}  // namespace veltaro
