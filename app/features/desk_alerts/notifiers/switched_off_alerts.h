#pragma once

// The price alerts the user switched off on the desktop stock alerts page. Switching an alert off
// removes it on the backend, so a copy of the item (its type, value and every other field) is
// kept here until it is switched on again or removed: the page shows the copies as "Off" rows
// whenever it opens.
//
// The copies are the signed-in user's: they are kept in the desktop preferences under
// "desk_switched_off_alerts_v1_" and the user's id, so they outlive the page, a restart and a
// sign-out, and another account on the same computer never reads them. With nobody signed in
// they are kept in memory only. Each change is written at once; a change made while the saved
// copies are still being read is made again on them once they are in, and nothing is written
// before.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/state/provider.h"
#include "app/features/watchlist/models/watchlist_item.h"

namespace veltaro {

class DeskPrefs;

class SwitchedOffAlertsNotifier : public Notifier<std::vector<WatchlistItem>> {
 public:
  static std::string storageKey(const std::string& uid);

  std::vector<WatchlistItem> build() override;

  // Keeps a copy of `item` switched off, replacing one of the same key (at its place).
  // `stored` runs once the copy is on disk (or the disk is known to be out; never when the
  // provider is dropped first): the caller removes the alert on the backend only then, so a
  // program ended between the two still finds the copy.
  void keep(const WatchlistItem& item, std::function<void()> stored = {});
  void drop(const std::string& key);
  // Drops the copy of `key` when `alerts` (the backend's, read again) hold that alert: a
  // switch-off that failed left it there. Otherwise the copy stays, for the backend may have
  // dropped the alert although the answer was a failure.
  void dropIfListed(const std::string& key, const std::vector<WatchlistItem>& alerts);
  void dropSymbol(const std::string& symbol);

 private:
  using List = std::vector<WatchlistItem>;
  using Edit = std::function<List(List)>;
  void apply(const Edit& edit, std::function<void()> stored = {});
  void finishLoad(std::optional<nlohmann::json> saved);
  void write(const List& list, std::function<void()> stored = {});
  void put(const std::string& key, nlohmann::json value, std::function<void()> stored = {});

  std::shared_ptr<DeskPrefs> prefs_;
  std::string key_;  // empty: kept in memory only
  bool loaded_ = false;
  bool building_ = false;
  std::optional<List> loadedInBuild_;
  // Made while the saved copies were read; each is made again on them, then its `stored` runs.
  std::vector<std::pair<Edit, std::function<void()>>> duringLoad_;
};

// Per user: dropped at sign-out and sign-in, read again for whoever is signed in then.
extern const NotifierProvider<SwitchedOffAlertsNotifier> switchedOffAlertsProvider;

// The signed-in account's id for the store's key, empty with nobody signed in (tests replace it).
extern const Provider<std::function<std::string()>, Notify::always> switchedOffAlertsUidProvider;

}  // namespace veltaro
