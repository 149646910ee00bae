/*
 * Holds the watchlist screen's logic that needs no state: texts for alert settings, checking of
 * typed alert values and list names, and the choice and order of table rows. An alert value goes
 * out to the input field through alertValueText and comes back through checkAlertSettings. A
 * header tap yields a new WatchlistSort, which watchlistRows then applies to the stocks on the
 * list. The functions take all they need as arguments and change none of it.
 */
#include "app/features/watchlist/utils/watchlist_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

// Gives the shortest text that reads back as the same double, with a decimal part added to whole
// numbers: 500 becomes "500.0" and 0.1 stays "0.1". A text with an exponent, such as "1e+05", is
// left alone, and so are infinity and NaN. No value gives an empty text.
std::string alertValueText(std::optional<double> value) {
  if (!value) return {};
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *value);
  if (ec != std::errc()) return plainGeneral(*value, 17);
  std::string text(buffer, end);
  if (std::isfinite(*value) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

const char* alertValueHint(AlertType type) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point here
  // when a type is added. Type none leaves the switch and gets the empty text.
  switch (type) {
    case AlertType::priceAbove:
      return "Enter price (e.g. 500)";
    case AlertType::priceBelow:
      return "Enter price (e.g. 450)";
    case AlertType::percentageChange:
      return "Enter percentage (e.g. 5)";
    case AlertType::volumeChange:
      return "Enter volume (e.g. 10000)";
    case AlertType::none:
      break;
  }
  return "";
}

const char* alertValueDescription(AlertType type) {
  switch (type) {
    case AlertType::priceAbove:
      return "You'll be notified when the price goes above this value";
    case AlertType::priceBelow:
      return "You'll be notified when the price goes below this value";
    case AlertType::percentageChange:
      return "You'll be notified when the price changes by this percentage";
    case AlertType::volumeChange:
      return "You'll be notified when the trading volume exceeds this value";
    case AlertType::none:
      break;
  }
  return "";
}

const char* alertValuePrefix(AlertType /*type*/) {
  return "RS. ";
}

// Returns either the message to show or the choice to save. The text matters just when an alert is
// being switched on: with the alert off or of type none, unreadable input passes as a choice
// without a value.
std::variant<std::string, AlertSettingsChoice> checkAlertSettings(bool enabled, AlertType type,
                                                                  const std::string& text) {
  const std::string clean = trimmed(text);
  std::optional<double> value;
  if (!clean.empty()) {
    std::size_t used = 0;
    value = plainParse(clean, &used);
    // The number must take up the whole text: for "12abc" a parse that stops after "12" is
    // dropped, so the user is told to correct it instead of getting 12.
    if (used != clean.size()) value.reset();
  }
  if (enabled && type != AlertType::none && !value) {
    // Without a value, an empty field and an unreadable one get different messages.
    return std::string(clean.empty() ? "Enter an alert value" : "Enter a valid number");
  }
  return AlertSettingsChoice{enabled, type, value};
}

std::string alertThresholdText(AlertType type, std::optional<double> value,
                               const std::string& missing) {
  if (!value) return missing;
  // A percentage or volume threshold is not a price: marked "Rs " it would read as one.
  switch (type) {
    case AlertType::percentageChange:
      return toFixed(*value, 2) + "%";
    case AlertType::volumeChange:
      // Whole volumes are shown without decimals, others with two: 10000 has none, 10000.5 has
      // two.
      return groupedFixed(*value, std::floor(*value) == *value ? 0 : 2);
    default:
      return "Rs " + groupedFixed(*value, 2);
  }
}

std::string alertStockName(const StockModel& stock) {
  return stock.securityName.empty() ? stock.companyName : stock.securityName;
}

std::string toString(WatchlistSortColumn column) {
  // Indexed by the enumerator's number, so the names must stay in the order of the enum and grow
  // with it.
  static const char* const kNames[] = {"symbol", "ltp", "high", "low", "ch", "chPercent", "none"};
  return std::string("WatchlistSortColumn.") + kNames[static_cast<int>(column)];
}

std::string toString(WatchlistSortOrder order) {
  return order == WatchlistSortOrder::ascending ? "WatchlistSortOrder.ascending"
                                                : "WatchlistSortOrder.descending";
}

WatchlistSort WatchlistSort::tapped(WatchlistSortColumn tappedColumn) const {
  // A tap on the active column flips its direction. Another column starts with its own default:
  // symbols from A upwards, figures from the largest down. So from symbol ascending, a tap on ltp
  // gives ltp descending, and a second tap gives ltp ascending.
  if (tappedColumn == column) {
    return {column, order == WatchlistSortOrder::ascending ? WatchlistSortOrder::descending
                                                           : WatchlistSortOrder::ascending};
  }
  return {tappedColumn, tappedColumn == WatchlistSortColumn::symbol
                            ? WatchlistSortOrder::ascending
                            : WatchlistSortOrder::descending};
}

namespace {

double figure(const StockModel& s, WatchlistSortColumn column) {
  switch (column) {
    case WatchlistSortColumn::ltp:
      return s.ltp;
    case WatchlistSortColumn::high:
      return s.highPrice;
    case WatchlistSortColumn::low:
      return s.lowPrice;
    case WatchlistSortColumn::ch:
      return s.change;
    // Stands for chPercent. The symbol and none columns don't get here, because watchlistRows
    // deals with them first.
    default:
      return s.changePercent;
  }
}

// A total order over doubles: -0.0 before 0.0, NaN after every number.
int compareFigures(double a, double b) {
  const bool aNan = std::isnan(a), bNan = std::isnan(b);
  // NaN has to be settled before the comparisons below, which are all false for it. It would then
  // seem equal to every number, and std::sort requires a consistent order.
  if (aNan || bNan) return aNan == bNan ? 0 : (aNan ? 1 : -1);
  if (a < b) return -1;
  if (a > b) return 1;
  if (a == 0 && std::signbit(a) != std::signbit(b)) return std::signbit(a) ? -1 : 1;
  return 0;
}

}  // namespace

// The returned pointers lead into `stocks`, so that vector must outlive the rows and must not be
// resized meanwhile. A listed symbol with no matching stock yields no row.
std::vector<const StockModel*> watchlistRows(const std::vector<StockModel>& stocks,
                                             const std::vector<WatchlistItem>& items,
                                             WatchlistSort sort) {
  // The views refer to the symbols held in `items`, which outlive this local set, so no string is
  // copied.
  std::unordered_set<std::string_view> onList;
  onList.reserve(items.size() * 2);
  for (const WatchlistItem& item : items) onList.insert(item.symbol);
  std::vector<const StockModel*> rows;
  rows.reserve(std::min(stocks.size(), items.size()));
  for (const StockModel& stock : stocks) {
    if (onList.count(stock.symbol)) rows.push_back(&stock);
  }
  // Without a sort column the rows keep the order of `stocks`, not that of the list's items.
  if (sort.column == WatchlistSortColumn::none) return rows;
  const bool descending = sort.order == WatchlistSortOrder::descending;
  const WatchlistSortColumn column = sort.column;
  std::sort(rows.begin(), rows.end(), [&](const StockModel* a, const StockModel* b) {
    int c = column == WatchlistSortColumn::symbol
                ? a->symbol.compare(b->symbol)
                : compareFigures(figure(*a, column), figure(*b, column));
    // Descending tests c > 0 instead of negating the ascending test: equal rows must compare false
    // both ways, as std::sort demands. Reversing the order also brings NaN to the top.
    return descending ? c > 0 : c < 0;
  });
  return rows;
}

// Counts UTF-8 sequences, not bytes, so the cut falls between characters: "é" takes two bytes but
// counts as one.
std::string clampWatchlistName(const std::string& typed) {
  std::size_t bytes = 0;
  for (std::size_t chars = 0; bytes < typed.size() && chars < kWatchlistNameMaxChars; ++chars) {
    bytes += utf8SequenceLength(static_cast<unsigned char>(typed[bytes]));
  }
  // A sequence cut short at the end of the text can push `bytes` past its size; the min brings it
  // back.
  return typed.substr(0, std::min(bytes, typed.size()));
}

// Names of nothing but spaces give no value, so there is nothing to save; "  Tech " gives "Tech".
std::optional<std::string> watchlistNameToSave(const std::string& typed) {
  std::string name = trimmed(typed);
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace veltaro
