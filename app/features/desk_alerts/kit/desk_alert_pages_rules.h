#pragma once

// What the desktop stock alerts, target alerts and journal pages work out without a display: the
// rows of each table with their statuses and distances, the side pane's counts, the filters and
// titles, the level chips that fit a cell, the journal's columns for a width and its totals.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/features/alert_views/kit/desk_alert_rules.h"
#include "app/features/desk_alerts/kit/journal_figures.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/stock/models/market_index_model.h"
#include "app/features/target_alerts/models/target_alert.h"

namespace veltaro {

// ---- the freshness pill ----

struct DeskAlertsFreshness {
  bool live = false;
  std::optional<std::string> text;
  bool operator==(const DeskAlertsFreshness&) const = default;
};
// None before any summary; else live when the market is open, with the text of the NEPSE
// index's stamp (or the summary's as-of text) cut to the time (live) or the day.
std::optional<DeskAlertsFreshness> deskAlertsFreshness(
    const std::optional<MarketSummary>& summary, const std::optional<MarketIndexModel>& nepse);

// ---- shared by the tables ----

// "3 of 12 alerts" while rows are hidden, else "12 alerts" / "1 alert".
std::string deskShownTitle(std::size_t shown, std::size_t total, const std::string& noun);
// Whether `symbol` or `name` holds the trimmed, lower-cased `query` (an empty query holds).
bool deskQueryMatches(const std::string& query, const std::vector<std::string>& fields);

// The stocks of a list by upper-cased symbol (the first of each), for one lookup per row. The
// list must outlive it.
class DeskStockIndex {
 public:
  explicit DeskStockIndex(const std::vector<StockModel>* stocks);
  std::optional<StockModel> find(const std::string& symbol) const;

 private:
  static std::string upper(std::string s);
  std::unordered_map<std::string, const StockModel*> bySymbol_;
};

// ---- stock alerts ----

struct StockAlertRow {
  WatchlistItem item;
  std::optional<StockModel> stock;
  bool enabled = true;
  bool operator==(const StockAlertRow&) const = default;

  std::string key() const { return item.key(); }
  std::string name() const;
  std::optional<double> ltp() const;
  std::optional<double> changePercent() const;
  DeskAlertStatus status() const;
  // How far an active alert is from firing: a price distance in percent (-1 once reached), the
  // change still to move, the share of the volume still missing; none when it cannot be told.
  std::optional<double> toGo() const;
  // Triggered first (-2), then by `toGo`; none for off rows.
  std::optional<double> distanceSortKey() const;
};

// The provider's items in order, then the alerts switched off here that the list no longer
// holds, in the order they were switched off. A pending toggle sets a row's switch.
std::vector<StockAlertRow> stockAlertRows(const std::vector<WatchlistItem>& items,
                                          const std::vector<WatchlistItem>& switchedOff,
                                          const std::map<std::string, bool>& pending,
                                          const std::vector<StockModel>* stocks);
template <typename Row>
std::map<DeskAlertStatus, int> deskAlertCounts(const std::vector<Row>& rows) {
  std::map<DeskAlertStatus, int> counts{{DeskAlertStatus::all, static_cast<int>(rows.size())},
                                        {DeskAlertStatus::active, 0},
                                        {DeskAlertStatus::triggered, 0},
                                        {DeskAlertStatus::off, 0}};
  for (const Row& r : rows) ++counts[r.status()];
  return counts;
}
bool stockAlertShown(const StockAlertRow& row, DeskAlertStatus filter, const std::string& query);
// "-" without a distance, "Reached" at 0 or below, else the percent (1 decimal below 10).
std::string stockAlertCloseness(std::optional<double> toGo);
// The condition cell's label part ("Price above", ..., "No alert").
const char* stockAlertConditionLabel(AlertType type);
// The condition cell's value: a price, a percent (2 decimals with a fraction), a compact volume.
std::string stockAlertConditionValue(AlertType type, std::optional<double> value);
// "2:15 PM" on today's date (Nepal time), else "Dec 12"; none without a time.
std::optional<std::string> stockAlertWhen(const std::optional<DateTime>& at,
                                          std::chrono::system_clock::time_point now);

// ---- target alerts ----

struct TargetAlertRow {
  TargetAlert alert;
  std::optional<StockModel> stock;
  bool enabled = true;
  bool operator==(const TargetAlertRow&) const = default;

  std::string name() const;
  std::optional<double> ltp() const;
  // The first untriggered level in the alert's order of levels.
  std::optional<PriceLevel> next() const;
  DeskAlertStatus status() const;
  DeskDistance distance() const;
  // 1000 for a fully triggered alert, none when off, -1 once reached, else the percent.
  std::optional<double> distanceSortKey() const;
};
std::vector<TargetAlertRow> targetAlertRows(const std::vector<TargetAlert>& alerts,
                                            const std::map<std::string, bool>& pending,
                                            const std::vector<StockModel>* stocks);
bool targetAlertShown(const TargetAlertRow& row, DeskAlertStatus filter, const std::string& query);
// A level chip's text: two decimals, Indian grouping; "-" for a price that is not a number.
std::string targetLevelChipText(double price);
// How many chips fit a cell `cellWidth` wide, given each chip's text width and whether its level
// is triggered: 16 of padding, 15 more for a check, 5 between, 35 kept while more follow. The
// first chip always shows.
std::size_t targetLevelChipsFit(const std::vector<double>& textWidths,
                                const std::vector<bool>& triggered, double cellWidth);
// "Remove the stop loss alert for ABC?"
std::string targetAlertDeleteMessage(TargetAlertType type, const std::string& symbol);

// ---- the target-alert dialog ----

// The level boxes checked in order: the error of each bad row, else the form's error, else the
// prices to save.
struct TargetLevelCheck {
  std::map<int, std::string> rowErrors;
  std::optional<std::string> formError;
  bool stockMissing = false;
  std::vector<double> prices;
  bool ok() const { return rowErrors.empty() && !formError; }
};
TargetLevelCheck targetLevelCheck(const std::vector<std::string>& texts, bool needsStock,
                                  bool hasStock);
// The status beside a level box: "+4.2% from LTP", "Below LTP" (warning), "Hit"; empty when there
// is nothing to say.
struct TargetLevelStatus {
  std::string text;
  bool warning = false;
  bool hit = false;
  bool refused = false;  // the text is refused as a price: `text` says why
  bool operator==(const TargetLevelStatus&) const = default;
};
TargetLevelStatus targetLevelStatus(const std::string& text, bool isTarget,
                                    std::optional<double> ltp,
                                    const std::vector<PriceLevel>& storedLevels);

// ---- trading journal ----

std::vector<JournalFigures> journalVisible(const std::vector<JournalFigures>& all,
                                           std::optional<JournalStatus> filter,
                                           const std::string& query);
enum class JournalColumn { status, shares, capital, wacc, ltp, profit, target, stopLoss, ratio };
// The optional columns a table `width` wide shows, in display order, fitted by priority.
std::vector<JournalColumn> journalColumns(double width);

struct JournalTotals {
  double capital = 0;
  int active = 0;
  std::optional<double> pnl;         // none without an active plan that shows profit
  std::optional<double> pnlPercent;  // with pnl
  std::optional<double> meanRatio;
  int alertsOn = 0;
  int pending = 0;
  bool operator==(const JournalTotals&) const = default;
};
JournalTotals journalTotals(const std::vector<JournalFigures>& all);

// Whether a tap on `id` at `now` follows one on the same plan less than 350 ms before.
bool deskIsDoubleTap(const std::optional<std::string>& lastId,
                     std::optional<std::chrono::steady_clock::time_point> lastAt,
                     const std::string& id, std::chrono::steady_clock::time_point now);

}  // namespace veltaro
