// What the watchlist and alert screens decide without a display: the alert sheet's value
// field, how a threshold reads, the price table's rows and order, and the list switcher's
// limits.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/features/stock/models/stock_model.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/watchlist/models/watchlist_item.h"

namespace veltaro {

// ---- the alert sheet ----

// A threshold as the value field shows it: the shortest decimal text that reads back as the
// same number, with ".0" after a whole number (500 -> "500.0", 2.5 -> "2.5"); empty for none.
std::string alertValueText(std::optional<double> value);
const char* alertValueHint(AlertType type);
const char* alertValueDescription(AlertType type);
// The label before the value field: "RS. ", the same for every kind of alert.
const char* alertValuePrefix(AlertType type);

struct AlertSettingsChoice {
  bool enabled = false;
  AlertType type = AlertType::none;
  std::optional<double> value;
  bool operator==(const AlertSettingsChoice&) const = default;
};
// Reads the sheet on save: the choice, or the error to show ("Enter an alert value" for an
// empty field, "Enter a valid number" for text that is not a number) when an alert that is on
// with a condition has no value. The value is read (blanks around it allowed) whatever the flag.
std::variant<std::string, AlertSettingsChoice> checkAlertSettings(bool enabled, AlertType type,
                                                                  const std::string& text);

// ---- thresholds ----

// A threshold with its unit: "Rs 1,234.50" for the price conditions, "5.00%" for a percentage,
// "10,000" for a volume (two decimals when it has a fraction); `missing` when there is none.
std::string alertThresholdText(AlertType type, std::optional<double> value,
                               const std::string& missing);

// The name a new alert posts for a stock: its security name, else its company name.
std::string alertStockName(const StockModel& stock);

// ---- the price table ----

enum class WatchlistSortColumn { symbol, ltp, high, low, ch, chPercent, none };
enum class WatchlistSortOrder { ascending, descending };
// "WatchlistSortColumn.chPercent", "WatchlistSortOrder.descending".
std::string toString(WatchlistSortColumn column);
std::string toString(WatchlistSortOrder order);

struct WatchlistSort {
  WatchlistSortColumn column = WatchlistSortColumn::chPercent;
  WatchlistSortOrder order = WatchlistSortOrder::descending;
  bool operator==(const WatchlistSort&) const = default;
  // A tap on a column's label: the active column flips its order; another column becomes
  // active, ascending for the symbol and descending for every figure.
  WatchlistSort tapped(WatchlistSortColumn tappedColumn) const;
};

// The table's rows: the stocks of the live list whose symbol (exactly) is on the list, in the
// stock list's order, then sorted (none keeps that order; a figure that is not a number sorts
// after every number, -0.0 before 0.0; descending reverses the comparison).
std::vector<const StockModel*> watchlistRows(const std::vector<StockModel>& stocks,
                                             const std::vector<WatchlistItem>& items,
                                             WatchlistSort sort);

// ---- the switcher ----

inline constexpr std::size_t kMaxWatchlists = 10;
inline constexpr std::size_t kWatchlistNameMaxChars = 30;
// The add button shows while the user has fewer than 10 lists.
inline bool canAddWatchlist(std::size_t lists) {
  return lists < kMaxWatchlists;
}
// A list may be deleted only while the user has more than one.
inline bool canDeleteWatchlist(std::size_t lists) {
  return lists > 1;
}
// The typed name cut to 30 characters (UTF-8 aware), as the field keeps it.
std::string clampWatchlistName(const std::string& typed);
// The name to send: the field's text trimmed; none when nothing is left.
std::optional<std::string> watchlistNameToSave(const std::string& typed);

}  // namespace veltaro
