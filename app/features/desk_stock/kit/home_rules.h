#pragma once

// What the desktop home dashboard decides without a display: the grid's width bands and cell
// widths, how many table rows fit a panel, the header's freshness label, breadth and circuit
// counts, the sector bars, the watchlist rows, the portfolio texts and the heatmap's layout.

#include <optional>
#include <string>
#include <vector>

#include "app/features/market/models/market_summary.h"
#include "app/features/market_views/kit/live_market_rules.h"
#include "app/features/stock/models/market_index_model.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/stock/utils/market_heatmap.h"

namespace veltaro {

struct WatchlistItem;

// The panels of the home grid.
enum class HomePanelKind {
  indexChart,
  marketPulse,
  portfolio,
  gainers,
  losers,
  watchlist,
  mostActive,
  sectors,
  heatmap,
  supplyDemand,
  news,
};

// One cell: the panel, the columns it covers and the number it is made with (rows, stocks,
// holdings or articles); `columns` is the news grid's column count.
struct HomeCellSpec {
  HomePanelKind kind;
  int span = 1;
  int limit = 0;
  int columns = 0;
  bool operator==(const HomeCellSpec&) const = default;
};

struct HomeRowSpec {
  double height = 0;
  std::vector<HomeCellSpec> cells;
};

inline constexpr double kHomeGutter = 16;
inline constexpr int kHomeColumns = 12;

// The band of a content width: 1 at 1600 and wider, 2 from 1100, else 3.
int homeGridBand(double contentWidth);
// The rows of the band `contentWidth` falls in.
std::vector<HomeRowSpec> homeGridRows(double contentWidth);
// The cell widths of one row of `width`: a column is (width - 11 gutters) / 12; every cell but
// the last covers its columns and the gutters between them; the last takes what is left.
std::vector<double> homeRowCellWidths(double width, const std::vector<int>& spans);

// Table rows (38 high, under a 33-high header) that fit a body `height` high, at most `max`;
// an unbounded or unreadable height fits `max`.
int homeFitRows(int max, double height);

// The header pill's label and whether the market counts as open.
struct HomeFreshness {
  std::optional<std::string> label;
  bool isOpen = false;
  bool operator==(const HomeFreshness&) const = default;
};
HomeFreshness homeMarketFreshness(const std::optional<MarketSummary>& summary,
                                  const std::optional<MarketIndexModel>& nepse);

// atUpperCircuit and atLowerCircuit are in live_market_rules.h.

// Advancing, declining and unchanged stocks and the circuit counts (-1: not known).
struct HomeBreadth {
  int advanced = 0;
  int declined = 0;
  int unchanged = 0;
  int upperCircuit = -1;
  int lowerCircuit = -1;
  int total() const { return advanced + declined + unchanged; }
  bool operator==(const HomeBreadth&) const = default;
};
// From the stock list when there is one, else the summary's counts (circuits not known), else
// none.
std::optional<HomeBreadth> homeBreadth(const std::vector<StockModel>* stocks,
                                       const std::optional<MarketSummary>& summary);
// How many index lines fit the height left at the bottom of the pulse panel: 0 to 4.
int homeIndexLineCount(double available);

// The share of a sector's half bar: |change| over the day's largest move, 0..1.
double homeSectorShare(double perChange, double maxMove);
// Order rows (32 high) that fit the height under a supply or demand side's headings.
int homeOrderRows(double height);

// One row of the home watchlist, from the live stock when it has a price, else the item.
struct HomeWatchRow {
  std::string symbol;
  std::string name;
  std::optional<double> ltp;
  std::optional<double> changePercent;
  std::optional<double> high;
  std::optional<double> low;
  bool operator==(const HomeWatchRow&) const = default;
};
HomeWatchRow homeWatchRow(const WatchlistItem& item, const StockModel* stock);

// "Rs 1,25,000".
std::string homeRupees(double value);
// "+Rs 1,200", "-Rs 350", "Rs 0".
std::string homeSignedRupees(double value);
// The portfolio panel's eyebrow for a portfolio name ("Growth", "Ram's", "James'"; none for
// "Portfolio").
std::optional<std::string> homePortfolioEyebrow(const std::string& name);
// "1 share", "2.50 shares", "1,000 shares".
std::string homeUnitsText(double units);
// The day's change in per cent of the value before it; 0 when that value is not above 0.
double homeDayPercent(double value, double dayChange);

// The index chooser of the home chart.
struct HomeIndexChartPanel {
  // The index's key, else its name upper-cased without blanks.
  static std::string keyFor(const MarketIndexModel& index);
  // NEPSE first, then the main indices, then the sectors, each group by name.
  static std::vector<MarketIndexModel> sortedIndices(std::vector<MarketIndexModel> list);
};

// The home heatmap's layout: sector blocks inset by 2 (dropped when empty), a 16-high label strip
// on blocks higher than 41.6 and wider than 60, tiles inset by 0.75.
HeatmapLayout homeHeatmapLayout(const std::vector<HeatmapGroup>& groups, const HeatRect& area);
// The index of the first tile holding the point, or none.
std::optional<std::size_t> homeHeatmapTileAt(const HeatmapLayout& layout, double x, double y);
// The short sector name of a heatmap label ("Dev. banks" -> "Dev banks").
std::string homeHeatmapSectorName(const std::string& label);
// How the home heatmap sizes a tile's text: the symbol at sqrt(area) / 5.2 within 9..15, none
// below 8; the change line (DeskFormat.percent) at 0.78 of it and at least 8, shown only when it
// fits as it is.
HeatmapTextRule homeHeatmapTextRule();
// Where the hovered tile's tooltip (170 by an assumed 64 px) stands in a map `width` by `height`:
// 14 px right of and below the pointer, flipped to the left or above when it would pass the
// map's edge, then kept inside the map.
struct HomeHeatmapTipOrigin {
  double x = 0, y = 0;
  bool operator==(const HomeHeatmapTipOrigin&) const = default;
};
HomeHeatmapTipOrigin homeHeatmapTooltipOrigin(double pointerX, double pointerY, double width,
                                              double height);

}  // namespace veltaro
