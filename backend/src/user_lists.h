#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace veltaro::backend {

// The signed-in users' own lists, kept in memory: watchlists with their items, and target
// alerts. Every read and write names the account, so one user never reaches another's lists.
// What is kept is capped: the accounts with lists, the stocks of a list and a user's alerts.
class UserLists {
 public:
  struct Limits {
    std::size_t accounts = 1000;
    std::size_t listItems = 200;
    std::size_t alerts = 100;
  };
  // Thrown by a write that would pass one of the limits; `message` says which.
  struct LimitReached {
    enum class What { kAccounts, kListItems, kAlerts, kLists } what;
    std::string message;
  };

  static constexpr std::size_t kMaxLists = 20;
  static constexpr std::size_t kMaxNotifications = 100;

  explicit UserLists(Limits limits) : limits_(limits) {}

  // An item's alert as the app set it; the backend fires it once when its condition holds.
  struct Alert {
    std::string type;  // priceAbove, priceBelow, percentageChange or volumeChange
    double value = 0;
  };
  struct Item {
    std::string symbol;
    std::string stockName;
    std::optional<std::string> sector;
    bool isFavorite = false;
    int64_t position = 0;
    int64_t createdAt = 0;  // UTC seconds
    std::optional<Alert> alert;
    bool alertTriggered = false;
    std::optional<int64_t> lastTriggeredAt;
  };
  struct List {
    std::string id;
    std::string name;
    bool isDefault = false;
    int64_t position = 0;
    int64_t createdAt = 0;
    std::vector<Item> items;
  };

  // The user's lists; a new user starts with one default list, "My Watchlist" (which counts
  // toward the accounts kept).
  std::vector<List> lists(const std::string& account, int64_t now);
  // The list with `id` of this user, or none.
  std::optional<List> list(const std::string& account, const std::string& id);
  // Adds the symbol to the list, or updates its name and favourite flag when it is already
  // there; none when the user has no such list. Throws LimitReached when the list is full.
  std::optional<Item> putItem(const std::string& account, const std::string& listId, Item item,
                              int64_t now);
  // False when the list or the item does not exist.
  bool removeItem(const std::string& account, const std::string& listId, const std::string& symbol);

  // A new list at the end of the user's lists (the first list a user makes is the default).
  List createList(const std::string& account, const std::string& name, int64_t now);
  // Renames the list and/or makes it the only default; false when the user has no such list.
  bool updateList(const std::string& account, const std::string& id,
                  const std::optional<std::string>& name, std::optional<bool> isDefault);
  // False when the user has no such list. Deleting the default makes the first list left the
  // default.
  bool deleteList(const std::string& account, const std::string& id);
  // Sets (a new condition fires afresh) or clears the alert of an item; false when the item
  // does not exist.
  bool setAlert(const std::string& account, const std::string& listId, const std::string& symbol,
                std::optional<Alert> alert);

  // Where a symbol trades now, for alert checks; none for a symbol the market does not list.
  struct Price {
    double ltp = 0;
    double previousClose = 0;
    int64_t volume = 0;
  };
  using PriceOf = std::function<std::optional<Price>(const std::string& symbol)>;
  // Checks the user's alerts that have not fired against the prices: each one whose condition
  // holds is marked fired at `now` and adds a "watchlist_alert" to the user's notifications;
  // each level of an enabled target alert that the price has reached (at or above a target, at
  // or below a stop loss) is marked triggered and adds a "target_alert"; each trade-plan level
  // the price has crossed in its direction adds a "journal_alert".
  void fireAlerts(const std::string& account, const PriceOf& priceOf, int64_t now);
  struct FiredAlert {
    std::string id;
    std::string symbol;
    std::string title;
    std::string body;
    int64_t createdAt = 0;  // UTC seconds
    std::string type = "watchlist_alert";
    std::string alertId;  // the target alert (or trade plan) that fired
  };
  // The user's fired-alert notifications, newest first (at most 100 are kept).
  std::vector<FiredAlert> notifications(const std::string& account);

  // The user's target alerts in the order they were made.
  std::vector<nlohmann::json> targetAlerts(const std::string& account);
  // Stores a new alert (given an id) or replaces the one with the alert's id; the stored alert.
  // Throws LimitReached when a new alert would pass the user's limit.
  nlohmann::json saveTargetAlert(const std::string& account, nlohmann::json alert, int64_t now);
  // Removes the account's alert with that id; false when there is none.
  bool deleteTargetAlert(const std::string& account, const std::string& id);

  // One price level of a trade plan: an entry or target price, a stop loss, or a trailing gap
  // below the highest price seen since the level was set.
  struct JournalLevel {
    std::string alertKey;
    std::string kind;       // entry, target, stopLoss or trailingStopLoss
    double price = 0;       // the level, or the trailing gap
    std::string direction;  // above or below
    bool triggered = false;
    double peak = 0;  // trailing levels: the highest price seen
  };
  // Replaces the plan's levels. A level without a valid direction gets one from the price now
  // (`ltp`): an entry above it waits for a rise, one at or below for a fall; targets rise, stop
  // losses and trailing gaps fall. A level kept with the same key, price and direction keeps
  // its triggered state. Answers the stored levels.
  std::vector<JournalLevel> putJournalLevels(const std::string& account,
                                             const std::string& journalId,
                                             const std::string& symbol, const std::string& title,
                                             std::vector<JournalLevel> levels, double ltp,
                                             int64_t now);
  // False when the plan has no levels here.
  bool deleteJournalLevels(const std::string& account, const std::string& journalId);

 private:
  struct Account {
    std::vector<List> lists;
    std::vector<nlohmann::json> targetAlerts;
    std::vector<FiredAlert> notifications;  // newest first
    struct JournalLevels {
      std::string symbol;
      std::string title;
      std::vector<JournalLevel> levels;
    };
    std::map<std::string, JournalLevels> journalLevels;  // by journal id
  };
  Account& accountFor(const std::string& account, int64_t now);

  const Limits limits_;
  std::mutex mutex_;
  std::map<std::string, Account> accounts_;
  int64_t nextId_ = 1;
};

}  // namespace veltaro::backend
