#pragma once

// The market heatmap's data: sector groups of stock tiles sized by turnover and coloured by
// change, the breadth over the tiles, and the squarified treemap layout. Pure functions.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/utils/ordered_view.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

struct HeatmapTile {
  std::string symbol;
  double percent = 0;   // the day's change per cent
  double turnover = 0;  // rupees traded today
  std::string sector;   // the sector's display label
  bool operator==(const HeatmapTile&) const = default;
};

struct HeatmapGroup {
  std::string label;
  std::vector<HeatmapTile> tiles;  // largest turnover first

  // The sum of the tiles' turnover.
  double turnover() const;
  // The turnover-weighted mean change; 0 without turnover.
  double percent() const;
  bool operator==(const HeatmapGroup&) const = default;
};

struct HeatmapBreadth {
  int advancing = 0;
  int declining = 0;
  int unchanged = 0;
  double turnover = 0;
  bool operator==(const HeatmapBreadth&) const = default;

  // Counts every tile by its change rounded to two decimals, as the colours do.
  static HeatmapBreadth of(const std::vector<HeatmapGroup>& groups);
};

struct MarketHeatmap {
  // Ordinary traded shares (turnover and price above 0), largest turnover first, cut to `limit`,
  // grouped by sector label; groups by turnover, largest first (ties keep first appearance).
  static std::vector<HeatmapGroup> build(const std::vector<StockModel>& stocks,
                                         std::optional<int> limit = std::nullopt);
  // The same groups from a list already ranked by turnover, largest first, ties in list order
  // (as `sortByTurnoverDesc` ranks it): only the stocks up to the cut are looked at.
  static std::vector<HeatmapGroup> fromRanked(const std::vector<StockModel>& ranked,
                                              std::optional<int> limit = std::nullopt);
  static std::vector<HeatmapGroup> fromRanked(const OrderedView<StockModel>& ranked,
                                              std::optional<int> limit = std::nullopt);
  // False for mutual funds, promoter shares, debentures, bonds, schemes and other non-equity
  // lines (judged by the company name, else the security name).
  static bool isOrdinaryShare(const StockModel& stock);
  // The display label of a sector name: the fixed table, else the trimmed name, else "Others".
  static std::string sectorLabel(const std::string& sectorName);
};

struct HeatmapColors {
  static constexpr std::uint32_t kNeutral = 0xFF4B5563;
  static constexpr std::uint32_t kGain = 0xFF15A34A;
  static constexpr std::uint32_t kLoss = 0xFFDC2626;

  // Grey at 0.00 %, else blended from grey toward green or red by 0.3 + 0.7 * min(|p| / 3, 1).
  static std::uint32_t forPercent(double percent);
  // The blend fraction used by forPercent (0 for the neutral colour).
  static double blendFraction(double percent);
};

// A change per cent rounded to two decimals, halves away from zero.
double roundPercent2(double percent);

// The texts the heatmap paints: "+1.23%", "-0.50%", "0.00%" (rounded as the colours are).
std::string heatmapPercentText(double percent);

// What fits on one tile of `width` x `height`: the symbol (white, bold) at a size from its area,
// and under it the change (0.78 of that size) when there is room. `measure(text, size, bold)`
// gives a text's width and height at a size.
struct HeatmapTextSize {
  double width = 0;
  double height = 0;
};
using HeatmapTextMeasure =
    std::function<HeatmapTextSize(const std::string& text, double size, bool bold)>;
struct HeatmapTileText {
  bool showSymbol = false;
  double symbolSize = 0;
  bool showChange = false;
  double changeSize = 0;
};
// How a tile's text is sized: the symbol at sqrt(area) / `divisor` within `minSize`..`maxSize`,
// shrunk to the tile's width less 6 and dropped below `floor`; the change line at 0.78 of it.
// The phone heatmap's rule by default; `changeAtLeastFloor` (the desktop home's) keeps the change
// line at `floor` or more and never shrinks it to fit: it shows only when it fits as it is.
struct HeatmapTextRule {
  double divisor = 5.5;
  double minSize = 8.5;
  double maxSize = 15;
  double floor = 7.5;
  bool changeAtLeastFloor = false;
  // The change line as drawn (heatmapPercentText when unset).
  std::function<std::string(double)> changeText;
};
HeatmapTileText heatmapTileText(const HeatmapTile& tile, double width, double height,
                                const HeatmapTextMeasure& measure,
                                const HeatmapTextRule& rule = {});

struct HeatRect {
  double left = 0, top = 0, right = 0, bottom = 0;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
  bool isEmpty() const { return !(left < right) || !(top < bottom); }
  bool contains(double x, double y) const {
    return left <= x && x < right && top <= y && y < bottom;
  }
  HeatRect deflate(double by) const { return {left + by, top + by, right - by, bottom - by}; }
  bool operator==(const HeatRect&) const = default;
};

// The squarified treemap of `values` (taken in the order given) in `rect`: entry i belongs to
// value i; values not above 0 get the empty rectangle.
std::vector<HeatRect> squarify(const std::vector<double>& values, const HeatRect& rect);
// `squarify` with every edge inside `rect` on a whole pixel: the cells still tile `rect`, and a
// small change of the values moves only the cells whose edges cross a pixel.
std::vector<HeatRect> squarifyOnPixels(const std::vector<double>& values, const HeatRect& rect);

// The insets and caption band of one heatmap's look.
struct HeatmapSpacing {
  double blockInset = 1.5;    // each sector block, on every side (dropped when empty)
  double bandHeight = 15;     // the caption band at the top of a block
  double bandMinHeight = 45;  // the band shows on blocks higher than this (after the inset)
  double bandMinWidth = 56;   // ... and wider than this
  double tileInset = 0.5;     // each tile, on every side
  bool wholePixels = false;   // blocks and tiles cut on whole pixels (`squarifyOnPixels`)
};

// The laid-out heatmap for one size: sector blocks with an optional caption band, and tiles.
struct HeatmapLayout {
  struct Group {
    HeatRect label;  // the caption band, empty when there is none
    std::string name;
    double percent = 0;
    HeatRect rect;
    double turnover = 0;
  };
  struct Tile {
    HeatRect rect;
    HeatmapTile tile;
  };
  std::vector<Group> groups;
  std::vector<Tile> tiles;

  // Two levels of `squarify`: sector blocks by the groups' turnover, then tiles by the tiles'
  // turnover inside each block (under its band).
  static HeatmapLayout of(const std::vector<HeatmapGroup>& groups, const HeatRect& rect,
                          const HeatmapSpacing& spacing = HeatmapSpacing());
  // The symbol of the tile under the point, or none.
  std::optional<std::string> symbolAt(double x, double y) const;
  // The index of the first tile, or of the first group with a caption band, holding the point.
  std::optional<std::size_t> tileAt(double x, double y) const;
  std::optional<std::size_t> bandAt(double x, double y) const;
};

}  // namespace veltaro
