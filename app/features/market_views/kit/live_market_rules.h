#pragma once

// What the desktop live-market pages decide without a display: the market table's sort record,
// row order, click rule, keyboard moves and scrolling; which stock columns fit a width and how
// wide they are; the market clock's two halves; the 52-week range position; the percent-change
// fallback and the breadth counts of a stock list.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/desk_kit/kit/desk_table_sort.h"
#include "app/features/market/models/nepse_52_week.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/stock/utils/stock_list_ordering.h"

namespace veltaro {

// The sorted column (an index into the table's columns) and its direction.
struct DeskSort {
  int column = 0;
  bool ascending = false;
  bool operator==(const DeskSort&) const = default;
};

// The shown order of `count` rows (indices into the caller's list). With `presorted` or no sort
// the rows keep the given order. Otherwise rows with a key come first, ordered by it in the
// sort's direction; rows without one, and rows with equal keys, follow by `keyOf` ascending.
// A sort on a column outside `columnCount` orders by `keyOf` only.
std::vector<std::size_t> deskMarketOrder(
    std::size_t count, const std::optional<DeskSort>& sort, bool presorted, std::size_t columnCount,
    const std::function<bool(int column)>& sortable,
    const std::function<std::optional<DeskSortKey>(int column, std::size_t row)>& key,
    const std::function<std::string(std::size_t row)>& keyOf);

// Each row's rank (1 for the first) in the order deskMarketOrder shows the rows in: a ranked
// list's ties stand in the table by key, and the ranks run down the rows as shown.
std::vector<int> deskShownRanks(
    std::size_t count, const std::optional<DeskSort>& sort, std::size_t columnCount,
    const std::function<bool(int column)>& sortable,
    const std::function<std::optional<DeskSortKey>(int column, std::size_t row)>& key,
    const std::function<std::string(std::size_t row)>& keyOf);

// The table's own sort after a header tap on `column` (which sorts): the same column flips; a
// new one starts ascending for text and descending for numbers.
DeskSort deskMarketHeaderTap(const std::optional<DeskSort>& current, int column, bool numeric);

// The market table's click rule: a second click on the same row under 350 ms opens it; any
// other click is a single click that selects and, when the page previews, starts a 350 ms
// timer. A third click starts a new pair.
class DeskMarketClicks {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::milliseconds kWindow{350};
  struct Outcome {
    bool select = false;        // call onSelect with the row
    bool open = false;          // call onOpen with the row (after onSelect when both)
    bool startPreview = false;  // start the preview timer (the pending one is always cancelled)
  };
  // `immediate`: the table opens on a single click (openOnTap, or no onSelect).
  Outcome tap(const std::string& key, TimePoint now, bool immediate, bool hasPreview);

 private:
  std::optional<std::string> lastKey_;
  std::optional<TimePoint> lastAt_;
};

// The keys the market table answers.
enum class DeskTableKey { down, up, pageDown, pageUp, home, end, enter, other };
struct DeskKeyOutcome {
  bool handled = false;
  std::optional<std::size_t> moveTo;  // the row that becomes the cursor (and is selected)
  bool open = false;                  // Enter on the cursor row
};
// `cursor` is the cursor row's index (none: no cursor row); `pageSize` rows per page.
DeskKeyOutcome deskMarketKey(DeskTableKey key, std::optional<std::size_t> cursor,
                             std::size_t rowCount, int pageSize);
// Rows per page: 10 without a viewport, else floor(viewport / rowHeight) - 1, at least 1.
int deskMarketPageSize(std::optional<double> viewport, double rowHeight);
// Where the body scrolls so that row `index` is in view; none: it stays.
std::optional<double> deskMarketReveal(std::size_t index, double rowHeight, double offset,
                                       double viewport, double maxExtent);

// The stock columns of the live-market tables, in this order.
enum class DeskStockField {
  symbol,
  ltp,
  ch,
  chPct,
  open,
  high,
  low,
  pClose,
  volume,
  turnover,
  trades,
  range
};
// The base width of a column; the flexible Stock column counts 0.
double deskStockFieldWidth(DeskStockField field);
// The fields whose priorities fit `width` (the table's width less its paddings and extra fixed
// columns), in the given order. Priority 0 always stays; the first larger priority that would
// leave the Stock column under 150 px drops with every priority after it.
std::vector<DeskStockField> deskFitStockFields(
    const std::vector<std::pair<DeskStockField, int>>& fields, double width);

// The widths of fitted columns in a table `width` wide: each fixed column's width (0 for
// Stock), the scale applied, and whether the Stock column has room for the company name.
struct DeskStockColumnWidths {
  std::vector<double> widths;
  double scale = 1;
  bool showNames = false;
};
DeskStockColumnWidths deskStockColumnWidths(const std::vector<DeskStockField>& fields, double width,
                                            double extraFixed = 0);

// The market's open flag (none before any summary) and as-of label, e.g. "Today, 3:00 PM".
struct DeskMarketClock {
  std::optional<bool> isOpen;
  std::optional<std::string> asOf;
  bool operator==(const DeskMarketClock&) const = default;
  // The as-of label without its trailing time; none when blank.
  std::optional<std::string> day() const;
  // The trailing "3:00 PM"; none without one.
  std::optional<std::string> time() const;
};

// Where `value` stands between the 52-week `low` and `high`, clamped to 0..1; none when either
// end is missing, `high` is not above `low` or `value` is not above 0.
std::optional<double> deskRangePosition(std::optional<double> low, std::optional<double> high,
                                        double value);

// The given percent change, or change / (value - change) x 100 when it is missing or 0, or 0
// when that cannot be worked out.
double deskPerChange(std::optional<double> percent, double change, double value);

// A change of at least +14.75 % (upper) or at most -14.75 % (lower) against a previous close
// above 0.
bool atUpperCircuit(const StockModel& stock);
bool atLowerCircuit(const StockModel& stock);

// Up, down and flat stocks and the circuit counts of a whole list.
struct DeskBreadth {
  int advanced = 0;
  int declined = 0;
  int unchanged = 0;
  int upperCircuit = 0;
  int lowerCircuit = 0;
  bool operator==(const DeskBreadth&) const = default;
};
DeskBreadth deskBreadthOf(const std::vector<StockModel>& stocks);

// Whether the stock's symbol, company name or security name contains `needle` (made by
// deskSearchNeedle); an empty needle matches every stock.
bool deskStockMatches(const StockModel& stock, const std::string& needle);
// The query as it is compared: trimmed and lower-cased.
std::string deskSearchNeedle(const std::string& query);

// Live NEPSE's desktop table.
// The shared sort's column of a stock field; none for the fields that sort locally.
std::optional<SortColumn> deskPhoneColumn(DeskStockField field);

// The page's own sort state and the rules of a header tap.
struct DeskLiveNepseSort {
  std::optional<DeskStockField> extra;  // the local sort's column
  bool extraAscending = false;
  bool operator==(const DeskLiveNepseSort&) const = default;
  // The column shown as sorted.
  DeskStockField active(const LiveNepseSortState& shared) const;
  // A header tap on `field`: changes the local sort and returns the shared column to tap, if any.
  std::optional<SortColumn> tap(DeskStockField field, const LiveNepseSortState& shared);
};
// The local sort value of a stock (-1 for a missing trade count or 52-week position).
double deskLiveNepseExtraKey(DeskStockField field, const StockModel& stock);
// The rows after the local sort and the search.
std::vector<StockModel> deskLiveNepseRows(const std::vector<StockModel>& sorted,
                                          const DeskLiveNepseSort& sort, const std::string& query);

// The four lists of the desktop top list page.
enum class DeskTopList { gainers, losers, turnover, volume };
// The stock fields and priorities of a list's table, and the field it sorts by first.
std::vector<std::pair<DeskStockField, int>> deskTopListFields(DeskTopList list);
DeskStockField deskTopListMainField(DeskTopList list);
// The table's first sort: the main field (after the rank column), ascending only for losers.
std::optional<DeskSort> deskTopListInitialSort(DeskTopList list,
                                               const std::vector<DeskStockField>& fitted);
// Stocks of the list's kind per sector name, over the whole stock list (stocks without a sector
// name are not counted).
std::map<std::string, long long> deskTopListCounts(DeskTopList list,
                                                   const std::vector<StockModel>& stocks);
// "1 gainer", "12 gainers", "0 losers", "3 stocks".
std::string deskTopListCountTitle(DeskTopList list, std::size_t count);

// The 52-week table's optional columns for a table `width` wide, the scale of its fixed columns
// and whether the company names show under the symbols.
struct Desk52WeekColumns {
  bool fromHigh = false;
  bool fromLow = false;
  bool range = false;
  double scale = 1;
  bool showNames = false;
};
Desk52WeekColumns desk52WeekColumns(double width);
// The side pane's label of a view and the results title for `count` rows of it.
std::string desk52WeekLabel(Nepse52WeekTab tab);
std::string desk52WeekHeadline(Nepse52WeekTab tab, std::size_t count);

// The five groups of the desktop change summary, in the phone screen's tab order.
enum class DeskChangeGroup { advanced, declined, unchanged, upper, lower };
// The group of a tab index, clamped to 0..4.
DeskChangeGroup deskChangeGroupOf(int tab);
bool deskChangeGroupHas(DeskChangeGroup group, const StockModel& stock);
std::string deskChangeGroupLabel(DeskChangeGroup group);
// "3 stocks declined", "1 stock at upper circuit".
std::string deskChangeGroupHeadline(DeskChangeGroup group, std::size_t count);
std::vector<std::pair<DeskStockField, int>> deskChangeSummaryFields();
// The group's first sort over the fitted fields: by symbol up for unchanged, else Ch %, up for
// the falling groups and down for the rising ones.
DeskSort deskChangeGroupSort(DeskChangeGroup group, const std::vector<DeskStockField>& fitted);
// The group's top stock by that order (ties by symbol); none without rows.
std::optional<std::string> deskChangeGroupFirst(DeskChangeGroup group,
                                                const std::vector<StockModel>& rows);

}  // namespace veltaro
