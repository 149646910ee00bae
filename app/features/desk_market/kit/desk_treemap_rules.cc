/*
 * Turns heatmap groups, a size and the page's choices into what to draw, keeping no state between
 * calls. Text sizes come from the caller's measure function, so the fitting rules need no fonts
 * here. The formatters that make a tile's texts also serve the comparison that tells whether two
 * tiles look alike, so the two must stay in step. The sector lookups share one rule: a sector that
 * no group has any more counts as no filter.
 */
#include "app/features/desk_market/kit/desk_treemap_rules.h"

#include <algorithm>
#include <cmath>

#include "app/desk_kit/theme/desk_format.h"

namespace veltaro {

HeatmapLayout deskTreemapLayout(const std::vector<HeatmapGroup>& groups, const HeatRect& area) {
  return HeatmapLayout::of(groups, area,
                           {.blockInset = 4,
                            .bandHeight = 22,
                            .bandMinHeight = 52.8,
                            .bandMinWidth = 64,
                            .tileInset = 1.5,
                            .wholePixels = true});
}

std::string deskTreemapTurnoverText(double turnover) {
  return DeskFormat::compact(turnover);
}

bool deskTreemapSameLook(const HeatmapTile& a, const HeatmapTile& b) {
  // The equality test comes first to spare the formatting below when nothing moved. A text added
  // to the tile has to be compared here too, or a change in it would pass as the same look.
  if (a == b) return true;
  return a.symbol == b.symbol &&
         HeatmapColors::forPercent(a.percent) == HeatmapColors::forPercent(b.percent) &&
         DeskFormat::percent(a.percent) == DeskFormat::percent(b.percent) &&
         deskTreemapTurnoverText(a.turnover) == deskTreemapTurnoverText(b.turnover);
}

bool deskTreemapSameStrip(const HeatmapLayout::Group& a, const HeatmapLayout::Group& b) {
  return a.name == b.name && std::round(a.percent * 100) == std::round(b.percent * 100) &&
         (a.turnover == b.turnover ||
          DeskFormat::compact(a.turnover) == DeskFormat::compact(b.turnover));
}

DeskTreemapTileText deskTreemapTileText(const HeatmapTile& tile, double width, double height,
                                        const DeskTextMeasure& measure) {
  DeskTreemapTileText out;
  // The size follows the tile's area within 9 to 22: 100 by 60 gives 77.5 / 5.4, about 14.3. A
  // symbol that is too wide is scaled by its ratio and measured again, so 48 wide at size 12 in a
  // room of 40 becomes 10. Tiles under 10 wide have negative room, end below 8 and get no text.
  double m = std::clamp(std::sqrt(width * height) / 5.4, 9.0, 22.0);
  const double room = width - 10;
  DeskTextExtent symbol = measure(tile.symbol, m, 700);
  if (symbol.width > room) {
    m = symbol.width > 0 ? m * room / symbol.width : 0;
    if (m < 8) return out;
    symbol = measure(tile.symbol, m, 700);
  }
  if (height < symbol.height + 4) return out;
  out.symbol = true;
  out.symbolSize = m;
  const double changeSize = std::max(m * 0.7, 8.0);
  const DeskTextExtent change = measure(DeskFormat::percent(tile.percent), changeSize, 600);
  if (change.width > room || height < symbol.height + change.height + 8) return out;
  out.change = true;
  out.changeSize = changeSize;
  // Below 15 there is no turnover line, so its text (new with every trade) is not measured.
  if (m < 15) return out;
  const double turnoverSize = std::max(m * 0.56, 8.0);
  const DeskTextExtent turnover =
      measure(deskTreemapTurnoverText(tile.turnover), turnoverSize, 500);
  if (turnover.width <= room && height >= symbol.height + change.height + turnover.height + 16) {
    out.turnover = true;
    out.turnoverSize = turnoverSize;
  }
  return out;
}

DeskTreemapStrip deskTreemapStrip(double span, double labelWidth, double changeWidth,
                                  double turnoverWidth) {
  DeskTreemapStrip out;
  double right = span;
  // From 150 up the change wins over a full label: a span of 160 with label 120 and change 50
  // would need 178, so the label is cut to 102. With a turnover of 60 the next test needs 250 and
  // fails.
  if (labelWidth + 8 + changeWidth <= span || span >= 150) {
    out.change = true;
    right -= changeWidth + 8;
  }
  if (labelWidth + 12 + changeWidth + 8 + turnoverWidth <= span) {
    out.turnover = true;
    right -= turnoverWidth + 12;
  }
  out.labelWidth = std::max(0.0, right);
  return out;
}

DeskPoint deskTreemapTooltipAt(DeskPoint pointer, double width, double height) {
  constexpr double kWidth = 220, kHeight = 104, kOffset = 16;
  double x = pointer.x + kOffset;
  if (x + kWidth > width) x = pointer.x - kOffset - kWidth;
  // std::clamp needs an upper bound not below the lower one, hence the inner max: a treemap
  // narrower than 220 pins the card to 0. A pointer at 700 in a width of 800 flips to 464, as 936
  // is past the edge.
  x = std::clamp(x, 0.0, std::max(width - kWidth, 0.0));
  double y = pointer.y + kOffset;
  if (y + kHeight > height) y = pointer.y - kOffset - kHeight;
  y = std::clamp(y, 0.0, std::max(height - kHeight, 0.0));
  return {x, y};
}

std::optional<int> deskHeatmapLimit(DeskHeatmapScope scope) {
  switch (scope) {
    case DeskHeatmapScope::all:
      return std::nullopt;
    case DeskHeatmapScope::top10:
      return 10;
    case DeskHeatmapScope::top20:
      return 20;
    case DeskHeatmapScope::top50:
      return 50;
    case DeskHeatmapScope::top100:
      return 100;
  }
  return std::nullopt;
}

std::string deskHeatmapScopeLabel(DeskHeatmapScope scope) {
  const auto limit = deskHeatmapLimit(scope);
  return limit ? "Top " + std::to_string(*limit) : "All";
}

std::optional<std::string> deskHeatmapSector(const std::vector<HeatmapGroup>& groups,
                                             const std::optional<std::string>& sector) {
  if (!sector) return std::nullopt;
  for (const auto& g : groups) {
    if (g.label == *sector) return sector;
  }
  return std::nullopt;
}

std::optional<HeatmapBreadth> deskHeatmapBreadth(const std::vector<HeatmapGroup>& groups,
                                                 const std::optional<std::string>& sector) {
  const std::optional<std::string> shown = deskHeatmapSector(groups, sector);
  // An unknown sector and an empty page differ: the first gives the breadth of all groups, the
  // second gives none.
  if (!shown) {
    if (groups.empty()) return std::nullopt;
    return HeatmapBreadth::of(groups);
  }
  for (const auto& g : groups) {
    if (g.label == *shown) return HeatmapBreadth::of({g});
  }
  return std::nullopt;
}

DeskHeatmapView deskHeatmapView(const std::vector<HeatmapGroup>& groups,
                                const std::optional<std::string>& sector,
                                const std::optional<std::string>& selected, bool wide) {
  DeskHeatmapView out;
  out.sector = deskHeatmapSector(groups, sector);
  for (const auto& g : groups) {
    if (out.sector && g.label != *out.sector) continue;
    out.groups.push_back(g);
    out.tileCount += g.tiles.size();
    for (const auto& t : g.tiles) {
      // A selection outside the shown sector is not taken over, so `shown`, when set, names a tile
      // in `out.groups`.
      if (selected && t.symbol == *selected) out.shown = selected;
    }
  }
  if (!out.shown && wide) {
    for (const auto& g : out.groups) {
      if (!g.tiles.empty()) {
        out.shown = g.tiles.front().symbol;
        break;
      }
    }
  }
  return out;
}

std::string deskStocksTitle(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " stock" : " stocks");
}

}  // namespace veltaro
