/*
 * Computes the workspace's decisions from plain values: how panes divide an area, where a popover
 * goes, what a location is called, what the pick lists hold and what a chart pane has room for. A
 * layout is a WsSplit tree; wsNodeRatios chooses the shares of a node under the keys that
 * wsRatioKeys lists, and wsSplitSpans turns shares into positions. Apart from a WsTickGate's own
 * last time, the only changing state kept between calls is the path-to-service map, which
 * wsRememberService fills and wsDescribe reads.
 */
#include "app/features/desk_workspace/kit/workspace_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>
#include <set>

#include "app/core/utils/text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/desk_stock/kit/home_rules.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/tool_catalogue/constants/services_data.h"

namespace veltaro {

namespace {

WsSplit leaf(int pane) {
  WsSplit s;
  s.pane = pane;
  return s;
}

WsSplit node(WsAxis axis, std::vector<WsSplit> children, std::vector<double> weights = {}) {
  WsSplit s;
  s.axis = axis;
  s.children = std::move(children);
  s.weights = std::move(weights);
  return s;
}

constexpr WsAxis H = WsAxis::horizontal;
constexpr WsAxis V = WsAxis::vertical;

// wsSplitFor indexes this by the numeric value of WsLayout, so the order must follow the enum and
// a new layout needs its tree at the same position. Leaves are numbered depth first in each tree,
// which makes the k-th rectangle from glyphCells pane k.
const std::vector<WsSplit>& fullTrees() {
  static const std::vector<WsSplit> trees = {
      leaf(0),
      node(H, {leaf(0), leaf(1)}),
      node(V, {leaf(0), leaf(1)}),
      node(H, {leaf(0), leaf(1), leaf(2)}),
      node(H, {leaf(0), node(V, {leaf(1), leaf(2)})}, {3.0, 2.0}),
      node(V, {node(H, {leaf(0), leaf(1)}), node(H, {leaf(2), leaf(3)})}),
      node(V, {node(H, {leaf(0), leaf(1), leaf(2)}), node(H, {leaf(3), leaf(4), leaf(5)})}),
  };
  return trees;
}

// Records each inner node, parents before children, with its number of children; a leaf divides
// nothing and gets no key. A child's key is its parent's plus "." and its index, so keys depend on
// the shape of the tree.
void collectKeys(const WsSplit& n, const std::string& key,
                 std::vector<std::pair<std::string, int>>& out) {
  if (n.isLeaf()) return;
  out.emplace_back(key, static_cast<int>(n.children.size()));
  for (std::size_t i = 0; i < n.children.size(); ++i) {
    collectKeys(n.children[i], key + "." + std::to_string(i), out);
  }
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  const char* blanks = " \t\n\r\f\v";
  const auto a = s.find_first_not_of(blanks);
  // A blank string has to leave here, since substr throws when its start is npos.
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

// Matches the exact title, case included, and returns null when there is none. The pointer leads
// into the catalogue, so callers that keep the item copy it.
const ServiceItem* byName(const ServiceList& all, const std::string& name) {
  for (const ServiceItem* item : all) {
    if (item->title == name) return item;
  }
  return nullptr;
}

std::map<std::string, ServiceItem>& servicesByPath() {
  static std::map<std::string, ServiceItem> map;
  return map;
}

// The query value of `key` in a location, undecoded but for "+" and %XX.
std::optional<std::string> queryValue(const std::string& location, const std::string& key) {
  const auto q = location.find('?');
  if (q == std::string::npos) return std::nullopt;
  std::size_t i = q + 1;
  // When the last part has been read, `i` becomes size + 1 and the loop ends. `<=` still admits an
  // empty part at the very end, where substr is valid.
  while (i <= location.size()) {
    auto amp = location.find('&', i);
    if (amp == std::string::npos) amp = location.size();
    const std::string part = location.substr(i, amp - i);
    const auto eq = part.find('=');
    // The first matching part wins. A part without "=" is compared whole and yields an empty
    // string, which differs from the nullopt for a missing key.
    if (part.substr(0, eq) == key) {
      std::string raw = eq == std::string::npos ? std::string() : part.substr(eq + 1);
      std::string out;
      // "a%20b+c" becomes "a b c". A "%" not followed by two hex digits is kept as it stands, so
      // "50%" stays "50%".
      for (std::size_t k = 0; k < raw.size(); ++k) {
        if (raw[k] == '+') {
          out += ' ';
        } else if (raw[k] == '%' && k + 2 < raw.size() && std::isxdigit(raw[k + 1]) &&
                   std::isxdigit(raw[k + 2])) {
          out += static_cast<char>(std::stoi(raw.substr(k + 1, 2), nullptr, 16));
          k += 2;
        } else {
          out += raw[k];
        }
      }
      return out;
    }
    i = amp + 1;
  }
  return std::nullopt;
}

// Names for paths that wsDescribe could not tie to a service. Paths are compared whole, so each
// variant of a page needs its own row.
struct FixedPage {
  const char* path;
  const char* title;
  WsPageIcon icon;
};

constexpr FixedPage kFixedPages[] = {
    {"/watchlist", "Watchlist", WsPageIcon::watchlist},
    {"/portfolio", "Portfolio", WsPageIcon::portfolio},
    {"/portfolio-v2", "Portfolio", WsPageIcon::portfolio},
    {"/portfolio-v3", "Portfolio", WsPageIcon::portfolio},
    {"/live-nepse", "Live NEPSE", WsPageIcon::liveMarket},
    {"/live-nepse-sector", "Live Sectors", WsPageIcon::liveMarket},
    {"/market-heatmap", "Heatmap", WsPageIcon::heatmap},
    {"/sector-heatmap", "Sector Heatmap", WsPageIcon::heatmap},
    {"/market-indices", "Market Indices", WsPageIcon::indices},
    {"/news", "News", WsPageIcon::news},
    {"/stock-alerts", "Stock Alerts", WsPageIcon::alert},
    {"/target-alerts", "Price Alerts", WsPageIcon::alert},
    {"/trading-journal", "Trade Journal", WsPageIcon::journal},
    {"/notes", "Trade Notes", WsPageIcon::notes},
    {"/services", "All Tools", WsPageIcon::tools},
    {"/floor-sheet", "Floor Sheet", WsPageIcon::floorSheet},
    {"/top-traders", "Top Traders", WsPageIcon::topTraders},
    {"/notifications", "Notifications", WsPageIcon::notifications},
};

}  // namespace

// ----- Split trees -----

std::vector<double> WsSplit::defaultRatios() const {
  // Weights count only if there is one per child; otherwise the children share equally. Weights
  // {3, 2} give {0.6, 0.4}.
  std::vector<double> w = weights.size() == children.size() && !weights.empty()
                              ? weights
                              : std::vector<double>(children.size(), 1.0);
  const double sum = std::accumulate(w.begin(), w.end(), 0.0);
  // A sum of zero yields zero shares instead of a division by zero.
  for (double& v : w) v = sum > 0 ? v / sum : 0;
  return w;
}

// The narrow forms keep the pane numbers and only move the panes: three columns become pane 0
// beside 1 over 2, and the six-pane grid becomes columns 0, 2, 4 and 1, 3, 5, which still reads 0
// to 5 row by row. The returned reference is to a static tree and stays valid.
const WsSplit& wsSplitFor(WsLayout layout, bool twoColumn) {
  static const WsSplit cols3Two = node(H, {leaf(0), node(V, {leaf(1), leaf(2)})});
  static const WsSplit grid6Two =
      node(H, {node(V, {leaf(0), leaf(2), leaf(4)}), node(V, {leaf(1), leaf(3), leaf(5)})});
  if (twoColumn && layout == WsLayout::cols3) return cols3Two;
  if (twoColumn && layout == WsLayout::grid6) return grid6Two;
  return fullTrees()[static_cast<std::size_t>(layout)];
}

// Layouts of one or two columns keep their shape at any width.
bool wsUsesTwoColumn(WsLayout layout, double width) {
  return width < kWsThreeColumnWidth && columns(layout) > 2;
}

// The two-column form gets its own prefix because its tree differs: the root of cols3 has three
// children in the full form and two in the narrow one, so their ratios can't share a key.
std::string wsRatioPrefix(WsLayout layout, bool twoColumn) {
  return std::string(name(layout)) + (twoColumn ? "-2col" : "");
}

// With prefix "p", a root of a leaf and a split pair gives ("p/r", 2) and ("p/r.1", 2). A
// single-pane layout gives an empty list.
std::vector<std::pair<std::string, int>> wsRatioKeys(const WsSplit& root,
                                                     const std::string& prefix) {
  std::vector<std::pair<std::string, int>> out;
  collectKeys(root, prefix + "/r", out);
  return out;
}

// Stored ratios are used only if their count fits the node, so an entry saved for another shape
// falls back to the defaults. The values themselves are passed on as stored.
std::vector<double> wsNodeRatios(const WsSplit& n, const std::string& key, const WsRatios& ratios) {
  auto it = ratios.find(key);
  if (it != ratios.end() && it->second.size() == n.children.size()) return it->second;
  return n.defaultRatios();
}

std::vector<WsSpan> wsSplitSpans(const std::vector<double>& ratios, double extent) {
  std::vector<WsSpan> spans;
  // Also keeps `size() - 1` below from wrapping round, as it is unsigned.
  if (ratios.empty()) return spans;
  const double available =
      std::max(0.0, extent - static_cast<double>(ratios.size() - 1) * kWsSplitGap);
  // The gaps are taken off before the shares are applied, so with ratios that sum to 1 the last
  // span ends at `extent`. If the gaps alone exceed it, the spans have size 0 but still step by
  // the gap.
  double at = 0;
  for (double r : ratios) {
    spans.push_back({at, r * available});
    at += r * available + kWsSplitGap;
  }
  return spans;
}

// Moves the divider between `i` and `i + 1`. `sizes` are shares of `available`, while `delta` is a
// length in the same unit as `available`. Without a neighbour or any space the sizes come back
// unchanged.
std::vector<double> wsDragRatios(std::vector<double> sizes, int i, double delta, double available) {
  if (available <= 0 || i < 0 || i + 1 >= static_cast<int>(sizes.size())) return sizes;
  // The smallest share is 150 units, but at most 0.45, so that two equal halves can still move a
  // little in a narrow area.
  const double min = std::clamp(150.0 / available, 0.0, 0.45);
  const double pair = sizes[i] + sizes[i + 1];
  // Neighbours too small to keep their minimum both: the divider stays.
  if (pair - min < min) return sizes;
  // Only this pair changes and its sum is kept, so the other panes stay put. With 1000 available,
  // {0.5, 0.5} and a delta of 400, 0.9 is cut to 0.85 and the neighbour gets 0.15.
  sizes[i] = std::clamp(sizes[i] + delta / available, min, pair - min);
  sizes[i + 1] = pair - sizes[i];
  return sizes;
}

// ----- Popover -----

WsPopoverPlace wsPlacePopover(const WsRect& anchor, std::optional<WsPoint> at, double W, double H,
                              double width, double maxHeight, bool alignRight) {
  WsRect r = anchor;
  // A point is given relative to the anchor's corner and becomes an empty rectangle, so the
  // popover opens at the point and not at the anchor's edge; alignRight is then ignored.
  if (at) r = {anchor.x + at->x, anchor.y + at->y, 0, 0};
  WsPopoverPlace p;
  p.width = std::min(width, W - 16);
  double left = alignRight && !at ? r.right() - p.width : r.x;
  // Keeps 8 free on both sides. The inner max holds the upper bound at 8 or more, as std::clamp
  // requires its bounds in order.
  p.left = std::clamp(left, 8.0, std::max(8.0, W - p.width - 8));
  // The 14 is the distance of 6 to the anchor plus 8 left free at the window's edge.
  const double below = H - r.bottom() - 14;
  const double above = r.y - 14;
  // Below is preferred as soon as it offers 220, or the full height if that is less, even when
  // there is more room above. With H = 800 and an anchor from 660 to 700, below is 86 and above
  // 646, so it opens above.
  p.below = below >= std::min(maxHeight, 220.0) || below >= above;
  // The limit never drops under 120, however little room the chosen side has.
  p.maxHeight = std::max(120.0, std::min(maxHeight, p.below ? below : above));
  // Both offsets are filled in whichever side was chosen: `top` from the upper edge,
  // `bottomOffset` from the lower one.
  p.top = r.bottom() + 6;
  p.bottomOffset = H - r.y + 6;
  return p;
}

namespace {

// Divides `rect` like the panes but with the default ratios and the caller's gap. The 3:2 layout
// in 22 by 10 with gap 2 gives a 12 wide cell at x = 0 and, at x = 14, two cells 8 wide and 4 high
// at y = 0 and 6.
void glyphCells(const WsSplit& n, const WsRect& rect, double gap, std::vector<WsRect>& out) {
  if (n.isLeaf()) {
    out.push_back(rect);
    return;
  }
  const auto ratios = n.defaultRatios();
  const bool horizontal = n.axis == WsAxis::horizontal;
  const double extent =
      (horizontal ? rect.width : rect.height) - static_cast<double>(n.children.size() - 1) * gap;
  double at = horizontal ? rect.x : rect.y;
  for (std::size_t i = 0; i < n.children.size(); ++i) {
    const double size = ratios[i] * extent;
    WsRect child =
        horizontal ? WsRect{at, rect.y, size, rect.height} : WsRect{rect.x, at, rect.width, size};
    glyphCells(n.children[i], child, gap, out);
    at += size + gap;
  }
}

}  // namespace

std::vector<WsRect> wsGlyphCells(WsLayout layout, double width, double height, double gap) {
  std::vector<WsRect> out;
  glyphCells(wsSplitFor(layout), {0, 0, width, height}, gap, out);
  return out;
}

// ----- Catalogue -----

std::vector<WsCatalogSection> wsCatalog() {
  const ServiceList all = ServicesData::allSearchableServices();
  // Shared by all sections, so a title appears once in the whole catalogue, in the first section
  // that lists it. The order of `lists` thus decides where a tool is found.
  std::set<std::string> taken;
  auto take = [&taken](const ServiceList& list) {
    std::vector<ServiceItem> out;
    for (const ServiceItem* item : list) {
      if (taken.insert(item->title).second) out.push_back(*item);
    }
    return out;
  };
  ServiceList pages;
  for (const char* name : {"Watchlist", "Portfolio", "Live NEPSE", "Market Heatmap", "Floor Sheet",
                           "News", "Stock Alerts", "Smart Trade Journal", "Trade Notes"}) {
    // A name without a service of exactly that title is left out silently.
    if (const ServiceItem* item = byName(all, name)) pages.push_back(item);
  }
  const std::pair<const char*, ServiceList> lists[] = {
      {"Pages", pages},
      {"Live Market Data", ServicesData::liveMarketData()},
      {"Smart Money Tracker", ServicesData::premium()},
      {"Stock Scanner", ServicesData::stockScanner()},
      {"Trade Lab", ServicesData::premiumPlus()},
      {"Unlocked Premium", ServicesData::unlockedPremium()},
      {"Trade Tools", ServicesData::tradeTools()},
      {"Information", ServicesData::information()},
  };
  std::vector<WsCatalogSection> sections;
  for (const auto& [title, list] : lists) {
    // A section whose items were all taken earlier is dropped, so no heading stands over nothing.
    auto items = take(list);
    if (!items.empty()) sections.push_back({title, std::move(items)});
  }
  return sections;
}

std::vector<ServiceItem> wsQuickPicks() {
  const ServiceList all = ServicesData::allSearchableServices();
  std::vector<ServiceItem> out;
  for (const char* name : {"Watchlist", "Live NEPSE", "Market Heatmap", "RSI Filter", "Floor Sheet",
                           "Top Gainers", "News", "Portfolio"}) {
    if (const ServiceItem* item = byName(all, name)) out.push_back(*item);
  }
  return out;
}

std::string wsPathOf(const std::string& location) {
  const auto cut = location.find_first_of("?#");
  return cut == std::string::npos ? location : location.substr(0, cut);
}

// Tries the most specific source first: the stock's symbol, the service remembered for the path,
// the service titled like the hint, the fixed pages, the bare hint, then words made from the path.
// "Page" remains for an empty path or "/" with no hint and no service.
WsPageInfo wsDescribe(const std::string& location, const std::optional<std::string>& hint) {
  const std::string path = wsPathOf(location);
  if (path == "/stock-detail") {
    std::string symbol = queryValue(location, "symbol").value_or("");
    for (char& c : symbol) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return {WsPageIcon::chart, std::nullopt, symbol.empty() ? "Stock" : symbol};
  }
  std::optional<ServiceItem> service;
  auto it = servicesByPath().find(path);
  if (it != servicesByPath().end()) {
    // A remembered service beats the hint, which is looked up only when the path is unknown.
    service = it->second;
  } else if (hint) {
    const ServiceList all = ServicesData::allSearchableServices();
    if (const ServiceItem* item = byName(all, *hint)) service = *item;
  }
  if (service) return {WsPageIcon::page, service, service->title};
  for (const FixedPage& page : kFixedPages) {
    if (path == page.path) return {page.icon, std::nullopt, page.title};
  }
  if (hint) return {WsPageIcon::page, std::nullopt, *hint};
  if (!path.empty() && path != "/") return {WsPageIcon::page, std::nullopt, wsPrettify(path)};
  return {WsPageIcon::page, std::nullopt, "Page"};
}

// Makes a title from the last non-empty segment, so a trailing slash does no harm:
// "/tools/rsi-filter/" becomes "RSI Filter". Words in `upper` are capitalised whole, the others in
// their first letter only.
std::string wsPrettify(const std::string& path) {
  static const std::set<std::string> upper = {"rsi",   "ema", "sma", "macd", "ai",  "ipo", "fpo",
                                              "nepse", "smc", "sip", "ad",   "52w", "pva", "ltp"};
  std::string last;
  std::size_t i = 0;
  while (i <= path.size()) {
    auto slash = path.find('/', i);
    if (slash == std::string::npos) slash = path.size();
    if (slash > i) last = path.substr(i, slash - i);
    i = slash + 1;
  }
  std::vector<std::string> words;
  std::string word;
  // The added "-" closes the last word, which would otherwise never be pushed. Empty words are
  // dropped, so `w[0]` below exists.
  for (char c : last + "-") {
    if (c == '-' || c == '_') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  std::string out;
  for (auto& w : words) {
    if (upper.count(lower(w))) {
      for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else {
      w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
    }
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// The first item for a path stays, since emplace does not replace. The path must come without
// query or fragment, because wsDescribe looks it up in that form.
void wsRememberService(const std::string& path, const ServiceItem& item) {
  servicesByPath().emplace(path, item);
}

// ----- Page pane -----

int wsStartColumns(double width) {
  // One column per 112, where the last needs no gap of 8 and 32 is set aside: a width of 360 gives
  // 336 / 112 = 3. The result is held between 2 and 4.
  return std::clamp(static_cast<int>(std::floor((width - 32 + 8) / 112)), 2, 4);
}

// A page is never laid out smaller than its minimum, so the result can exceed the pane: 300 by 200
// gives 460 by 340. The start view takes the pane's own size.
WsSize wsPanePageSize(const std::string& location, bool onStart, double width, double height) {
  if (onStart) return {width, height};
  const double minWidth = wsPathOf(location) == "/market-heatmap" ? 560 : 460;
  return {std::max(width, minWidth), std::max(height, 340.0)};
}

// ----- Pick lists -----

std::vector<WsPageRow> wsPageSearch(const std::vector<WsCatalogSection>& catalog,
                                    const std::string& query, bool withChart) {
  const std::string q = asciiLower(trimmed(query));
  std::vector<WsPageRow> rows;
  // An empty query is found at position 0, so the chart row then leads the list.
  if (withChart && std::string("chart").find(q) != std::string::npos) {
    rows.push_back({.chart = true});
  }
  for (const auto& section : catalog) {
    bool headed = false;
    for (const auto& item : section.items) {
      if (!item.matchesSearch(q)) continue;
      // The heading is added with the first match, so sections without one leave no trace.
      if (!headed) rows.push_back({.header = section.title});
      headed = true;
      rows.push_back({.item = item});
    }
  }
  return rows;
}

// The highlight stops at both ends instead of wrapping round. An empty list leaves it unchanged
// and avoids a clamp with an upper bound of -1.
int wsMoveHighlight(int selected, int step, int items) {
  if (items <= 0) return selected;
  return std::clamp(selected + step, 0, items - 1);
}

// Returns the smallest scroll that brings the selected row into view, or `offset` if it is visible
// already. `selected` counts items only, while headings still take their height of 28. For a
// heading and two items, selected 1 spans 60 to 92, so a viewport of 80 at offset 0 scrolls to 12.
double wsRevealOffset(const std::vector<WsPickEntry>& entries, int selected, double offset,
                      double viewport) {
  double top = 0;
  int seen = 0;
  for (const auto& e : entries) {
    if (!e.item) {
      top += 28;
      continue;
    }
    if (seen == selected) break;
    top += 32;
    ++seen;
  }
  const double bottom = top + 32;
  if (top < offset) return top;
  if (bottom > offset + viewport) return bottom - viewport;
  return offset;
}

// ----- Chart pane -----

std::optional<MarketIndexModel> wsIndexFor(const std::vector<MarketIndexModel>& indices,
                                           const std::vector<MarketIndexModel>& sectors,
                                           const std::string& symbol) {
  // Indices are searched before sectors, so an index wins if both have the key.
  for (const auto* list : {&indices, &sectors}) {
    for (const auto& i : *list) {
      if (HomeIndexChartPanel::keyFor(i) == symbol) return i;
    }
  }
  // "NEPSE" is what a new workspace and every page pane carry, while the index records' keys
  // are made from their names ("NEPSE_INDEX"): it stands for the NEPSE index itself.
  if (symbol == "NEPSE") return nepseIndexIn(indices);
  return std::nullopt;
}

namespace {

bool isSector(const MarketIndexModel& i) {
  return lower(i.type) == "sector";
}

std::string displayName(const MarketIndexModel& i) {
  return isSector(i) ? deskSectorName(i.index) : i.index;
}

}  // namespace

// The main index is always shown as "NEPSE" when that is its key in any case, whatever name its
// record carries.
std::string wsIndexName(const MarketIndexModel& index) {
  std::string key = HomeIndexChartPanel::keyFor(index);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (key == "NEPSE") return "NEPSE";
  return displayName(index);
}

std::vector<WsSymbolRow> wsSymbolSearch(const std::vector<MarketIndexModel>& indices,
                                        const std::vector<StockModel>& stocks,
                                        const std::string& query) {
  const auto sorted = HomeIndexChartPanel::sortedIndices(indices);
  auto choice = [](const MarketIndexModel& i) {
    return WsSymbolChoice{HomeIndexChartPanel::keyFor(i), displayName(i), i.perChange, true};
  };
  std::vector<WsSymbolRow> rows;
  const std::string q = lower(trim(query));
  if (q.empty()) {
    // With no query the same sorted list is passed twice, first for the indices and then for the
    // sectors, so each group keeps the sorted order under its own heading.
    for (bool sectors : {false, true}) {
      bool headed = false;
      for (const auto& i : sorted) {
        if (isSector(i) != sectors) continue;
        if (!headed) rows.push_back({std::nullopt, sectors ? "Sectors" : "Indices"});
        headed = true;
        rows.push_back({choice(i), {}});
      }
    }
    return rows;
  }
  const auto matched = deskMatchStocks(stocks, query, 40);
  if (!matched.empty()) rows.push_back({std::nullopt, "Stocks"});
  for (const auto& s : matched) {
    rows.push_back({WsSymbolChoice{s.symbol, s.companyName.empty() ? s.securityName : s.companyName,
                                   s.changePercent, false},
                    {}});
  }
  std::vector<WsSymbolRow> found;
  for (const auto& i : sorted) {
    // A record without a key is searched by its name in capitals without blanks, so "hydrop" finds
    // "Hydro Power".
    std::string key = i.key;
    if (key.empty()) {
      for (char c : i.index) {
        if (c != ' ') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
    }
    if (lower(displayName(i)).find(q) != std::string::npos ||
        lower(key).find(q) != std::string::npos) {
      found.push_back({choice(i), {}});
    }
    // At most eight are listed. They are gathered apart from `rows` so that the heading is added
    // only if there are any; sectors stand under it too.
    if (found.size() == 8) break;
  }
  if (!found.empty()) rows.push_back({std::nullopt, "Indices"});
  rows.insert(rows.end(), found.begin(), found.end());
  return rows;
}

// From 420 to just under 600, with both figures known, all three flags are set; from 600 the third
// is off, and under 340 it is the only one on.
WsChartHeader wsChartHeader(double width, bool priceKnown, bool changeKnown) {
  return {width >= 340, width >= 420 && priceKnown && changeKnown, width < 600};
}

WsCandleBody wsCandleBody(double width, double height) {
  WsCandleBody b;
  b.controls = height >= 240;
  // The controls take 38 off the chart: a height of 240 leaves 202, while 239 has no controls and
  // goes to the chart whole, within the limits.
  b.chartHeight = std::clamp(b.controls ? height - 38 : height, kWsChartMinHeight, 4000.0);
  b.initialBars = width >= 520 ? 90 : 50;
  return b;
}

int wsLineTrend(ChartTimeframe timeframe, std::optional<double> previousClose, double firstClose,
                double lastClose) {
  // A one-day line is judged against the previous close, so it can rise all day and still count as
  // down. Other ranges, or a day without that figure, use their first close.
  const double base =
      timeframe == ChartTimeframe::oneDay && previousClose ? *previousClose : firstClose;
  return lastClose > base ? 1 : lastClose < base ? -1 : 0;
}

bool WsTickGate::accept(TimePoint now) {
  // A refused tick does not move `last_`, so a steady fast stream still gets one through per
  // kSpacing instead of being held back for good.
  if (last_ && now - *last_ < kSpacing) return false;
  last_ = now;
  return true;
}

}  // namespace veltaro
