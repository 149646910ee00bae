#pragma once

// What the desktop watchlist page decides without a display: a row joined from a watchlist item
// and the live stock, the status, sector and text filters, the sort, the summary strip's figures,
// the column set fitted to a width, the freshness label, the table's keys and the page's texts.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/desk_kit/kit/desk_table_sort.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/watchlist/models/watchlist.h"
#include "app/features/watchlist/models/watchlist_item.h"

namespace veltaro {

// A watchlist item with the live stock of its symbol (none when the stock list lacks it) and the
// star as shown (the user's pending choice, else the item's flag). Each figure is the live
// stock's first and the item's second.
struct DeskWlRow {
  WatchlistItem item;
  std::optional<StockModel> stock;
  bool starred = false;
  bool operator==(const DeskWlRow&) const = default;

  const std::string& symbol() const { return item.symbol; }
  std::optional<double> ltp() const;
  std::optional<double> prevClose() const;
  std::optional<double> high() const;
  std::optional<double> low() const;
  bool hasPrice() const;
  std::optional<double> change() const;
  std::optional<double> changePercent() const;
  std::optional<std::string> sector() const;
  std::string name() const;
  // Where the price stands in the 52-week range, 0..1; none without the stock, its range or a
  // price, or when the high is not above the low.
  std::optional<double> yearPosition() const;
  // The status test of the "Show" filter; an unknown status (and "All Status") lets every row in.
  bool matches(const std::string& status) const;
};

// The rows of a list in the backend's order; `stars` holds the user's pending star choices.
std::vector<DeskWlRow> deskWlRows(const std::vector<WatchlistItem>& items,
                                  const std::vector<StockModel>* stocks,
                                  const std::map<std::string, bool>& stars);
// Drops every pending star that the reloaded items now agree with.
void deskWlSettleStars(std::map<std::string, bool>& stars, const std::vector<WatchlistItem>& items);

// The side-pane label of a status name (`availableStatusesProvider`); an unknown one as it is.
std::string deskWlStatusLabel(const std::string& status);

struct DeskWlFilter {
  std::string status = "All Status";
  std::optional<std::string> sector;
  std::string query;  // as typed
};
bool deskWlVisible(const DeskWlRow& row, const DeskWlFilter& filter);
// Row counts per sector name (rows without a sector are not counted).
std::map<std::string, int> deskWlSectorCounts(const std::vector<DeskWlRow>& rows);

enum class DeskWlCol { stock, ltp, ch, chPct, high, low, prev, vol, turnover, range, alert };
// "_Col." and the value's name.
std::string toString(DeskWlCol col);

struct DeskWlSort {
  DeskWlCol col = DeskWlCol::chPct;
  bool ascending = false;
  bool operator==(const DeskWlSort&) const = default;
  // A header click: the same column flips; another starts ascending for the stock and the alert
  // and descending for every figure.
  DeskWlSort tapped(DeskWlCol tappedCol) const;
};
std::optional<DeskSortKey> deskWlSortKey(DeskWlCol col, const DeskWlRow& row);
// Rows without a key last in either direction; equal keys by symbol.
std::vector<DeskWlRow> deskWlSorted(std::vector<DeskWlRow> rows, const DeskWlSort& sort);
// The filtered and sorted rows.
std::vector<DeskWlRow> deskWlVisibleRows(const std::vector<DeskWlRow>& rows,
                                         const DeskWlFilter& filter, const DeskWlSort& sort);

// The summary strip's figures over the whole list.
struct DeskWlSummary {
  int rows = 0;
  int priced = 0;
  int up = 0;
  int down = 0;
  int flat = 0;
  std::optional<double> average;
  std::optional<std::size_t> best;   // index into the rows
  std::optional<std::size_t> worst;  // none when it is the same row as the best
  int starred = 0;
  int alerts = 0;
  bool operator==(const DeskWlSummary&) const = default;
};
DeskWlSummary deskWlSummary(const std::vector<DeskWlRow>& rows);
// "3 starred · 1 alert"; empty when neither.
std::string deskWlStocksSub(int starred, int alerts);
// "4 of 9 stocks" when filtered, else "1 stock" or "9 stocks".
std::string deskWlCountText(std::size_t visible, std::size_t total);

// The table's column set in a table `width` wide: which optional groups fit (in priority order,
// stopping at the first that does not) and the widths given out of what is spare.
struct DeskWlColumns {
  bool ch = false, vol = false, alert = false, hl = false, prev = false, turnover = false,
       range = false;
  double stockExtra = 0;  // kept by the Stock column beyond its 180
  double share = 0;       // added to each numeric column
  bool operator==(const DeskWlColumns&) const = default;
};
DeskWlColumns deskWlColumns(double width);

// The freshness pill's label from the market summary's as-of text: the time of day while live,
// the date part otherwise, the trimmed text when it has no trailing time; none for a blank one.
std::optional<std::string> deskAsOfLabel(const std::optional<std::string>& text, bool live);

// The table's list keys.
enum class DeskWlKey { down, up, home, end };
// The row to select after a key, from the selected index (none when nothing is selected) among
// `count` rows; none when there are no rows.
std::optional<int> deskWlKeyTarget(DeskWlKey key, std::optional<int> selected, int count);

// Whether the item has an alert to show: on, with a type other than none; hit when also fired.
struct DeskWlAlertLook {
  bool active = false;
  bool hit = false;
  std::string label;    // the short label while active
  std::string tooltip;  // "Set alert", "Hit: ..." or the label
  std::string text;     // the pill's text: "Hit " and the label lower-cased, else the label
  bool operator==(const DeskWlAlertLook&) const = default;
};
DeskWlAlertLook deskWlAlertLook(const WatchlistItem& item);

// The list to select before the selected list is deleted: the first other default list, else
// the first other list; none when there is no other.
std::optional<std::string> deskWlSelectionAfterDelete(const std::vector<Watchlist>& lists,
                                                      const std::string& deletingId);
std::string deskWlDeleteListMessage(const std::string& name);
std::string deskWlRemoveMessage(const std::string& symbol, bool hasAlert);
inline constexpr std::size_t kDeskWlMaxLists = 10;

}  // namespace veltaro
