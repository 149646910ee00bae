/*
 * Picks the ordinary shares that traded, ranks and groups them by sector, and turns the groups
 * into coloured, labelled rectangles whose areas follow turnover. Data runs from stocks through
 * the private tile and grouping helpers to sector groups, then through two rounds of treemap
 * cutting to a layout that answers point lookups. Colour, text and breadth round the day's change
 * with the same function, so they agree on what is up, down or unchanged. Order matters
 * throughout: grouping keeps the order it is given, and the treemap matches rectangles to values
 * by index. Nothing mutable is shared between calls.
 */
#include "app/features/stock/utils/market_heatmap.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string_view>

#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// The cast to unsigned char is required: std::tolower is undefined for negative values, which
// bytes outside ASCII can be where char is signed.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The result points into the caller's text, so it must not outlive it.
std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Built once, on first use. Keys must be lower case without outer blanks, because sectorLabel
// normalises a name that way before looking it up.
const std::map<std::string, std::string, std::less<>>& sectorLabels() {
  static const std::map<std::string, std::string, std::less<>> labels = {
      {"hydro power", "Hydropower"},
      {"commercial banks", "Banks"},
      {"development banks", "Dev. banks"},
      {"microfinance", "Microfinance"},
      {"life insurance", "Life insurance"},
      {"non life insurance", "Non-life insurance"},
      {"manufacturing and processing", "Manufacturing"},
      {"hotels and tourism", "Hotels"},
      {"tradings", "Trading"},
      {"investment", "Investment"},
      {"finance", "Finance"},
      {"others", "Others"},
  };
  return labels;
}

// Blends one eight-bit channel and leaves it at its own bit position. For example, from 75 to 21
// at fraction 0.65 gives 39.9, rounded to 40.
std::uint32_t blendChannel(std::uint32_t from, std::uint32_t to, int shift, double f) {
  const double a = static_cast<double>((from >> shift) & 0xFF);
  const double b = static_cast<double>((to >> shift) & 0xFF);
  const long v = std::lround(a + (b - a) * f);
  return static_cast<std::uint32_t>(std::clamp(v, 0L, 255L)) << shift;
}

// The largest aspect ratio of a row's rectangles laid along a side of length `side`.
double worst(const std::vector<double>& areas, std::size_t begin, std::size_t end, double side) {
  double s = 0;
  for (std::size_t j = begin; j < end; ++j) s += areas[j];
  // A row of total area s is s / side thick, and an entry of area a is a * side / s long, so
  // length over thickness is a * side2 / s2. Its inverse covers entries thicker than long. Two
  // areas of 6 along a side of 4 give 96 / 144 and 144 / 96, so the worst ratio is 1.5.
  const double s2 = s * s;
  const double side2 = side * side;
  double result = 0;
  for (std::size_t j = begin; j < end; ++j) {
    const double p = areas[j] * side2;
    result = std::max(result, std::max(p / s2, s2 / p));
  }
  return result;
}

}  // namespace

// A change of 0.004 becomes 0 here, and is therefore counted as unchanged and painted grey.
double roundPercent2(double percent) {
  return std::round(percent * 100) / 100;
}

double HeatmapGroup::turnover() const {
  double sum = 0.0;
  for (const auto& t : tiles) sum += t.turnover;
  return sum;
}

// Large trades dominate: 2 % on a turnover of 300 and -1 % on 100 give (600 - 100) / 400 = 1.25 %.
// The negated test also turns a NaN total into 0.
double HeatmapGroup::percent() const {
  const double total = turnover();
  if (!(total > 0)) return 0;
  double weighted = 0;
  for (const auto& t : tiles) weighted += t.percent * t.turnover;
  return weighted / total;
}

HeatmapBreadth HeatmapBreadth::of(const std::vector<HeatmapGroup>& groups) {
  HeatmapBreadth b;
  for (const auto& g : groups) {
    for (const auto& t : g.tiles) {
      const double r = roundPercent2(t.percent);
      if (r > 0) {
        ++b.advancing;
      } else if (r < 0) {
        ++b.declining;
      } else if (r == 0) {
        ++b.unchanged;
      }
      // Added whatever the sign, so even a tile with a NaN change, which enters none of the three
      // counts, contributes its turnover.
      b.turnover += t.turnover;
    }
  }
  return b;
}

// The sector must equal "mutual fund" apart from case, while the name is searched for fragments
// anywhere in it.
bool MarketHeatmap::isOrdinaryShare(const StockModel& stock) {
  if (lower(stock.sectorName) == "mutual fund") return false;
  const std::string name =
      lower(stock.companyName.empty() ? stock.securityName : stock.companyName);
  if (name.find('%') != std::string::npos) return false;
  // Substring matching lets one entry cover longer forms: "debenture" also rejects "Debentures".
  for (const char* word :
       {"promoter", "promotor", "fund", "debenture", "bond", "scheme", "mutual", "yojana"}) {
    if (name.find(word) != std::string::npos) return false;
  }
  return true;
}

// The label doubles as the grouping key, so names that differ in case or outer blanks merge when
// the table knows them. A name outside the table keeps its own case, and two spellings of it form
// two groups.
std::string MarketHeatmap::sectorLabel(const std::string& sectorName) {
  const std::string_view trimmed = trim(sectorName);
  const std::string key = lower(trimmed);
  const auto& labels = sectorLabels();
  if (auto it = labels.find(key); it != labels.end()) return it->second;
  if (!key.empty()) return std::string(trimmed);
  return "Others";
}

namespace {

// The cheap number tests come before the name search. They also ensure that each tile has a
// positive turnover, which the treemap needs to give it an area.
bool heatmapTraded(const StockModel& s) {
  return s.totalTradeValue > 0 && s.ltp > 0 && MarketHeatmap::isOrdinaryShare(s);
}

HeatmapTile heatmapTile(const StockModel& s) {
  return {s.symbol, s.changePercent, s.totalTradeValue, MarketHeatmap::sectorLabel(s.sectorName)};
}

// Tiles in turnover order grouped by sector; groups by turnover, largest first (ties keep first
// appearance).
std::vector<HeatmapGroup> heatmapGroups(std::vector<HeatmapTile> tiles) {
  std::vector<HeatmapGroup> groups;
  std::map<std::string, std::size_t, std::less<>> bySector;
  // The map holds each sector's index in `groups`; groups.size() is the index a new group is about
  // to take. The label is copied before the tile is moved, since the move may empty its sector
  // text.
  for (auto& t : tiles) {
    auto [it, added] = bySector.try_emplace(t.sector, groups.size());
    if (added) groups.push_back({t.sector, {}});
    groups[it->second].tiles.push_back(std::move(t));
  }
  // Sorting pairs of turnover and index sums each group once instead of at every comparison, and
  // moves the groups only once, at the end.
  std::vector<std::pair<double, std::size_t>> order;
  order.reserve(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) order.emplace_back(groups[i].turnover(), i);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<HeatmapGroup> sorted;
  sorted.reserve(groups.size());
  for (const auto& [turnover, i] : order) sorted.push_back(std::move(groups[i]));
  return sorted;
}

// The limit counts accepted tiles, not stocks read: with a limit of 2, a fund ranked between two
// shares takes no place. A negative limit means no limit, and 0 gives no groups.
template <typename Ranked>
std::vector<HeatmapGroup> heatmapFromRanked(const Ranked& ranked, std::optional<int> limit) {
  std::vector<HeatmapTile> tiles;
  for (const StockModel& s : ranked) {
    if (limit && *limit >= 0 && tiles.size() >= static_cast<std::size_t>(*limit)) break;
    if (heatmapTraded(s)) tiles.push_back(heatmapTile(s));
  }
  return heatmapGroups(std::move(tiles));
}

}  // namespace

// Filtering comes before the cut so that excluded lines use up none of the limit. Sorting comes
// before grouping because the groups keep the order in which tiles arrive.
std::vector<HeatmapGroup> MarketHeatmap::build(const std::vector<StockModel>& stocks,
                                               std::optional<int> limit) {
  std::vector<HeatmapTile> tiles;
  tiles.reserve(stocks.size());
  for (const auto& s : stocks) {
    if (heatmapTraded(s)) tiles.push_back(heatmapTile(s));
  }
  // Stable, so equal turnovers stay in list order and the cut falls on the same stocks as in
  // fromRanked.
  std::stable_sort(tiles.begin(), tiles.end(), [](const HeatmapTile& a, const HeatmapTile& b) {
    return a.turnover > b.turnover;
  });
  if (limit && *limit >= 0 && tiles.size() > static_cast<std::size_t>(*limit)) {
    tiles.resize(static_cast<std::size_t>(*limit));
  }
  return heatmapGroups(std::move(tiles));
}

// The ranking is taken on trust: another order would change which stocks survive the cut and the
// tile order inside each group.
std::vector<HeatmapGroup> MarketHeatmap::fromRanked(const std::vector<StockModel>& ranked,
                                                    std::optional<int> limit) {
  return heatmapFromRanked(ranked, limit);
}

std::vector<HeatmapGroup> MarketHeatmap::fromRanked(const OrderedView<StockModel>& ranked,
                                                    std::optional<int> limit) {
  return heatmapFromRanked(ranked, limit);
}

// The fraction jumps from 0 to just above 0.3 at the smallest nonzero change, so 0.01 % already
// differs from grey. It reaches 0.65 at 1.5 % and stays at 1 from 3 % on, in either direction.
double HeatmapColors::blendFraction(double percent) {
  const double r = roundPercent2(percent);
  if (r == 0) return 0;
  const double t = std::min(std::abs(r) / 3, 1.0);
  return 0.3 + 0.7 * t;
}

std::uint32_t HeatmapColors::forPercent(double percent) {
  const double r = roundPercent2(percent);
  if (r == 0) return kNeutral;
  const double f = blendFraction(percent);
  const std::uint32_t target = r > 0 ? kGain : kLoss;
  // Each channel occupies its own eight bits, so OR joins them. At 1.5 % the grey 75, 85, 99 moves
  // toward green to 40, 136, 83; alpha is 255 at both ends and stays so.
  return blendChannel(kNeutral, target, 24, f) | blendChannel(kNeutral, target, 16, f) |
         blendChannel(kNeutral, target, 8, f) | blendChannel(kNeutral, target, 0, f);
}

std::string heatmapPercentText(double percent) {
  const double r = roundPercent2(percent);
  return (r > 0 ? "+" : "") + toFixed(r, 2) + "%";
}

// Works from the symbol down: each early return leaves the remaining lines hidden, so the change
// never shows without the symbol.
HeatmapTileText heatmapTileText(const HeatmapTile& tile, double width, double height,
                                const HeatmapTextMeasure& measure, const HeatmapTextRule& rule) {
  HeatmapTileText out;
  if (width < 1 || height < 1) return out;
  double size = std::clamp(std::sqrt(width * height) / rule.divisor, rule.minSize, rule.maxSize);
  const double room = width - 6;
  HeatmapTextSize symbol = measure(tile.symbol, size, true);
  if (symbol.width > room) {
    // Assumes text width grows in proportion to size: a symbol 72 wide at size 12 in a room of 54
    // drops to size 9. It is measured again afterwards because the height checks need the new
    // height.
    size = symbol.width > 0 ? size * room / symbol.width : size;
    if (size < rule.floor) return out;
    symbol = measure(tile.symbol, size, true);
  }
  if (height < symbol.height + 2) return out;
  out.showSymbol = true;
  out.symbolSize = size;
  const std::string change =
      rule.changeText ? rule.changeText(tile.percent) : heatmapPercentText(tile.percent);
  // Under the default rule the change line needs a symbol size of about 9.62 or more, since 0.78
  // of anything smaller falls below the floor of 7.5.
  double changeSize = 0.78 * size;
  if (rule.changeAtLeastFloor) changeSize = std::max(changeSize, rule.floor);
  HeatmapTextSize changeText = measure(change, changeSize, false);
  if (changeText.width > room && !rule.changeAtLeastFloor) {
    changeSize = changeText.width > 0 ? changeSize * room / changeText.width : changeSize;
    changeText = measure(change, changeSize, false);
  }
  // The change is tested as last measured, after any shrinking. Failing here hides only this line;
  // the symbol already accepted stays.
  if (changeText.width <= room && changeSize >= rule.floor &&
      height >= symbol.height + changeText.height + 4) {
    out.showChange = true;
    out.changeSize = changeSize;
  }
  return out;
}

// Fills the rectangle row by row, always along the shorter side of what is left, and closes a row
// when one more entry would worsen its worst aspect ratio. Each early return still yields one
// rectangle per value, so callers can index the result freely.
std::vector<HeatRect> squarify(const std::vector<double>& values, const HeatRect& rect) {
  std::vector<HeatRect> result(values.size());
  double total = 0;
  // Negative values count as 0, so the total covers exactly the entries that are laid out and
  // their areas add up to the whole rectangle.
  for (double v : values) total += std::max(v, 0.0);
  if (!(total > 0)) return result;
  if (!(rect.left < rect.right) || !(rect.top < rect.bottom)) return result;
  const double scale = rect.width() * rect.height() / total;

  // Keeps the original index of each positive value so its rectangle lands in the matching slot.
  // Leaving out the rest also keeps zero areas out of the division in `worst`.
  std::vector<std::size_t> items;
  std::vector<double> areas;
  items.reserve(values.size());
  areas.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] > 0) {
      items.push_back(i);
      areas.push_back(values[i] * scale);
    }
  }

  HeatRect free = rect;
  std::size_t next = 0;
  while (next < items.size()) {
    const double w = free.width();
    const double h = free.height();
    const double side = std::min(w, h);
    // A row starts with one entry, so every pass advances. With areas 6, 6, 4, 3, 2, 2, 1 in a 6
    // by 4 rectangle, the worst ratio goes from 2.67 to 1.5 with the second entry and to 4 with
    // the third, so the row closes at two, 3 wide and each 2 high.
    std::size_t end = next + 1;
    while (end < items.size() &&
           worst(areas, next, end + 1, side) <= worst(areas, next, end, side)) {
      ++end;
    }
    double s = 0;
    for (std::size_t j = next; j < end; ++j) s += areas[j];
    // The last row takes what is left of the rectangle and the last entry of a row the rest of
    // its side, so the rows meet the rectangle's edges exactly, whatever the rounding of the sums.
    const bool lastRow = end == items.size();
    // A wide remainder takes the row as a column at its left edge; a tall one takes it as a strip
    // along its top.
    if (w >= h) {
      const double thickness = h > 0 ? s / h : 0;
      const double right = lastRow ? free.right : free.left + thickness;
      double y = free.top;
      for (std::size_t j = next; j < end; ++j) {
        const double length = thickness > 0 ? areas[j] / thickness : 0;
        const double bottom = j + 1 == end ? free.bottom : y + length;
        result[items[j]] = {free.left, y, right, bottom};
        // The next cell starts at this exact value instead of a recomputed one, which is what lets
        // squarifyOnPixels round shared edges alike.
        y = bottom;
      }
      free.left = right;
    } else {
      const double thickness = w > 0 ? s / w : 0;
      const double bottom = lastRow ? free.bottom : free.top + thickness;
      double x = free.left;
      for (std::size_t j = next; j < end; ++j) {
        const double length = thickness > 0 ? areas[j] / thickness : 0;
        const double right = j + 1 == end ? free.right : x + length;
        result[items[j]] = {x, free.top, right, bottom};
        x = right;
      }
      free.top = bottom;
    }
    next = end;
  }
  return result;
}

std::vector<HeatRect> squarifyOnPixels(const std::vector<double>& values, const HeatRect& rect) {
  std::vector<HeatRect> cells = squarify(values, rect);
  // Every edge inside the rectangle goes to the nearest whole pixel; the rectangle's own edges
  // stay. Cells that share an edge share the very same value, so they share its rounding too,
  // and rounding keeps the order of the edges: the cells still tile the rectangle.
  const auto snap = [](double v, double low, double high) {
    // The outer edges are returned unrounded, so a rectangle starting at 10.5 keeps 10.5 while an
    // inner edge at 20.4 moves to 20.
    if (v <= low) return low;
    if (v >= high) return high;
    return std::clamp(std::round(v), low, high);
  };
  for (HeatRect& c : cells) {
    // Entries without an area hold all zeros; snapping would pull those toward the rectangle's
    // edges.
    if (c.isEmpty()) continue;
    // A cell thinner than a pixel can collapse: edges at 10.1 and 10.4 both become 10, leaving it
    // empty.
    c = {snap(c.left, rect.left, rect.right), snap(c.top, rect.top, rect.bottom),
         snap(c.right, rect.left, rect.right), snap(c.bottom, rect.top, rect.bottom)};
  }
  return cells;
}

HeatmapLayout HeatmapLayout::of(const std::vector<HeatmapGroup>& groups, const HeatRect& rect,
                                const HeatmapSpacing& spacing) {
  HeatmapLayout layout;
  std::vector<double> weights;
  weights.reserve(groups.size());
  for (const auto& g : groups) weights.push_back(g.turnover());
  const auto cellsOf = [&spacing](const std::vector<double>& values, const HeatRect& area) {
    return spacing.wholePixels ? squarifyOnPixels(values, area) : squarify(values, area);
  };
  const std::vector<HeatRect> blocks = cellsOf(weights, rect);
  std::vector<double> tileWeights;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // Insetting a small block can cross its edges, which isEmpty detects. Such a group is skipped
    // with its tiles, so positions in layout.groups may differ from those in `groups`.
    const HeatRect r = blocks[i].deflate(spacing.blockInset);
    if (r.isEmpty()) continue;
    HeatRect band;
    HeatRect body = r;
    // With the default spacing a 60 by 50 block is 57 by 47 after the inset, so it gets a band of
    // 15 and leaves 32 for tiles. Without a band the tiles take the full height.
    if (r.height() > spacing.bandMinHeight && r.width() > spacing.bandMinWidth) {
      band = {r.left, r.top, r.right, r.top + spacing.bandHeight};
      body.top = r.top + spacing.bandHeight;
    }
    layout.groups.push_back({band, groups[i].label, groups[i].percent(), r, weights[i]});
    tileWeights.clear();
    for (const auto& t : groups[i].tiles) tileWeights.push_back(t.turnover);
    const std::vector<HeatRect> tiles = cellsOf(tileWeights, body);
    for (std::size_t j = 0; j < tiles.size(); ++j) {
      // A tile whose inset leaves no area is still stored, but contains() rejects every point for
      // it, so lookups pass it by.
      layout.tiles.push_back({tiles[j].deflate(spacing.tileInset), groups[i].tiles[j]});
    }
  }
  return layout;
}

std::optional<std::string> HeatmapLayout::symbolAt(double x, double y) const {
  if (auto i = tileAt(x, y)) return tiles[*i].tile.symbol;
  return std::nullopt;
}

// Points in the gaps left by the insets, or on a caption band, belong to no tile and give none.
std::optional<std::size_t> HeatmapLayout::tileAt(double x, double y) const {
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    if (tiles[i].rect.contains(x, y)) return i;
  }
  return std::nullopt;
}

// The index refers to this layout's own groups, not to the list it was built from.
std::optional<std::size_t> HeatmapLayout::bandAt(double x, double y) const {
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (!groups[i].label.isEmpty() && groups[i].label.contains(x, y)) return i;
  }
  return std::nullopt;
}

}  // namespace veltaro
