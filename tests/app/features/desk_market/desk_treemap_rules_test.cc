// The desk treemap's layout, what its tiles and label strips show, where its hover card goes,
// and the market heatmap page's scope, sector filter, shown stock and title.
#include "app/features/desk_market/kit/desk_treemap_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace veltaro {
namespace {

HeatmapGroup group(const std::string& label, std::vector<std::pair<std::string, double>> tiles,
                   double percent = 1) {
  HeatmapGroup g{label, {}};
  for (const auto& [symbol, turnover] : tiles)
    g.tiles.push_back({symbol, percent, turnover, label});
  return g;
}

TEST(DeskTreemapLayout, LabelStripFromJustAbove52Point8By64) {
  struct Case {
    double width, height;  // of the area; the block is 8 smaller after the inset
    bool strip;
  };
  for (const Case& c : {Case{200, 60.8, false}, Case{72.1, 60.9, true}, Case{72, 60.9, false},
                        Case{300, 200, true}}) {
    const HeatmapLayout l =
        deskTreemapLayout({group("Banks", {{"A", 5}, {"B", 3}})}, {0, 0, c.width, c.height});
    ASSERT_EQ(l.groups.size(), 1u) << c.width << "x" << c.height;
    const auto& g = l.groups[0];
    EXPECT_DOUBLE_EQ(g.rect.left, 4);
    EXPECT_DOUBLE_EQ(g.rect.top, 4);
    EXPECT_NEAR(g.rect.right, c.width - 4, 1e-9);
    EXPECT_NEAR(g.rect.bottom, c.height - 4, 1e-9);
    EXPECT_EQ(!g.label.isEmpty(), c.strip) << c.width << "x" << c.height;
    const double tilesTop = c.strip ? 26 : 4;
    if (c.strip) {
      EXPECT_DOUBLE_EQ(g.label.top, 4);
      EXPECT_DOUBLE_EQ(g.label.bottom, 26);
    }
    ASSERT_EQ(l.tiles.size(), 2u);
    // Tiles fill the rest of the block, each inset by 1.5.
    double top = 1e9;
    for (const auto& t : l.tiles) top = std::min(top, t.rect.top);
    EXPECT_DOUBLE_EQ(top, tilesTop + 1.5);
    EXPECT_EQ(g.name, "Banks");
    EXPECT_DOUBLE_EQ(g.turnover, 8);
  }
}

TEST(DeskTreemapLayout, EmptyBlocksDropAndHitsAreHalfOpen) {
  // Nothing to lay out, or only groups without turnover: no tiles and no hits.
  EXPECT_TRUE(deskTreemapLayout({}, {0, 0, 500, 400}).tiles.empty());
  const HeatmapLayout none = deskTreemapLayout({group("X", {{"A", 0}})}, {0, 0, 500, 400});
  EXPECT_FALSE(none.tileAt(250, 200).has_value());
  EXPECT_FALSE(none.bandAt(250, 10).has_value());
  // A block no larger than its inset is dropped with its tiles.
  EXPECT_TRUE(deskTreemapLayout({group("X", {{"A", 1}})}, {0, 0, 8, 100}).groups.empty());

  const HeatmapLayout l = deskTreemapLayout(
      {group("Banks", {{"A", 6}, {"B", 4}}), group("Hydro", {{"C", 5}})}, {0, 0, 600, 400});
  ASSERT_EQ(l.tiles.size(), 3u);
  const HeatRect r = l.tiles[0].rect;
  EXPECT_EQ(l.tileAt(r.left, r.top), std::optional<std::size_t>(0));
  EXPECT_NE(l.tileAt(r.right, r.top), std::optional<std::size_t>(0));
  EXPECT_NE(l.tileAt(r.left, r.bottom), std::optional<std::size_t>(0));
  // The label strip answers only where no tile is.
  const HeatRect strip = l.groups[1].label;
  ASSERT_FALSE(strip.isEmpty());
  EXPECT_EQ(l.bandAt(strip.left + 1, strip.top + 1), std::optional<std::size_t>(1));
  EXPECT_FALSE(l.tileAt(strip.left + 1, strip.top + 1).has_value());
  // The gaps hit nothing: between two tiles (their insets), between two blocks, a block's own
  // inset and above a strip.
  const HeatRect banks = l.groups[0].rect;
  const double midY = (banks.top + banks.bottom) / 2;
  struct Gap {
    const char* where;
    double x, y;
  };
  for (const Gap& g :
       {Gap{"between tiles", r.right + 1, (r.top + r.bottom) / 2},
        Gap{"between blocks", banks.right + 4, midY}, Gap{"block inset", banks.left - 2, midY},
        Gap{"above the strip", strip.left + 5, strip.top - 2}}) {
    EXPECT_FALSE(l.tileAt(g.x, g.y).has_value()) << g.where;
    EXPECT_FALSE(l.bandAt(g.x, g.y).has_value()) << g.where;
  }
}

// A market of uneven sectors and stocks, largest first, as the page gives them.
std::vector<HeatmapGroup> unevenMarket(double grow = 1) {
  std::vector<HeatmapGroup> groups;
  for (int g = 0; g < 7; ++g) {
    HeatmapGroup group{"S" + std::to_string(g), {}};
    for (int t = 0; t < 9 - g; ++t) {
      const double turnover = 3e7 * (7 - g) / (1 + t * 0.9 + g * 0.3) * grow;
      group.tiles.push_back({group.label + "T" + std::to_string(t), 0.5, turnover, group.label});
    }
    groups.push_back(group);
  }
  return groups;
}

bool whole(double v) {
  return v == std::round(v);
}

// The rectangles cover `area` exactly: their areas add up to it and no two overlap.
void expectTiling(const std::vector<HeatRect>& cells, const HeatRect& area) {
  double sum = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const HeatRect& a = cells[i];
    EXPECT_TRUE(a.left >= area.left && a.top >= area.top && a.right <= area.right &&
                a.bottom <= area.bottom);
    sum += a.width() * a.height();
    for (std::size_t j = i + 1; j < cells.size(); ++j) {
      const HeatRect& b = cells[j];
      EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
          << i << " overlaps " << j;
    }
  }
  EXPECT_DOUBLE_EQ(sum, area.width() * area.height());
}

TEST(DeskTreemapLayout, WholePixelTilesStillTileTheAreaByValue) {
  for (const HeatRect area : {HeatRect{0, 0, 717, 480}, HeatRect{0, 0, 1044, 636}}) {
    const auto groups = unevenMarket();
    const HeatmapLayout l = deskTreemapLayout(groups, area);
    // The same cut without the rounding, for where the tiles would be.
    const HeatmapLayout exact = HeatmapLayout::of(groups, area,
                                                  {.blockInset = 4,
                                                   .bandHeight = 22,
                                                   .bandMinHeight = 52.8,
                                                   .bandMinWidth = 64,
                                                   .tileInset = 1.5});
    ASSERT_EQ(l.groups.size(), groups.size());
    ASSERT_EQ(l.tiles.size(), exact.tiles.size());
    double total = 0;
    for (const auto& g : groups) total += g.turnover();
    // Blocks (each rectangle before its inset of 4) tile the area, on whole pixels, each within
    // a pixel of its exact place.
    std::vector<HeatRect> blocks;
    for (std::size_t i = 0; i < l.groups.size(); ++i) {
      const HeatRect b = l.groups[i].rect.deflate(-4);
      const HeatRect e = exact.groups[i].rect.deflate(-4);
      EXPECT_TRUE(whole(b.left) && whole(b.top) && whole(b.right) && whole(b.bottom)) << i;
      EXPECT_LE(std::max({std::abs(b.left - e.left), std::abs(b.top - e.top),
                          std::abs(b.right - e.right), std::abs(b.bottom - e.bottom)}),
                0.5)
          << i;
      // Its size follows the value: off by at most a pixel's row and column.
      const double share = groups[i].turnover() / total * area.width() * area.height();
      EXPECT_LE(std::abs(b.width() * b.height() - share), b.width() + b.height() + 1) << i;
      blocks.push_back(b);
    }
    expectTiling(blocks, area);
    // In each block, the tiles (before their inset of 1.5) tile what is under the strip.
    std::size_t next = 0;
    for (std::size_t i = 0; i < l.groups.size(); ++i) {
      HeatRect body = l.groups[i].rect;
      if (!l.groups[i].label.isEmpty()) body.top = l.groups[i].label.bottom;
      std::vector<HeatRect> cells;
      for (std::size_t t = 0; t < groups[i].tiles.size(); ++t, ++next) {
        const HeatRect c = l.tiles[next].rect.deflate(-1.5);
        const HeatRect e = exact.tiles[next].rect.deflate(-1.5);
        EXPECT_EQ(l.tiles[next].tile.symbol, groups[i].tiles[t].symbol);
        EXPECT_TRUE(whole(c.left) && whole(c.top) && whole(c.right) && whole(c.bottom)) << next;
        EXPECT_LE(std::max({std::abs(c.left - e.left), std::abs(c.top - e.top),
                            std::abs(c.right - e.right), std::abs(c.bottom - e.bottom)}),
                  1.0)
            << next;
        const double share =
            groups[i].tiles[t].turnover / groups[i].turnover() * body.width() * body.height();
        EXPECT_LE(std::abs(c.width() * c.height() - share), c.width() + c.height() + 1) << next;
        cells.push_back(c);
      }
      expectTiling(cells, body);
    }
  }
}

TEST(DeskTreemapLayout, ASmallMoveOfTheValuesKeepsMostTilesInPlace) {
  const HeatRect area{0, 0, 717, 480};
  const HeatmapLayout before = deskTreemapLayout(unevenMarket(), area);
  const HeatmapLayout after = deskTreemapLayout(unevenMarket(1.0002), area);
  ASSERT_EQ(before.tiles.size(), after.tiles.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < before.tiles.size(); ++i) {
    if (before.tiles[i].rect == after.tiles[i].rect) ++kept;
  }
  // Every value grew alike: the same shares, the same pixels.
  EXPECT_EQ(kept, before.tiles.size());
  // One stock grows by 0.5 %: its neighbours shift, tiles far from it keep their pixels.
  auto groups = unevenMarket();
  groups[2].tiles[0].turnover *= 1.005;
  const HeatmapLayout moved = deskTreemapLayout(groups, area);
  kept = 0;
  for (std::size_t i = 0; i < before.tiles.size(); ++i) {
    if (before.tiles[i].rect == moved.tiles[i].rect) ++kept;
  }
  EXPECT_LT(kept, before.tiles.size());
  EXPECT_GE(kept, before.tiles.size() / 2);
}

TEST(DeskTreemapStrip, ChangeFromA150SpanTurnoverOnlyWhenAllFit) {
  struct Case {
    double span, label, change, turnover;
    bool showChange, showTurnover;
    double labelWidth;
  };
  for (const Case& c : {
           Case{100, 40, 30, 30, true, false, 62},    // 40 + 8 + 30 fits; +12 +8 +30 does not
           Case{100, 70, 30, 30, false, false, 100},  // nothing fits beside the label
           Case{150, 200, 40, 30, true, false, 102},  // 150 wide: the change always shows
           Case{200, 60, 40, 40, true, true, 100},    // 60 + 12 + 40 + 8 + 40 = 160 fits
           Case{20, 10, 40, 40, false, false, 20},
       }) {
    const DeskTreemapStrip s = deskTreemapStrip(c.span, c.label, c.change, c.turnover);
    EXPECT_EQ(s.change, c.showChange) << c.span << " " << c.label;
    EXPECT_EQ(s.turnover, c.showTurnover) << c.span << " " << c.label;
    EXPECT_DOUBLE_EQ(s.labelWidth, c.labelWidth) << c.span << " " << c.label;
  }
  // The label's room never goes below 0.
  EXPECT_EQ(deskTreemapStrip(150, 10, 200, 0).labelWidth, 0);
}

// Text measured as 0.6 of the size per character, 1.2 of the size high.
DeskTextExtent measured(const std::string& text, double size, int) {
  return {0.6 * size * static_cast<double>(text.size()), 1.2 * size};
}

TEST(DeskTreemapTileText, SizesShrinkAndLinesDrop) {
  HeatmapTile tile{"NABIL", 1.25, 12'00'00'000, "Banks"};
  // A large tile: the symbol at its area's size (capped at 22) with change and turnover.
  DeskTreemapTileText big = deskTreemapTileText(tile, 200, 200, measured);
  EXPECT_TRUE(big.symbol && big.change && big.turnover);
  EXPECT_DOUBLE_EQ(big.symbolSize, std::min(22.0, 200 / 5.4));
  EXPECT_DOUBLE_EQ(big.changeSize, big.symbolSize * 0.7);
  // 40 by 40: size 9 (sqrt(1600) / 5.4 is below 9); a symbol 45 wide would need 9 x 30 / 45 = 6.
  auto wide45 = [](const std::string&, double size, int) {
    return DeskTextExtent{45 * size / 9, 1.2 * size};
  };
  EXPECT_FALSE(deskTreemapTileText(tile, 40, 40, wide45).symbol);
  // m = 14 (a tall narrow tile whose area gives 14): never a turnover line.
  const double w = 60, h = (14 * 5.4) * (14 * 5.4) / w;
  const DeskTreemapTileText m14 = deskTreemapTileText({"AB", 1, 100, "X"}, w, h, measured);
  EXPECT_NEAR(m14.symbolSize, 14, 1e-9);
  EXPECT_TRUE(m14.change);
  EXPECT_FALSE(m14.turnover);
  // ... and its turnover text is not even measured (a line shaped for nothing).
  std::vector<std::string> texts;
  deskTreemapTileText({"AB", 1, 100, "X"}, w, h,
                      [&texts](const std::string& s, double size, int weight) {
                        texts.push_back(s);
                        return measured(s, size, weight);
                      });
  EXPECT_EQ(std::count(texts.begin(), texts.end(), deskTreemapTurnoverText(100)), 0)
      << texts.size();
  EXPECT_EQ(texts.size(), 2u);  // the symbol and the change
  // Too low for the symbol and 4 px: no text.
  EXPECT_FALSE(deskTreemapTileText(tile, 300, 12, measured).symbol);
  // A symbol too wide shrinks to fit the width less 10.
  const DeskTreemapTileText shrunk =
      deskTreemapTileText({"LONGSYMBOL", 1, 1, "X"}, 80, 80, measured);
  ASSERT_TRUE(shrunk.symbol);
  EXPECT_NEAR(0.6 * shrunk.symbolSize * 10, 70, 1e-9);
}

TEST(DeskTreemapTooltip, FlipsAtTheEdgesAndStaysInside) {
  EXPECT_EQ(deskTreemapTooltipAt({10, 10}, 800, 600), (DeskPoint{26, 26}));
  // Near the right and bottom edges: to the left of and above the pointer.
  EXPECT_EQ(deskTreemapTooltipAt({700, 550}, 800, 600), (DeskPoint{700 - 236, 550 - 120}));
  // In a treemap narrower than 220 the card's left edge stays at 0.
  EXPECT_EQ(deskTreemapTooltipAt({100, 10}, 200, 600).x, 0);
  EXPECT_EQ(deskTreemapTooltipAt({10, 50}, 800, 90).y, 0);
}

TEST(DeskHeatmapPage, ScopesSectorFilterShownStockAndTitle) {
  EXPECT_EQ(deskHeatmapScopeLabel(DeskHeatmapScope::all), "All");
  EXPECT_EQ(deskHeatmapScopeLabel(DeskHeatmapScope::top100), "Top 100");
  EXPECT_EQ(deskHeatmapLimit(DeskHeatmapScope::top10), std::optional<int>(10));
  EXPECT_EQ(deskHeatmapLimit(DeskHeatmapScope::all), std::nullopt);

  const std::vector<HeatmapGroup> groups{group("Banks", {{"NABIL", 9}, {"NICA", 5}}),
                                         group("Hydro", {{"UPPER", 4}})};
  // No filter: every group; the wide page shows the first tile without a selection.
  DeskHeatmapView v = deskHeatmapView(groups, std::nullopt, std::nullopt, true);
  EXPECT_EQ(v.groups.size(), 2u);
  EXPECT_EQ(v.tileCount, 3u);
  EXPECT_EQ(v.shown, std::optional<std::string>("NABIL"));
  EXPECT_EQ(deskHeatmapView(groups, std::nullopt, std::nullopt, false).shown, std::nullopt);
  // A sector filter; a selection outside it is not shown, and in the wide page the first tile
  // stands in.
  v = deskHeatmapView(groups, "Hydro", "NICA", true);
  EXPECT_EQ(v.sector, std::optional<std::string>("Hydro"));
  EXPECT_EQ(v.tileCount, 1u);
  EXPECT_EQ(v.shown, std::optional<std::string>("UPPER"));
  EXPECT_EQ(deskHeatmapView(groups, "Hydro", "NICA", false).shown, std::nullopt);
  // The selection comes back once shown again.
  EXPECT_EQ(deskHeatmapView(groups, std::nullopt, "NICA", true).shown,
            std::optional<std::string>("NICA"));
  // A sector no group has is ignored.
  v = deskHeatmapView(groups, "Finance", std::nullopt, false);
  EXPECT_EQ(v.sector, std::nullopt);
  EXPECT_EQ(v.groups.size(), 2u);
  // The side pane's breadth and selected sector read the groups without copying them: the same
  // figures as the shown groups give.
  for (const std::optional<std::string>& sector :
       {std::optional<std::string>(), std::optional<std::string>("Hydro"),
        std::optional<std::string>("Finance")}) {
    const DeskHeatmapView shown = deskHeatmapView(groups, sector, std::nullopt, false);
    EXPECT_EQ(deskHeatmapSector(groups, sector), shown.sector);
    EXPECT_EQ(deskHeatmapBreadth(groups, sector), HeatmapBreadth::of(shown.groups));
  }
  EXPECT_EQ(deskHeatmapBreadth({}, std::nullopt), std::nullopt);

  EXPECT_EQ(deskStocksTitle(0), "0 stocks");
  EXPECT_EQ(deskStocksTitle(1), "1 stock");
  EXPECT_EQ(deskStocksTitle(48), "48 stocks");
}

}  // namespace
}  // namespace veltaro
