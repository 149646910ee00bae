#pragma once

// What the desktop stock page decides without a display: its tabs and how the keyboard moves
// between them, the stock record it shows (the loaded record with the live row laid over it),
// the header's width bands, the two-sided share bar, and the arithmetic of the price chart (its
// range change, line colour and price axis) and of the overview's panels.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/features/stock/models/stock_model.h"
#include "app/features/stock/utils/stock_search.h"
#include "app/features/stock_detail/models/stock_chart_data.h"

namespace veltaro {

// The ten tabs of the page, in strip order.
enum class DeskStockTab {
  overview,
  technicals,
  depth,
  floorSheet,
  brokers,
  history,
  fundamentals,
  compare,
  dividends,
  news,
};
inline constexpr int kDeskStockTabCount = 10;

// "Overview", "Technicals", "Market depth", ...
std::string deskStockTabLabel(DeskStockTab tab);
DeskStockTab deskStockTabAt(int index);
// The tab `step` places away, kept inside the strip (no wrap-around).
DeskStockTab deskStockTabStep(DeskStockTab tab, int step);

// The display tones of the page's figures and the kinds of price level it marks.
enum class DeskTone { up, down, neutral, caution, info };
enum class DeskLevelKind { support, resistance, pivot, fib };

// What a key press means to the page: move to the previous or next tab, or nothing (the press is
// left to others).
struct DeskStockKey {
  bool press = true;    // a key-down event (not a release)
  bool repeat = false;  // the key was already down: the keyboard's auto-repeat
  bool left = false;    // Arrow Left
  bool right = false;
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool pageOnTop = true;     // the page's route is current (no other page, dialog or sheet)
  bool textFocused = false;  // the focus is in a text field
};
// -1, +1, or none when the press is not the page's.
std::optional<int> deskStockTabKeyStep(const DeskStockKey& key);

// The keys held down, by key value, so that a held key's auto-repeat presses (GTK sends them as
// presses with no release between) are told apart from the first one.
class DeskHeldKeys {
 public:
  // Whether the key was already down.
  bool press(unsigned key) { return !held_.insert(key).second; }
  void release(unsigned key) { held_.erase(key); }
  // The window lost the keyboard: releases may never come.
  void clear() { held_.clear(); }

 private:
  std::set<unsigned> held_;
};

// Whether a stock may be traded: its status is empty, "Yes" or "Active", in any case.
bool deskStockTradable(const StockModel& stock);

// The header's arrangement for the width inside its padding.
struct DeskHeaderLayout {
  bool wide = false;     // two rows: identity with labelled actions, then price and stats
  bool compact = false;  // alert and portfolio as icon buttons
  bool narrow = false;   // the watchlist as an icon button, "Chart" for the chart button
  bool operator==(const DeskHeaderLayout&) const = default;
};
DeskHeaderLayout deskHeaderLayout(double width);

// The left part of a two-sided share bar in thousandths: 500 when there is nothing to share,
// else the left share rounded and kept between 1 and 999.
int deskSplitShare(double left, double right);

// The change of the chart's range in per cent: the stock's day change on 1D, else from the
// first to the last price (0 when the first is not above 0).
double deskChartRangeChange(StockChartTimeframe timeframe, const StockModel& stock, double first,
                            double last);
// The price a range's change starts from: the first point stamped no earlier than the range's
// span (7, 31, 186 or 366 days for 1W, 1M, 6M, 1Y) before the last point, so a reply that
// reaches further back than the range still measures the range itself. Without a stamp for
// every point (and on 1D) the first point. Needs at least one point.
double deskChartRangeStart(StockChartTimeframe timeframe, const std::vector<ChartPoint>& points,
                           const std::vector<std::int64_t>& stamps);
// The line's tone: on 1D by the stock's day change, else by the last price against the first.
DeskTone deskChartLineTone(StockChartTimeframe timeframe, const StockModel& stock, double first,
                           double last);

// The price axis of the line chart: round steps around [lo, hi] with a little room at both ends.
struct DeskPriceAxis {
  double min = 0;
  double max = 0;
  double step = 1;
};
DeskPriceAxis deskNiceAxis(double lo, double hi);
// A grid-line label: whole steps print whole numbers (grouped below 10,000), finer ones 1 or 2
// decimals.
std::string deskAxisLabel(double value, double step);
// A chart label as a date label under the axis ("9:45" on 1D, "Jan '25" on 1Y, else "Jan 15")
// and as the hover readout's date ("9:45 AM", else the day); unreadable labels stay as they are.
std::string deskAxisDate(const std::string& label, StockChartTimeframe timeframe);
std::string deskReadoutDate(const std::string& label, StockChartTimeframe timeframe);
// The point under x for a plot from `left` to `right` holding `count` points.
std::optional<int> deskChartIndexAt(double left, double right, int count, double x);

// "Rs 150 Cr" from 100 crore up, else the compact rupee amount.
std::string deskBigRupees(double amount);

// The subtitle of "Today's trading" while the market is open: the stock's data day when the
// market summary's as-of stamp is of another day; none otherwise.
std::optional<std::string> deskStaleTradingDay(const std::optional<std::string>& businessDate,
                                               bool marketOpen, const std::string& asOf);

// How many columns a key-value grid of `items` uses at `width`, and its rows.
struct DeskGridShape {
  int columns = 1;
  int rows = 0;
  bool operator==(const DeskGridShape&) const = default;
};
DeskGridShape deskKeyValueGridShape(int items, int columns, double width, double minColumnWidth);

// The order book's buy/sell ratio with two decimals ("-" when fewer than 1 share is offered),
// and the buyers' share in per cent (50 with no quantity on either side).
std::string deskDepthRatio(double buyQty, double sellQty);
double deskBuyerShare(double buyQty, double sellQty);

// The fundamentals grid's cells: two decimals ("-" for none); rupees in thousands, grouped by
// three with at most two decimals; the report type as "Annual" or "Quarterly" when it says so.
std::string deskRatio(std::optional<double> value);
std::string deskThousands(std::optional<double> value);
std::string deskReportType(const std::optional<std::string>& type);
// The change of a report's value against the next older one in per cent; none when either is
// unknown or the older one is 0.
std::optional<double> deskReportChange(std::optional<double> value, std::optional<double> older);

// A backend date or date-time as "Dec 15" (with the year outside the current one); "-" for none
// or blank; text that is no date comes back trimmed.
std::string deskIsoDate(const std::optional<std::string>& text);

// The top buyers' share of what the top buyers bought and the top sellers sold, in whole per
// cent (50 when neither traded).
int deskBuyBalance(double bought, double sold);

// The overview's arrangement for the width inside its padding.
struct DeskOverviewLayout {
  bool twoColumns = false;
  double side = 0;              // the side column's width (two columns)
  bool pairSideBySide = false;  // the news/dividends pair (two columns), every pair (one column)
  // The company panel is 640 px wide or more: its facts and ownership stand side by side.
  bool companySideBySide = false;
  bool operator==(const DeskOverviewLayout&) const = default;
};
DeskOverviewLayout deskOverviewLayout(double width);
// The chart panel's height in a tab `available` high.
double deskOverviewChartHeight(double available);

// The header's 52-week range bar in a stats row `rowWidth` wide: 0.22 of it, kept between 150
// and 230 px.
int deskYearRangeWidth(double rowWidth);

}  // namespace veltaro
