#pragma once

// What the desk market heatmap decides without a display: the treemap's two-level layout, which
// texts fit a tile and a sector's label strip, where the hover card goes, and the heatmap page's
// scopes, sector filter, shown stock and title.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/features/stock/utils/market_heatmap.h"

namespace veltaro {

// Sector blocks inset by 4 (dropped when empty), a 22-high label strip on blocks higher than
// 52.8 and wider than 64, tiles inset by 1.5. Blocks and tiles are cut on whole pixels, so a
// push that moves the values a little leaves most tiles where they were. Groups are named by
// their label.
HeatmapLayout deskTreemapLayout(const std::vector<HeatmapGroup>& groups, const HeatRect& area);

// A one-line text's size at a font size and weight.
struct DeskTextExtent {
  double width = 0;
  double height = 0;
};
using DeskTextMeasure =
    std::function<DeskTextExtent(const std::string& text, double size, int weight)>;

// The lines one tile shows: the symbol (weight 700), the change (600) and the turnover (500).
struct DeskTreemapTileText {
  bool symbol = false;
  double symbolSize = 0;
  bool change = false;
  double changeSize = 0;
  bool turnover = false;
  double turnoverSize = 0;
};
DeskTreemapTileText deskTreemapTileText(const HeatmapTile& tile, double width, double height,
                                        const DeskTextMeasure& measure);
// The tile's turnover line ("1.2 Cr").
std::string deskTreemapTurnoverText(double turnover);

// Whether two tiles of a stock paint alike (the same colour, change and turnover texts), and
// two label strips (the same rounded change and turnover text).
bool deskTreemapSameLook(const HeatmapTile& a, const HeatmapTile& b);
bool deskTreemapSameStrip(const HeatmapLayout::Group& a, const HeatmapLayout::Group& b);

// A label strip's texts: the change shows when label, gap and change fit the span or the span
// is at least 150 wide; the turnover when all three fit with their gaps; the label takes what
// is left (never below 0).
struct DeskTreemapStrip {
  bool change = false;
  bool turnover = false;
  double labelWidth = 0;
};
DeskTreemapStrip deskTreemapStrip(double span, double labelWidth, double changeWidth,
                                  double turnoverWidth);

// The hover card's top-left corner (220 by 104) for a pointer in a treemap of `width` by
// `height`: below right of the pointer, flipped to the left or above at the edges, kept inside.
struct DeskPoint {
  double x = 0;
  double y = 0;
  bool operator==(const DeskPoint&) const = default;
};
DeskPoint deskTreemapTooltipAt(DeskPoint pointer, double width, double height);

// The heatmap page's scopes: All, Top 10, Top 20, Top 50, Top 100 by turnover.
enum class DeskHeatmapScope { all, top10, top20, top50, top100 };
std::optional<int> deskHeatmapLimit(DeskHeatmapScope scope);
std::string deskHeatmapScopeLabel(DeskHeatmapScope scope);

// What the page shows of its groups: the sector filter when some group has that label, the
// groups of that sector (or all), and the stock the treemap rings and the inspector shows.
struct DeskHeatmapView {
  std::optional<std::string> sector;  // the effective sector
  std::vector<HeatmapGroup> groups;   // the shown groups
  std::size_t tileCount = 0;          // tiles of the shown groups
  std::optional<std::string> shown;   // the shown symbol
};
// `wide`: the inspector shows, so without a selection the first tile is shown.
DeskHeatmapView deskHeatmapView(const std::vector<HeatmapGroup>& groups,
                                const std::optional<std::string>& sector,
                                const std::optional<std::string>& selected, bool wide);
// The effective sector alone (as `deskHeatmapView` gives it).
std::optional<std::string> deskHeatmapSector(const std::vector<HeatmapGroup>& groups,
                                             const std::optional<std::string>& sector);
// The breadth of the shown groups (the sector's, or all), none when no group shows.
std::optional<HeatmapBreadth> deskHeatmapBreadth(const std::vector<HeatmapGroup>& groups,
                                                 const std::optional<std::string>& sector);
// "1 stock", "0 stocks", "48 stocks".
std::string deskStocksTitle(std::size_t count);

}  // namespace veltaro
