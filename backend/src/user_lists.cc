/*
 * Keeps per-account watchlists, target alerts, trade-plan levels and fired notifications in one
 * map guarded by one mutex. Reads and writes lock it for their whole run and hand back copies, so
 * callers never hold a reference into the map. Writes that may meet a new account go through
 * accountFor, which creates it with a starting list; the others answer false, none or empty
 * instead. Alerts and levels saved here stay armed until fireAlerts, given a price lookup, marks
 * them and puts a notification at the front of the account's inbox. Ids of every kind draw on the
 * one counter nextId_, so no number is used twice.
 */
#include "user_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "market.h"

namespace veltaro::backend {

// Finds the account or creates it. The caller must already hold mutex_, which is not recursive, so
// locking here would deadlock. The returned reference stays valid while other accounts are added,
// because std::map does not move its nodes.
UserLists::Account& UserLists::accountFor(const std::string& account, int64_t now) {
  auto it = accounts_.find(account);
  if (it == accounts_.end()) {
    // Only a new account is measured against the limit, so accounts already stored keep working
    // when the map is full. The throw comes before the insert and leaves nothing behind.
    if (accounts_.size() >= limits_.accounts) {
      throw LimitReached{
          LimitReached::What::kAccounts,
          "This backend keeps lists for at most " + std::to_string(limits_.accounts) + " accounts"};
    }
    it = accounts_.try_emplace(account).first;
    it->second.lists.push_back(
        {"wl" + std::to_string(nextId_++), "My Watchlist", true, 0, now, {}});
  }
  return it->second;
}

std::vector<UserLists::List> UserLists::lists(const std::string& account, int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  return accountFor(account, now).lists;
}

// Unlike lists(), this does not create the account: asking for a list of an unknown account
// answers none and uses up no account slot.
std::optional<UserLists::List> UserLists::list(const std::string& account, const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = accounts_.find(account);
  if (it == accounts_.end()) return std::nullopt;
  for (const List& l : it->second.lists) {
    if (l.id == id) return l;
  }
  return std::nullopt;
}

std::optional<UserLists::Item> UserLists::putItem(const std::string& account,
                                                  const std::string& listId, Item item,
                                                  int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Creates an unknown account even when listId then matches nothing, so a call that answers none
  // can still leave a new account with its starting list.
  Account& user = accountFor(account, now);
  auto list = std::find_if(user.lists.begin(), user.lists.end(),
                           [&](const List& l) { return l.id == listId; });
  if (list == user.lists.end()) return std::nullopt;
  // A symbol appears once per list. For one already there, an empty stockName keeps the stored
  // name, and the position, creation time, sector and alert of the stored item stay as they were,
  // whatever the incoming item holds.
  for (Item& existing : list->items) {
    if (existing.symbol == item.symbol) {
      if (!item.stockName.empty()) existing.stockName = item.stockName;
      existing.isFavorite = item.isFavorite;
      return existing;
    }
  }
  // Checked after the search for the symbol, so items of a full list can still be updated.
  if (list->items.size() >= limits_.listItems) {
    throw LimitReached{
        LimitReached::What::kListItems,
        "A watchlist holds at most " + std::to_string(limits_.listItems) + " stocks"};
  }
  // Positions run from 0 without gaps, so the size before the push is the next one: a list of
  // three items (0, 1, 2) gives the new item 3.
  item.position = static_cast<int64_t>(list->items.size());
  item.createdAt = now;
  list->items.push_back(item);
  return item;
}

bool UserLists::removeItem(const std::string& account, const std::string& listId,
                           const std::string& symbol) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto user = accounts_.find(account);
  if (user == accounts_.end()) return false;
  for (List& l : user->second.lists) {
    if (l.id != listId) continue;
    auto it = std::find_if(l.items.begin(), l.items.end(),
                           [&](const Item& i) { return i.symbol == symbol; });
    if (it == l.items.end()) return false;
    l.items.erase(it);
    // Closes the gap, which putItem relies on when it takes the size as the next position:
    // removing position 1 of 0, 1, 2 leaves 0, 1, and the next item gets 2.
    for (size_t i = 0; i < l.items.size(); ++i) l.items[i].position = static_cast<int64_t>(i);
    return true;
  }
  return false;
}

UserLists::List UserLists::createList(const std::string& account, const std::string& name,
                                      int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  // For an account seen for the first time this already adds the starting list, so the list
  // created below is then its second and not the default. The list comes out as default only when
  // the user has deleted all the earlier ones.
  Account& user = accountFor(account, now);
  if (user.lists.size() >= kMaxLists) {
    throw LimitReached{LimitReached::What::kLists,
                       "A user keeps at most " + std::to_string(kMaxLists) + " watchlists"};
  }
  // The position follows the last list's rather than the size, because deleteList does not
  // renumber: with 0, 1, 2 and the middle one deleted, the new list gets 3, while the size would
  // repeat 2.
  List list{"wl" + std::to_string(nextId_++),
            name,
            user.lists.empty(),
            user.lists.empty() ? 0 : user.lists.back().position + 1,
            now,
            {}};
  user.lists.push_back(list);
  return list;
}

bool UserLists::updateList(const std::string& account, const std::string& id,
                           const std::optional<std::string>& name, std::optional<bool> isDefault) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto user = accounts_.find(account);
  if (user == accounts_.end()) return false;
  auto& lists = user->second.lists;
  auto it = std::find_if(lists.begin(), lists.end(), [&](const List& l) { return l.id == id; });
  if (it == lists.end()) return false;
  if (name) it->name = *name;
  // Comparing the optional with true makes false act like no value: the default can be moved to
  // another list but not simply switched off. The id was found above, so the loop leaves exactly
  // that list flagged.
  if (isDefault == true) {
    for (List& l : lists) l.isDefault = l.id == id;
  }
  return true;
}

bool UserLists::deleteList(const std::string& account, const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto user = accounts_.find(account);
  if (user == accounts_.end()) return false;
  auto& lists = user->second.lists;
  auto it = std::find_if(lists.begin(), lists.end(), [&](const List& l) { return l.id == id; });
  if (it == lists.end()) return false;
  // Read before the erase, which invalidates the iterator.
  const bool wasDefault = it->isDefault;
  lists.erase(it);
  if (wasDefault && !lists.empty()) lists.front().isDefault = true;
  return true;
}

bool UserLists::setAlert(const std::string& account, const std::string& listId,
                         const std::string& symbol, std::optional<Alert> alert) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto user = accounts_.find(account);
  if (user == accounts_.end()) return false;
  for (List& l : user->second.lists) {
    if (l.id != listId) continue;
    for (Item& item : l.items) {
      if (item.symbol != symbol) continue;
      // An empty optional clears the alert. Resetting alertTriggered re-arms the item, since
      // fireAlerts skips those already triggered; lastTriggeredAt keeps the time of the earlier
      // firing.
      item.alert = std::move(alert);
      item.alertTriggered = false;
      return true;
    }
  }
  return false;
}

namespace {

// Formats with two decimals, so 101.5 becomes "101.50".
std::string money(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The notification's sentence when the alert's condition holds now, else none.
std::optional<std::string> firedText(const std::string& symbol, const UserLists::Alert& alert,
                                     const UserLists::Price& price) {
  // The day's move in percent: a previous close of 200 and a price of 210 give 5. Without a
  // positive previous close it is 0, which avoids dividing by zero.
  const double changePercent =
      price.previousClose > 0 ? (price.ltp - price.previousClose) / price.previousClose * 100 : 0;
  // Strict comparison: a price equal to the alert value does not fire here, unlike the target and
  // plan levels in fireAlerts.
  if (alert.type == "priceAbove" && price.ltp > alert.value) {
    return symbol + " traded at Rs " + money(price.ltp) + ", above your alert at Rs " +
           money(alert.value) + ".";
  }
  if (alert.type == "priceBelow" && price.ltp < alert.value) {
    return symbol + " traded at Rs " + money(price.ltp) + ", below your alert at Rs " +
           money(alert.value) + ".";
  }
  // Compares the size of the move, so a 5% alert also fires on a fall of 6%; the text keeps the
  // sign, "moved -6.00%".
  if (alert.type == "percentageChange" && std::abs(changePercent) >= alert.value) {
    return symbol + " moved " + money(changePercent) + "% today, past your " + money(alert.value) +
           "% alert.";
  }
  if (alert.type == "volumeChange" && static_cast<double>(price.volume) > alert.value) {
    return symbol + " traded " + std::to_string(price.volume) + " shares today, above your alert.";
  }
  return std::nullopt;
}

}  // namespace

// Runs three passes: item alerts, target alerts, then trade-plan levels. priceOf is called with
// mutex_ held, so it must not call back into this object. Something that has fired is flagged and
// skipped on later calls, which makes repeated polling harmless to the inbox.
void UserLists::fireAlerts(const std::string& account, const PriceOf& priceOf, int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto user = accounts_.find(account);
  if (user == accounts_.end()) return;
  for (List& l : user->second.lists) {
    for (Item& item : l.items) {
      if (!item.alert || item.alertTriggered) continue;
      auto price = priceOf(item.symbol);
      // Without a price the alert stays armed and is tried again at the next call.
      if (!price) continue;
      auto text = firedText(item.symbol, *item.alert, *price);
      if (!text) continue;
      item.alertTriggered = true;
      item.lastTriggeredAt = now;
      auto& inbox = user->second.notifications;
      inbox.insert(inbox.begin(), FiredAlert{"wa" + std::to_string(nextId_++), item.symbol,
                                             item.symbol + " alert", *text, now});
      // The newest is inserted at the front, so the one dropped from the back is the oldest.
      if (inbox.size() > kMaxNotifications) inbox.pop_back();
    }
  }
  for (nlohmann::json& alert : user->second.targetAlerts) {
    // An alert without an "enabled" field counts as enabled.
    if (!alert.value("enabled", true) || !alert.contains("priceLevels")) continue;
    const std::string symbol = alert.value("symbol", "");
    auto price = priceOf(symbol);
    if (!price) continue;
    // A missing alertType means target; any value other than "target" is handled as a stop loss.
    const bool target = alert.value("alertType", "target") == "target";
    for (nlohmann::json& level : alert["priceLevels"]) {
      if (level.value("triggered", false) || !level.contains("price")) continue;
      const double at = level["price"].get<double>();
      // Skips levels not yet reached; equality counts as reached, so a target of 150 fires at
      // exactly 150.
      if (target ? price->ltp < at : price->ltp > at) continue;
      // level refers into the stored JSON, so the mark shows up in what targetAlerts returns.
      level["triggered"] = true;
      level["triggeredAt"] = utcTimestamp(now);
      char body[160];
      std::snprintf(body, sizeof body, "%s is at Rs %.2f, %s your %s level of Rs %.2f.",
                    symbol.c_str(), price->ltp, target ? "above" : "below",
                    target ? "target" : "stop-loss", at);
      auto& inbox = user->second.notifications;
      FiredAlert fired{"tf" + std::to_string(nextId_++), symbol,
                       symbol + (target ? " target hit" : " stop loss hit"), body, now};
      fired.type = "target_alert";
      fired.alertId = alert.value("id", "");
      inbox.insert(inbox.begin(), std::move(fired));
      if (inbox.size() > kMaxNotifications) inbox.pop_back();
    }
  }
  for (auto& [journalId, plan] : user->second.journalLevels) {
    auto price = priceOf(plan.symbol);
    if (!price) continue;
    for (JournalLevel& level : plan.levels) {
      if (level.triggered) continue;
      double at = level.price;
      bool reached = false;
      if (level.kind == "trailingStopLoss") {
        // The peak rises before the stop is worked out. With a gap of 5 and a peak of 100, a price
        // of 108 moves the peak to 108 and the stop to 103; a later price of 103 or less fires.
        level.peak = std::max(level.peak, price->ltp);
        at = level.peak - level.price;
        // A gap as large as the peak gives a stop at or below zero, which is never reached.
        reached = at > 0 && price->ltp <= at;
      } else {
        reached = level.direction == "above" ? price->ltp >= at : price->ltp <= at;
      }
      if (!reached) continue;
      level.triggered = true;
      const char* what = level.kind == "entry"      ? "entry"
                         : level.kind == "target"   ? "target"
                         : level.kind == "stopLoss" ? "stop-loss"
                                                    : "trailing stop-loss";
      char body[200];
      std::snprintf(body, sizeof body, "%s is at Rs %.2f, %s your %s level of Rs %.2f.",
                    plan.symbol.c_str(), price->ltp,
                    level.direction == "above" ? "at or above" : "at or below", what, at);
      FiredAlert fired{"jl" + std::to_string(nextId_++), plan.symbol,
                       plan.symbol + " trade plan: " + what + " level reached", body, now};
      fired.type = "journal_alert";
      fired.alertId = journalId;
      auto& inbox = user->second.notifications;
      inbox.insert(inbox.begin(), std::move(fired));
      if (inbox.size() > kMaxNotifications) inbox.pop_back();
    }
  }
}

std::vector<UserLists::JournalLevel> UserLists::putJournalLevels(
    const std::string& account, const std::string& journalId, const std::string& symbol,
    const std::string& title, std::vector<JournalLevel> levels, double ltp, int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Account& user = accountFor(account, now);
  auto& stored = user.journalLevels[journalId];
  for (JournalLevel& level : levels) {
    if (level.direction != "above" && level.direction != "below") {
      if (level.kind == "entry") {
        // With the price at 100, an entry at 110 waits for a rise and one at 95 for a fall. An
        // entry equal to the price becomes "below" and fires at the next check at that price.
        level.direction = level.price > ltp ? "above" : "below";
      } else {
        level.direction = level.kind == "target" ? "above" : "below";
      }
    }
    if (level.kind == "trailingStopLoss") level.peak = ltp;
    // Carries state over from the old levels, so this must run before stored.levels is replaced.
    // The kind must match too, and prices are compared exactly: any change of price re-arms the
    // level. Keeping the higher peak stops a re-save from lowering a trailing stop.
    for (const JournalLevel& old : stored.levels) {
      if (old.alertKey == level.alertKey && old.price == level.price &&
          old.direction == level.direction && old.kind == level.kind) {
        level.triggered = old.triggered;
        level.peak = std::max(level.peak, old.peak);
      }
    }
  }
  stored.symbol = symbol;
  stored.title = title;
  stored.levels = std::move(levels);
  return stored.levels;
}

bool UserLists::deleteJournalLevels(const std::string& account, const std::string& journalId) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = accounts_.find(account);
  if (it == accounts_.end()) return false;
  // A plan saved with an empty set of levels still has an entry, so deleting it answers true.
  return it->second.journalLevels.erase(journalId) > 0;
}

std::vector<UserLists::FiredAlert> UserLists::notifications(const std::string& account) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = accounts_.find(account);
  return it == accounts_.end() ? std::vector<FiredAlert>{} : it->second.notifications;
}

std::vector<nlohmann::json> UserLists::targetAlerts(const std::string& account) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = accounts_.find(account);
  return it == accounts_.end() ? std::vector<nlohmann::json>{} : it->second.targetAlerts;
}

nlohmann::json UserLists::saveTargetAlert(const std::string& account, nlohmann::json alert,
                                          int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Account& user = accountFor(account, now);
  // An empty id, or one that matches no stored alert, leads to a new alert, and the id given is
  // then overwritten with a fresh one.
  const std::string id = alert.value("id", std::string());
  for (nlohmann::json& existing : user.targetAlerts) {
    if (!id.empty() && existing["id"] == id) {
      // The creation time survives a replacement; everything else, including the triggered marks
      // on the levels, comes from the incoming alert.
      alert["createdAt"] = existing["createdAt"];
      existing = alert;
      return existing;
    }
  }
  if (user.targetAlerts.size() >= limits_.alerts) {
    throw LimitReached{LimitReached::What::kAlerts,
                       "A user keeps at most " + std::to_string(limits_.alerts) + " target alerts"};
  }
  alert["id"] = "ta" + std::to_string(nextId_++);
  user.targetAlerts.push_back(alert);
  return alert;
}

bool UserLists::deleteTargetAlert(const std::string& account, const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = accounts_.find(account);
  if (it == accounts_.end()) return false;
  auto& alerts = it->second.targetAlerts;
  const auto before = alerts.size();
  alerts.erase(std::remove_if(alerts.begin(), alerts.end(),
                              [&](const nlohmann::json& a) { return a.value("id", "") == id; }),
               alerts.end());
  return alerts.size() != before;
}

}  // namespace veltaro::backend
