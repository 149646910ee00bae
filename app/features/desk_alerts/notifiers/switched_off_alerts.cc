/*
 * Keeps the signed-in user's switched-off price alerts as a list that is state in memory and JSON
 * in the desktop preferences. build starts the read and finishLoad takes its answer, which may
 * come during build or later. Each change goes through apply as a function from list to list, so
 * it can be shown at once and, while the read is pending, queued and run again on the saved list.
 * write turns a list into JSON, and put hands it to the store together with the caller's callback.
 */
#include "app/features/desk_alerts/notifiers/switched_off_alerts.h"

#include <algorithm>
#include <utility>

#include "app/core/notifiers/user_account_service.h"
#include "app/core/services/app_logger.h"
#include "app/features/notifications/repositories/desk_prefs.h"

namespace veltaro {

namespace {

std::vector<WatchlistItem> itemsFrom(const nlohmann::json& saved) {
  std::vector<WatchlistItem> list;
  for (const nlohmann::json& entry : saved) {
    // Each entry has its own try, so one that cannot be parsed costs only itself.
    try {
      list.push_back(WatchlistItem::fromJson(entry));
    } catch (...) {
      AppLogger::w("Switched-off alerts: skipping an unreadable copy", std::current_exception());
    }
  }
  return list;
}

}  // namespace

std::string SwitchedOffAlertsNotifier::storageKey(const std::string& uid) {
  return "desk_switched_off_alerts_v1_" + uid;
}

std::vector<WatchlistItem> SwitchedOffAlertsNotifier::build() {
  std::string uid;
  try {
    auto current = ref().read(switchedOffAlertsUidProvider);
    if (current) uid = current();
    prefs_ = ref().read(deskPrefsProvider);
  } catch (...) {
    AppLogger::w("Switched-off alerts: no store, kept in memory only", std::current_exception());
    prefs_.reset();
  }
  if (!prefs_ || uid.empty()) {
    // No read is coming, so the notifier counts as loaded; otherwise apply would queue edits that
    // nothing replays. key_ is left unset, which makes write skip the store.
    loaded_ = true;
    return {};
  }
  key_ = storageKey(uid);
  // The read may answer before it returns. finishLoad sees this flag and leaves the list in
  // loadedInBuild_ for build to return, instead of setting the state while it is still being
  // built.
  building_ = true;
  auto token = lifetime();
  try {
    prefs_->read(key_, [this, token](std::optional<nlohmann::json> saved) {
      if (token.alive()) finishLoad(std::move(saved));
    });
  } catch (...) {
    // Nothing is written over copies that could not be read.
    AppLogger::w("Switched-off alerts: the saved copies could not be read",
                 std::current_exception());
    key_.clear();
    loaded_ = true;
  }
  building_ = false;
  return loadedInBuild_ ? std::move(*loadedInBuild_) : List{};
}

void SwitchedOffAlertsNotifier::finishLoad(std::optional<nlohmann::json> saved) {
  List list;
  if (saved && saved->is_array()) {
    list = itemsFrom(*saved);
  } else if (saved && !saved->is_null()) {
    // Kept aside before the first write replaces it.
    AppLogger::w("Switched-off alerts: the saved copies are not a list; kept aside");
    put(key_ + "_backup", *saved);
  }
  loaded_ = true;
  auto edits = std::move(duringLoad_);
  duringLoad_.clear();
  std::vector<std::function<void()>> waiting;
  // Replayed in the order they were made, then written once for all of them; their callbacks wait
  // for that single write.
  for (auto& [edit, stored] : edits) {
    list = edit(std::move(list));
    if (stored) waiting.push_back(std::move(stored));
  }
  if (!edits.empty()) {
    write(list, [waiting = std::move(waiting)] {
      for (const auto& stored : waiting) stored();
    });
  }
  if (building_) {
    loadedInBuild_ = std::move(list);
  } else {
    setState(std::move(list));
  }
}

void SwitchedOffAlertsNotifier::write(const List& list, std::function<void()> stored) {
  // In memory only there is no write to wait for, so the callback runs at once.
  if (key_.empty()) {
    if (stored) stored();
    return;
  }
  nlohmann::json value = nlohmann::json::array();
  for (const WatchlistItem& item : list) value.push_back(nlohmann::json(item.toJson()));
  put(key_, std::move(value), std::move(stored));
}

void SwitchedOffAlertsNotifier::put(const std::string& key, nlohmann::json value,
                                    std::function<void()> stored) {
  // `stored` runs once the copy is on disk (or the disk is known to be out), and only while this
  // notifier lives: a write still queued when the program ends is not on disk yet.
  std::function<void()> onDisk;
  if (stored) {
    onDisk = [token = lifetime(), stored = std::move(stored)] {
      if (token.alive()) stored();
    };
  }
  try {
    if (prefs_) return prefs_->write(key, std::move(value), std::move(onDisk));
  } catch (...) {
    AppLogger::w("Switched-off alerts: could not save", std::current_exception());
  }
  // Reached without a store or after write threw. The callback still runs, so the caller is not
  // left waiting.
  if (onDisk) onDisk();
}

void SwitchedOffAlertsNotifier::apply(const Edit& edit, std::function<void()> stored) {
  // Shown at once; while the saved copies are read, made again on them once they are in.
  List next = edit(state());
  if (!loaded_) {
    duringLoad_.emplace_back(edit, std::move(stored));
    setState(std::move(next));
    return;
  }
  // An edit that changes nothing writes nothing, such as the drop of a key that is not in the
  // list.
  if (next == state()) {
    if (stored) stored();
    return;
  }
  // Written before the move below empties next.
  write(next, std::move(stored));
  setState(std::move(next));
}

void SwitchedOffAlertsNotifier::keep(const WatchlistItem& item, std::function<void()> stored) {
  WatchlistItem off = item.copyWith(std::nullopt, false);
  apply(
      [off](List list) {
        // The key identifies an alert: a copy with the same key is overwritten where it stands, so
        // the order is kept and no second copy is added.
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const WatchlistItem& i) { return i.key() == off.key(); });
        if (it != list.end()) {
          *it = off;
        } else {
          list.push_back(off);
        }
        return list;
      },
      std::move(stored));
}

void SwitchedOffAlertsNotifier::drop(const std::string& key) {
  apply([key](List list) {
    std::erase_if(list, [&](const WatchlistItem& i) { return i.key() == key; });
    return list;
  });
}

void SwitchedOffAlertsNotifier::dropIfListed(const std::string& key,
                                             const std::vector<WatchlistItem>& alerts) {
  const bool listed = std::any_of(alerts.begin(), alerts.end(),
                                  [&](const WatchlistItem& i) { return i.key() == key; });
  if (listed) drop(key);
}

void SwitchedOffAlertsNotifier::dropSymbol(const std::string& symbol) {
  apply([symbol](List list) {
    std::erase_if(list, [&](const WatchlistItem& i) { return i.symbol == symbol; });
    return list;
  });
}

const NotifierProvider<SwitchedOffAlertsNotifier> switchedOffAlertsProvider(
    "switchedOffAlertsProvider");

const Provider<std::function<std::string()>, Notify::always> switchedOffAlertsUidProvider(
    "switchedOffAlertsUidProvider", [](Ref& ref) { return signedInUidReader(ref); });

}  // namespace veltaro
