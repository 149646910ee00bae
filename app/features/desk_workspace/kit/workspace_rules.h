#pragma once

// What the desktop workspace decides without a display: the split trees of the layouts and
// their saved-size keys, divider drags, popover placement, layout glyphs, the page catalogue and
// page names, the pick lists' keys and the chart pane's header, body and live-tick rules.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/features/desk_workspace/models/workspace_models.h"
#include "app/features/stock/models/market_index_model.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/stock/utils/stock_search.h"
#include "app/features/tool_catalogue/models/service_item.h"

namespace veltaro {

// ----- Split trees -----

enum class WsAxis { horizontal, vertical };

struct WsSplit {
  std::optional<int> pane;  // a leaf: the pane's position among the visible panes
  WsAxis axis = WsAxis::horizontal;
  std::vector<WsSplit> children;
  std::vector<double> weights;  // empty: equal sizes
  bool isLeaf() const { return pane.has_value(); }
  // The weights (or 1 each) divided by their sum.
  std::vector<double> defaultRatios() const;
};

// The layout's full tree, or its two-column form (cols3 and grid6 only; the full tree for the
// others).
const WsSplit& wsSplitFor(WsLayout layout, bool twoColumn = false);
// The least page width that shows three columns side by side: a 1280 px window with the rail
// open has about 1040 (each pane a third of it; a page wider than its pane scrolls in it).
inline constexpr double kWsThreeColumnWidth = 960;
// Whether the page shows the two-column form: narrower than 960 with more than two columns.
bool wsUsesTwoColumn(WsLayout layout, double width);
// The layout's name, with "-2col" for the two-column form.
std::string wsRatioPrefix(WsLayout layout, bool twoColumn);
// Every inner node's key ("prefix/r", "prefix/r.1", ...) with its number of children.
std::vector<std::pair<std::string, int>> wsRatioKeys(const WsSplit& root,
                                                     const std::string& prefix);
// The sizes of a node: the saved entry when it has one value per child, else the defaults.
std::vector<double> wsNodeRatios(const WsSplit& node, const std::string& key,
                                 const WsRatios& ratios);

inline constexpr double kWsSplitGap = 6;
// Where each child of a box lies along its axis: start and size, with 6-pixel gaps.
struct WsSpan {
  double start = 0;
  double size = 0;
};
std::vector<WsSpan> wsSplitSpans(const std::vector<double>& ratios, double extent);
// The sizes after divider `i` moved by `delta` pixels: the two neighbours change, each keeping
// 150 pixels (at most 45 % of the box). Unchanged when `available` is not above 0 or the
// neighbours cannot both keep their minimum.
std::vector<double> wsDragRatios(std::vector<double> ratios, int i, double delta, double available);

// ----- Popover placement -----

struct WsRect {
  double x = 0, y = 0, width = 0, height = 0;
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool operator==(const WsRect&) const = default;
};

struct WsPopoverPlace {
  double left = 0;
  double width = 0;
  bool below = true;
  double maxHeight = 0;
  // Below: the top edge; above: the distance of the bottom edge from the overlay's bottom.
  double top = 0;
  double bottomOffset = 0;
};
// `anchor` in overlay coordinates; `at` (inside the anchor) opens at a point.
struct WsPoint {
  double x = 0, y = 0;
};
WsPopoverPlace wsPlacePopover(const WsRect& anchor, std::optional<WsPoint> at, double overlayWidth,
                              double overlayHeight, double width, double maxHeight,
                              bool alignRight);

// The cells of a layout's glyph in a box of `width` by `height` (full tree, default sizes).
std::vector<WsRect> wsGlyphCells(WsLayout layout, double width, double height, double gap);

// ----- Page catalogue -----

struct WsCatalogSection {
  std::string title;
  std::vector<ServiceItem> items;
};
std::vector<WsCatalogSection> wsCatalog();
std::vector<ServiceItem> wsQuickPicks();

enum class WsPageIcon {
  page,
  chart,
  watchlist,
  portfolio,
  liveMarket,
  heatmap,
  indices,
  news,
  alert,
  journal,
  notes,
  tools,
  floorSheet,
  topTraders,
  notifications
};
struct WsPageInfo {
  WsPageIcon icon = WsPageIcon::page;
  std::optional<ServiceItem> service;
  std::string title;
};
WsPageInfo wsDescribe(const std::string& location, const std::optional<std::string>& hint = {});
// The last path segment in words: "/ipo-result" -> "IPO Result".
std::string wsPrettify(const std::string& path);
// Records the catalogue entry a path was first opened from (for the rest of the run).
void wsRememberService(const std::string& path, const ServiceItem& item);
// The path of a location (the location itself when it has no query).
std::string wsPathOf(const std::string& location);

// ----- Page pane -----

inline constexpr const char* kWsPaneStart = "/workspace-pane";
// Start page tile columns: (width - 32 + 8) / 112, 2 to 4.
int wsStartColumns(double width);
// The page's size in a pane: at least 460 (560 on the market heatmap) by 340; the start page
// fills the pane exactly.
struct WsSize {
  double width = 0, height = 0;
};
WsSize wsPanePageSize(const std::string& location, bool onStart, double width, double height);

// ----- Pick lists -----

struct WsPickEntry {
  std::optional<int> item;  // the item's position in the caller's list; none for a header
  std::string header;
};
// The page picker's rows for a typed query (trimmed and lower-cased here): "Chart" first when
// offered and "chart" contains the query, then each catalogue section's matching entries under
// its title; sections without a match are left out.
struct WsPageRow {
  bool chart = false;
  std::optional<ServiceItem> item;
  std::string header;  // a header row when neither chart nor item
  bool pickable() const { return chart || item.has_value(); }
};
std::vector<WsPageRow> wsPageSearch(const std::vector<WsCatalogSection>& catalog,
                                    const std::string& query, bool withChart);

// The highlight after Down (+1) or Up (-1) among `items` items: clamped, no wrap.
int wsMoveHighlight(int selected, int step, int items);
// The scroll offset that keeps item `selected` visible (headers 28 high, items 32).
double wsRevealOffset(const std::vector<WsPickEntry>& entries, int selected, double offset,
                      double viewport);

// ----- Chart pane -----

struct WsSymbolChoice {
  std::string symbol;
  std::string name;
  double change = 0;
  bool isIndex = false;
};
struct WsSymbolRow {
  std::optional<WsSymbolChoice> choice;
  std::string header;
};
// The picker's rows for a typed query: indices and sectors for an empty one; otherwise the
// matching stocks (at most 40), then at most 8 matching indices.
std::vector<WsSymbolRow> wsSymbolSearch(const std::vector<MarketIndexModel>& indices,
                                        const std::vector<StockModel>& stocks,
                                        const std::string& query);
// The entry of the joined index lists whose key equals `symbol`; "NEPSE" also finds the NEPSE
// index under a key of its name.
std::optional<MarketIndexModel> wsIndexFor(const std::vector<MarketIndexModel>& indices,
                                           const std::vector<MarketIndexModel>& sectors,
                                           const std::string& symbol);
std::string wsIndexName(const MarketIndexModel& index);

struct WsChartHeader {
  bool price = false;    // from 340
  bool pill = false;     // from 420, with a known price and change
  bool compact = false;  // timeframe drop-down below 600
  bool operator==(const WsChartHeader&) const = default;
};
WsChartHeader wsChartHeader(double width, bool priceKnown, bool changeKnown);
// The candle body: zoom controls from 240 high, the chart 38 less then, clamped to 60..4000;
// the last 90 bars from 520 wide, else 50.
struct WsCandleBody {
  bool controls = false;
  double chartHeight = 0;
  int initialBars = 50;
  bool operator==(const WsCandleBody&) const = default;
};
WsCandleBody wsCandleBody(double width, double height);
// The least height of a chart pane's candles.
inline constexpr double kWsChartMinHeight = 60;
// The line colour's sign: the last close against the previous close (1D with one known) or the
// first close.
int wsLineTrend(ChartTimeframe timeframe, std::optional<double> previousClose, double firstClose,
                double lastClose);

// Live ticks at most once per 900 ms; closer ones are dropped.
class WsTickGate {
 public:
  static constexpr std::chrono::milliseconds kSpacing{900};
  using TimePoint = std::chrono::steady_clock::time_point;
  bool accept(TimePoint now);

 private:
  std::optional<TimePoint> last_;
};

}  // namespace veltaro
