/*
 * Checks the calculations behind the desk workspace with plain numbers, strings and small records,
 * and without a window or a provider container. The split tests follow one path: wsSplitFor gives
 * a tree, wsRatioKeys names its nodes from a prefix, wsNodeRatios picks saved or default shares,
 * and wsSplitSpans turns shares into pixels. Many checks sit right at a limit, such as 959 and
 * 960, so a shifted threshold or a changed comparison shows up. Services passed to
 * wsRememberService stay known after the call, which is why that test uses a path of its own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "app/features/desk_workspace/kit/workspace_rules.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

// The root split is keyed by the prefix alone, and a nested split adds a dot and its child index;
// the number beside each key is how many children share the space. In bigLeft only child 1 is
// split again, which gives bigLeft/r and bigLeft/r.1, while a single pane has no split and no key.
// The two-column forms have their own prefix, so ratios saved for three columns are not looked up
// for them.
TEST(WorkspaceSplit, RatioKeysOfEveryLayoutAndForm) {
  using Keys = std::vector<std::pair<std::string, int>>;
  struct Case {
    WsLayout layout;
    bool twoColumn;
    Keys keys;
  };
  const Case cases[] = {
      {WsLayout::single, false, {}},
      {WsLayout::cols2, false, {{"cols2/r", 2}}},
      {WsLayout::rows2, false, {{"rows2/r", 2}}},
      {WsLayout::cols3, false, {{"cols3/r", 3}}},
      {WsLayout::cols3, true, {{"cols3-2col/r", 2}, {"cols3-2col/r.1", 2}}},
      {WsLayout::bigLeft, false, {{"bigLeft/r", 2}, {"bigLeft/r.1", 2}}},
      {WsLayout::grid4, false, {{"grid4/r", 2}, {"grid4/r.0", 2}, {"grid4/r.1", 2}}},
      {WsLayout::grid6, false, {{"grid6/r", 2}, {"grid6/r.0", 3}, {"grid6/r.1", 3}}},
      {WsLayout::grid6, true, {{"grid6-2col/r", 2}, {"grid6-2col/r.0", 3}, {"grid6-2col/r.1", 3}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wsRatioKeys(wsSplitFor(c.layout, c.twoColumn), wsRatioPrefix(c.layout, c.twoColumn)),
              c.keys)
        << name(c.layout) << c.twoColumn;
  }
  // The two-column form of grid6 keeps reading order in pairs.
  const WsSplit& two = wsSplitFor(WsLayout::grid6, true);
  // Pane numbers count from 0. The second place of the first child holds pane 2 and the first
  // place of the second child holds pane 1, so panes 0 and 1 share the top row.
  EXPECT_EQ(*two.children[0].children[1].pane, 2);
  EXPECT_EQ(*two.children[1].children[0].pane, 1);
  EXPECT_TRUE(wsUsesTwoColumn(WsLayout::cols3, 959));
  // A 1280 px window with the rail open still shows three columns.
  EXPECT_FALSE(wsUsesTwoColumn(WsLayout::cols3, 960));
  EXPECT_FALSE(wsUsesTwoColumn(WsLayout::cols3, 1044));
  // grid4 is already two columns wide, so a width below 960 does not change its form.
  EXPECT_FALSE(wsUsesTwoColumn(WsLayout::grid4, 900));
}

TEST(WorkspaceSplit, SizesDefaultsAndSavedEntries) {
  const WsSplit& cols2 = wsSplitFor(WsLayout::cols2);
  // One gap of 6 comes off first: 1006 - 6 = 1000, half of which is 500 for each pane, and the
  // second starts at 500 + 6 = 506.
  auto spans = wsSplitSpans(cols2.defaultRatios(), 1006);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_DOUBLE_EQ(spans[0].size, 500);
  EXPECT_DOUBLE_EQ(spans[1].start, 506);
  EXPECT_DOUBLE_EQ(spans[1].size, 500);
  EXPECT_EQ(wsSplitFor(WsLayout::bigLeft).defaultRatios(), (std::vector<double>{0.6, 0.4}));
  // A saved entry with the wrong number of values is ignored; a right one is used as stored.
  WsRatios ratios = {{"cols2/r", {0.2, 0.3, 0.5}}};
  EXPECT_EQ(wsNodeRatios(cols2, "cols2/r", ratios), (std::vector<double>{0.5, 0.5}));
  // Only the number of values decides whether an entry is used. These add up to 1.1 and still come
  // back unchanged, so reading does not normalise them.
  ratios["cols2/r"] = {0.2, 0.9};
  EXPECT_EQ(wsNodeRatios(cols2, "cols2/r", ratios), (std::vector<double>{0.2, 0.9}));
}

// The pixel delta is divided by the available width and moved from one neighbour of the divider to
// the other. Each side keeps the smaller of 150 pixels and 45 % of the available width: with 1000
// that is a share of 0.15, with 200 it is 90 pixels or 0.45. In the last row the two neighbours
// hold only 200 pixels together, less than twice 150, so no position is allowed and the ratios
// stay.
TEST(WorkspaceSplit, DragClamp) {
  struct Case {
    std::vector<double> start;
    int divider;
    double delta;
    double available;
    std::vector<double> expect;
  };
  const Case cases[] = {
      // 1006 wide less one gap: the right pane keeps 150 pixels.
      {{0.5, 0.5}, 0, 1000, 1000, {0.85, 0.15}},
      {{0.5, 0.5}, 0, -1000, 1000, {0.15, 0.85}},
      {{0.5, 0.5}, 0, 100, 1000, {0.6, 0.4}},
      // A narrow box reserves at most 45 % per side.
      {{0.5, 0.5}, 0, 1000, 200, {0.55, 0.45}},
      // Only the two neighbours change.
      {{0.3, 0.3, 0.4}, 1, 100, 1000, {0.3, 0.4, 0.3}},
      // No room: nothing moves.
      {{0.5, 0.5}, 0, 10, 0, {0.5, 0.5}},
      {{0.1, 0.1, 0.8}, 0, 10, 1000, {0.1, 0.1, 0.8}},
  };
  for (const Case& c : cases) {
    auto got = wsDragRatios(c.start, c.divider, c.delta, c.available);
    // The size is asserted first because the loop uses the same index for both lists. The
    // comparison allows 1e-9 since the shares come from floating-point sums.
    ASSERT_EQ(got.size(), c.expect.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expect[i], 1e-9);
  }
}

TEST(WorkspacePopover, Placement) {
  // Right-aligned under a button whose right edge is 100 from the left: pushed in to 8.
  auto p = wsPlacePopover({60, 10, 40, 30}, std::nullopt, 1280, 800, 342, 460, true);
  // The wish is 100 - 342 = -242, which is moved to the margin of 8. The top is the anchor's lower
  // edge plus a gap of 6: 10 + 30 + 6 = 46.
  EXPECT_DOUBLE_EQ(p.left, 8);
  EXPECT_DOUBLE_EQ(p.width, 342);
  EXPECT_TRUE(p.below);
  EXPECT_DOUBLE_EQ(p.top, 46);
  // A 300-wide overlay: 284 wide at 8.
  p = wsPlacePopover({200, 10, 40, 30}, std::nullopt, 300, 800, 342, 460, true);
  // The width shrinks to the overlay less a margin of 8 on both sides: 300 - 16 = 284.
  EXPECT_DOUBLE_EQ(p.width, 284);
  EXPECT_DOUBLE_EQ(p.left, 8);
  struct Side {
    double below, above;
    bool opensBelow;
    double maxHeight;
  };
  // With 150 below and 500 above it opens upward, and the height is capped at the wanted 460. With
  // 230 below it stays below and takes just those 230. With 40 on both sides it also stays below,
  // and the height does not fall under 120 even though that is more than the room.
  for (const Side& s :
       {Side{150, 500, false, 460}, Side{230, 500, true, 230}, Side{40, 40, true, 120}}) {
    // An anchor of height 0 at y with above = y - 14 and below = H - y - 14.
    const double y = s.above + 14;
    const double H = y + s.below + 14;
    p = wsPlacePopover({100, y, 50, 0}, std::nullopt, 1280, H, 300, 460, false);
    EXPECT_EQ(p.below, s.opensBelow) << s.below;
    EXPECT_DOUBLE_EQ(p.maxHeight, s.maxHeight) << s.below;
    if (!p.below) {
      // Above the anchor the position is given from the overlay's bottom, so the popover's lower
      // edge stays 6 over the anchor. For the first row y is 514 and H is 678, which gives 678 -
      // 514 + 6 = 170.
      EXPECT_DOUBLE_EQ(p.bottomOffset, H - y + 6);
    }
  }
  // A right click opens at the point, 6 below it, even on a right-aligned popover.
  p = wsPlacePopover({300, 10, 120, 30}, WsPoint{20, 12}, 1280, 800, 190, 460, true);
  // The point is relative to the anchor's corner: 300 + 20 = 320 across, and 10 + 12 + 6 = 28
  // down. The anchor's own size plays no part.
  EXPECT_DOUBLE_EQ(p.left, 320);
  EXPECT_DOUBLE_EQ(p.top, 28);
}

// The small layout picture uses the same default shares as the real split, and the cells come in
// pane order. For bigLeft the gap of 2.5 leaves 43.5 across, of which the first cell takes 0.6, or
// 26.1; the right column starts at 28.6 and has two cells of 14.75 height.
TEST(WorkspacePopover, GlyphCells) {
  auto cells = wsGlyphCells(WsLayout::bigLeft, 46, 32, 2.5);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_DOUBLE_EQ(cells[0].width, (46 - 2.5) * 0.6);
  EXPECT_DOUBLE_EQ(cells[0].height, 32);
  EXPECT_DOUBLE_EQ(cells[1].x, cells[0].width + 2.5);
  EXPECT_DOUBLE_EQ(cells[1].height, (32 - 2.5) / 2);
  EXPECT_DOUBLE_EQ(cells[2].y, cells[1].height + 2.5);
  EXPECT_EQ(wsGlyphCells(WsLayout::grid6, 46, 32, 2.5).size(), 6u);
  EXPECT_EQ(wsGlyphCells(WsLayout::single, 18, 14, 1.6), (std::vector<WsRect>{{0, 0, 18, 14}}));
}

// A known path decides the title and icon even when a hint is given, as /watchlist shows. For an
// unknown path the hint becomes the title, and a hint equal to a catalogue title also brings the
// service entry. A title made from the path brings none: /rsi-filter reads "RSI Filter" but has no
// service.
TEST(WorkspaceCatalog, DescribeTable) {
  struct Case {
    std::string location;
    std::optional<std::string> hint;
    std::string title;
    WsPageIcon icon;
    bool service;
  };
  const Case cases[] = {
      {"/stock-detail?symbol=nabil", std::nullopt, "NABIL", WsPageIcon::chart, false},
      {"/stock-detail", std::nullopt, "Stock", WsPageIcon::chart, false},
      {"/notifications", std::nullopt, "Notifications", WsPageIcon::notifications, false},
      {"/portfolio-v3", std::nullopt, "Portfolio", WsPageIcon::portfolio, false},
      {"/", std::nullopt, "Page", WsPageIcon::page, false},
      {"", std::nullopt, "Page", WsPageIcon::page, false},
      {"/rsi-filter?x=1", std::nullopt, "RSI Filter", WsPageIcon::page, false},
      {"/watchlist", "Nothing by that name", "Watchlist", WsPageIcon::watchlist, false},
      {"/somewhere-else", "Nothing by that name", "Nothing by that name", WsPageIcon::page, false},
      {"/somewhere-else", "RSI Filter", "RSI Filter", WsPageIcon::page, true},
  };
  for (const Case& c : cases) {
    auto info = wsDescribe(c.location, c.hint);
    EXPECT_EQ(info.title, c.title) << c.location;
    EXPECT_EQ(info.icon, c.icon) << c.location;
    EXPECT_EQ(info.service.has_value(), c.service) << c.location;
  }
}

TEST(WorkspaceCatalog, RememberedEntryWinsAndStays) {
  auto picks = wsQuickPicks();
  // The later lines index picks up to 2, so a short list has to stop the test here.
  ASSERT_GE(picks.size(), 6u);
  EXPECT_EQ(picks[0].title, "Watchlist");
  const ServiceItem first = picks[1];
  wsRememberService("/ws-test-remembered", first);
  // The second call for the same path must not replace the first entry; the title checked below is
  // still that of picks[1].
  wsRememberService("/ws-test-remembered", picks[2]);
  auto info = wsDescribe("/ws-test-remembered");
  ASSERT_TRUE(info.service);
  EXPECT_EQ(info.title, first.title);
}

TEST(WorkspaceCatalog, SectionsTakeEachEntryOnce) {
  auto sections = wsCatalog();
  ASSERT_FALSE(sections.empty());
  EXPECT_EQ(sections[0].title, "Pages");
  std::set<std::string> seen;
  for (const auto& s : sections) {
    EXPECT_FALSE(s.items.empty()) << s.title;
    // insert reports false when the title is already in the set, and the set spans all sections,
    // so this also catches a title listed in two different sections.
    for (const auto& item : s.items) EXPECT_TRUE(seen.insert(item.title).second) << item.title;
  }
  bool heatmapInPages = false;
  for (const auto& item : sections[0].items) heatmapInPages |= item.title == "Market Heatmap";
  EXPECT_TRUE(heatmapInPages);
}

TEST(WorkspaceCatalog, PagePickerSearch) {
  // A small fixed catalogue keeps the expected rows independent of what wsCatalog offers.
  const std::vector<WsCatalogSection> catalog = {
      {"Pages", {{.title = "Live Market"}, {.title = "Market Heatmap"}}},
      {"Tools", {{.title = "Stock Scanner"}, {.title = "Volume Scanner"}}}};
  auto shown = [&](const std::string& q, bool withChart) {
    std::vector<std::string> out;
    for (const auto& r : wsPageSearch(catalog, q, withChart)) {
      // Turns each row into one word for comparison: the chart row, an item by its title, or a
      // header marked with #. The header is read only when the row has neither of the others.
      out.push_back(r.chart ? "[chart]" : r.item ? r.item->title : "#" + r.header);
    }
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(shown("", true), (V{"[chart]", "#Pages", "Live Market", "Market Heatmap", "#Tools",
                                "Stock Scanner", "Volume Scanner"}));
  EXPECT_EQ(shown("", false).front(), "#Pages");
  // "Chart" stays while "chart" contains the query; a section without a match is left out.
  EXPECT_EQ(shown("  AR ", true), (V{"[chart]", "#Pages", "Live Market", "Market Heatmap"}));
  // The query has to be contained in the word, not the other way round, so "charts" loses the
  // chart row as well and the result is empty.
  EXPECT_EQ(shown("charts", true), V{});
  EXPECT_EQ(shown("scanner", true), (V{"#Tools", "Stock Scanner", "Volume Scanner"}));
}

// Only the last path segment counts. Dashes and underscores both separate words, and empty pieces
// are dropped, so "/macd--signal/" gives two words without a double space or a blank end.
TEST(WorkspaceCatalog, Prettify) {
  const std::pair<const char*, const char*> cases[] = {
      {"/ipo-result", "IPO Result"},
      {"/52w-high-low", "52W High Low"},
      {"/tools/stock_capitalization", "Stock Capitalization"},
      {"/macd--signal/", "MACD Signal"},
      {"/smart-money_sip", "Smart Money SIP"},
  };
  for (const auto& [path, want] : cases) EXPECT_EQ(wsPrettify(path), want) << path;
}

TEST(WorkspacePane, StartColumnsAndPageSize) {
  EXPECT_EQ(wsStartColumns(359), 2);
  EXPECT_EQ(wsStartColumns(360), 3);
  EXPECT_EQ(wsStartColumns(471), 3);
  EXPECT_EQ(wsStartColumns(472), 4);
  EXPECT_EQ(wsStartColumns(2000), 4);
  // The page gets at least 460 by 340 even in a pane of 300 by 200, and the heatmap path, looked
  // up without its query, needs a width of 560. The last call passes true and gets the pane's own
  // 300 back.
  auto s = wsPanePageSize("/live-nepse", false, 300, 200);
  EXPECT_DOUBLE_EQ(s.width, 460);
  EXPECT_DOUBLE_EQ(s.height, 340);
  EXPECT_DOUBLE_EQ(wsPanePageSize("/market-heatmap?x=1", false, 300, 900).width, 560);
  EXPECT_DOUBLE_EQ(wsPanePageSize("/workspace-pane", true, 300, 200).width, 300);
}

TEST(WorkspacePickList, HighlightAndReveal) {
  // Header, A, B, header, C: Down twice reaches C, a third keeps it.
  int sel = 0;
  // The highlight counts selectable entries and skips headers, so three entries give positions 0
  // to 2, and moves past either end stay there.
  sel = wsMoveHighlight(sel, 1, 3);
  sel = wsMoveHighlight(sel, 1, 3);
  EXPECT_EQ(sel, 2);
  EXPECT_EQ(wsMoveHighlight(sel, 1, 3), 2);
  EXPECT_EQ(wsMoveHighlight(0, -1, 3), 0);
  std::vector<WsPickEntry> flat;
  for (int i = 0; i < 10; ++i) flat.push_back({i, {}});
  // Rows are 32 high. Row 6 spans 192 to 224, so a view of 200 must scroll by 24 to show its lower
  // edge. Row 0 lies above that offset and pulls it back to 0, and row 3, from 96 to 128, is
  // already in view and leaves it alone.
  EXPECT_DOUBLE_EQ(wsRevealOffset(flat, 6, 0, 200), 24);
  EXPECT_DOUBLE_EQ(wsRevealOffset(flat, 0, 24, 200), 0);
  EXPECT_DOUBLE_EQ(wsRevealOffset(flat, 3, 24, 200), 24);
  std::vector<WsPickEntry> headed = {
      {std::nullopt, "I"}, {0, {}}, {1, {}}, {std::nullopt, "S"}, {2, {}}};
  // Headers are 28 high and count towards the position but not the index: entry 2 starts at 120
  // and ends at 152, so a view of 100 scrolls to 52.
  EXPECT_DOUBLE_EQ(wsRevealOffset(headed, 2, 0, 100), 28 + 64 + 28 + 32 - 100);
}

StockModel stock(std::string symbol, std::string company, double change = 0) {
  StockModel s;
  s.symbol = std::move(symbol);
  s.companyName = std::move(company);
  s.changePercent = change;
  return s;
}

// The key may be left empty, which lets a test look up an index by its name alone.
MarketIndexModel index(std::string name, std::string type, std::string key = {}) {
  MarketIndexModel m;
  m.index = std::move(name);
  m.type = std::move(type);
  m.key = std::move(key);
  return m;
}

TEST(WorkspaceChartPane, MatchStocksAndSymbolSearch) {
  std::vector<StockModel> stocks = {stock("NABILP", "Nabil Preferred"), stock("ANAB", "Anab"),
                                    stock("NABIL", "Nabil Bank"), stock("XYZ", "The Nabil Trust")};
  auto names = [](const std::vector<StockModel>& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s.symbol);
    return out;
  };
  // Symbols that begin with the query come first, then symbols that contain it, then matches in
  // the company name only, such as XYZ.
  EXPECT_EQ(names(deskMatchStocks(stocks, " Nab ")),
            (std::vector<std::string>{"NABIL", "NABILP", "ANAB", "XYZ"}));
  // The limit applies after ranking; cutting the source list first would have returned NABILP and
  // ANAB.
  EXPECT_EQ(names(deskMatchStocks(stocks, "nab", 2)),
            (std::vector<std::string>{"NABIL", "NABILP"}));
  EXPECT_TRUE(deskMatchStocks(stocks, "  ").empty());

  std::vector<MarketIndexModel> indices = {index("Banking SubIndex", "sector"),
                                           index("NEPSE Index", "index", "NEPSE"),
                                           index("Sensitive Index", "index")};
  // An empty query lists no stocks, only indices and sectors under their own headers. The banking
  // record is first in the input but goes to the sectors because of its type.
  auto rows = wsSymbolSearch(indices, stocks, "");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].header, "Indices");
  EXPECT_EQ(rows[1].choice->symbol, "NEPSE");
  EXPECT_EQ(rows[3].header, "Sectors");
  EXPECT_EQ(rows[4].choice->name, "Commercial Banks");  // the sector's one name

  std::vector<StockModel> many;
  for (int i = 0; i < 50; ++i) many.push_back(stock("IX" + std::to_string(i), "x"));
  std::vector<MarketIndexModel> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back(index("Ix " + std::to_string(i), "index"));
  rows = wsSymbolSearch(twelve, many, "ix");
  // Each group is cut on its own: 50 stocks to 40 and 12 indices to 8, plus a header for each. The
  // second header therefore sits at 1 + 40 = 41.
  ASSERT_EQ(rows.size(), 1u + 40 + 1 + 8);
  EXPECT_EQ(rows[0].header, "Stocks");
  EXPECT_EQ(rows[41].header, "Indices");

  // This record has no key, so it is found by its name in capitals without the space. The lookup
  // is case-sensitive, as "nepse" below shows.
  auto found = wsIndexFor(indices, {}, "SENSITIVEINDEX");
  ASSERT_TRUE(found);
  EXPECT_EQ(wsIndexName(*found), "Sensitive Index");
  EXPECT_FALSE(wsIndexFor(indices, {}, "nepse"));
  // The index records read from the backend carry keys made from their names.
  const std::vector<MarketIndexModel> read = {index("Sensitive Index", "index", "SENSITIVE_INDEX"),
                                              index("NEPSE Index", "index", "NEPSE_INDEX")};
  found = wsIndexFor(read, {}, "NEPSE");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->index, "NEPSE Index");
  EXPECT_EQ(wsIndexFor(read, {}, "NEPSE_INDEX")->index, "NEPSE Index");
  // "NEPSE" finds the key NEPSE_INDEX, but that is no general rule for shortened keys: "SENSITIVE"
  // does not find SENSITIVE_INDEX.
  EXPECT_FALSE(wsIndexFor(read, {}, "SENSITIVE"));
}

TEST(WorkspaceChartPane, HeaderBodyAndLineColour) {
  EXPECT_FALSE(wsChartHeader(339, true, true).price);
  EXPECT_TRUE(wsChartHeader(340, true, true).price);
  EXPECT_FALSE(wsChartHeader(419, true, true).pill);
  EXPECT_TRUE(wsChartHeader(420, true, true).pill);
  // The pill needs both the width and the first flag; 420 is wide enough, yet false hides it.
  EXPECT_FALSE(wsChartHeader(420, false, true).pill);
  EXPECT_TRUE(wsChartHeader(599, true, true).compact);
  EXPECT_FALSE(wsChartHeader(600, true, true).compact);
  struct Body {
    double height;
    bool controls;
    double chart;
  };
  // From a height of 240 the controls appear and take 38, leaving 202. Below that the chart gets
  // the whole height, but not less than 60.
  for (const Body& b :
       {Body{239, false, 239}, Body{240, true, 202}, Body{80, false, 80}, Body{50, false, 60}}) {
    auto got = wsCandleBody(600, b.height);
    EXPECT_EQ(got.controls, b.controls) << b.height;
    EXPECT_DOUBLE_EQ(got.chartHeight, b.chart) << b.height;
  }
  EXPECT_EQ(wsCandleBody(520, 300).initialBars, 90);
  EXPECT_EQ(wsCandleBody(519, 300).initialBars, 50);
  // For one day the last value is compared with the optional reference, 100 against 100, so the
  // trend is 0. For one week the reference is ignored and 90 to 100 counts as a rise. Without a
  // reference, one day also falls back to the first value, and 110 to 100 is a fall.
  EXPECT_EQ(wsLineTrend(ChartTimeframe::oneDay, 100.0, 90, 100), 0);
  EXPECT_EQ(wsLineTrend(ChartTimeframe::oneWeek, 100.0, 90, 100), 1);
  EXPECT_EQ(wsLineTrend(ChartTimeframe::oneDay, std::nullopt, 110, 100), -1);
}

TEST(WorkspaceChartPane, LiveTicksAtMostEvery900ms) {
  WsTickGate gate;
  const auto t0 = std::chrono::steady_clock::time_point{} + 10s;
  EXPECT_TRUE(gate.accept(t0));
  EXPECT_FALSE(gate.accept(t0 + 500ms));
  // The wait runs from the last accepted tick. Had the refused one at 500 ms restarted it, only
  // 450 ms would have passed and this tick would fail.
  EXPECT_TRUE(gate.accept(t0 + 950ms));
  EXPECT_FALSE(gate.accept(t0 + 950ms + 899999us));
  // Exactly 900 ms is enough; one microsecond less, as above, is not.
  EXPECT_TRUE(gate.accept(t0 + 950ms + 900ms));
}

}  // namespace
}  // namespace veltaro
