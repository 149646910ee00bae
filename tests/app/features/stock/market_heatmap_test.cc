#include "app/features/stock/utils/market_heatmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/features/stock/utils/stock_list_ordering.h"

namespace veltaro {
namespace {

StockModel stock(const char* symbol, const char* sector, double turnover, double percent = 1,
                 const char* company = "", const char* security = "") {
  StockModel s;
  s.symbol = symbol;
  s.sectorName = sector;
  s.totalTradeValue = turnover;
  s.changePercent = percent;
  s.ltp = 100;
  s.companyName = company;
  s.securityName = security;
  return s;
}

double round4(double v) {
  return std::round(v * 10000) / 10000;
}

TEST(MarketHeatmapTest, OrdinaryShareTest) {
  struct Case {
    const char* sector;
    const char* company;
    const char* security;
    bool ordinary;
  };
  const Case cases[] = {
      {"Commercial Banks", "", "Himal Bank Limited", true},
      {"Commercial Banks", "", "10% Himal Bank DEBENTURE 2090", false},
      {"Commercial Banks", "", "Himal Bank 8.5% 2088", false},
      {"Commercial Banks", "Himal Bank Limited", "Himal Debenture 2090", true},
      {"Commercial Banks", "Himal Bank Promoter Share", "", false},
      {"Others", "Nepal Growth Scheme", "", false},
      {"Others", "Sanchaya Yojana", "", false},
      {"Mutual Fund", "Himal Capital", "", false},
      {"MUTUAL FUND", "Himal Capital", "", false},
      {" Mutual Fund ", "Himal Capital", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarketHeatmap::isOrdinaryShare(stock("X", c.sector, 1, 0, c.company, c.security)),
              c.ordinary)
        << c.sector << " / " << c.company << " / " << c.security;
  }
}

TEST(MarketHeatmapTest, SectorLabels) {
  EXPECT_EQ(MarketHeatmap::sectorLabel("  COMMERCIAL Banks "), "Banks");
  EXPECT_EQ(MarketHeatmap::sectorLabel("Hydro Power"), "Hydropower");
  EXPECT_EQ(MarketHeatmap::sectorLabel("  Telecom "), "Telecom");
  EXPECT_EQ(MarketHeatmap::sectorLabel("   "), "Others");
}

TEST(MarketHeatmapTest, BuildSkipsUntradedAndGroupsByTurnover) {
  std::vector<StockModel> stocks = {
      stock("HYD1", "Hydro Power", 300),
      stock("BNK1", "Commercial Banks", 500),
      stock("BNK2", "Commercial Banks", 100),
      stock("HYD2", "Hydro Power", 400),
      stock("IDLE", "Hydro Power", 0),
      stock("FUND", "Mutual Fund", 900),
      stock("TEL", "Telecom", 50),
  };
  stocks.push_back(stock("NOPRICE", "Finance", 800));
  stocks.back().ltp = 0;

  const auto groups = MarketHeatmap::build(stocks);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].label, "Hydropower");
  EXPECT_DOUBLE_EQ(groups[0].turnover(), 700);
  EXPECT_EQ(groups[0].tiles[0].symbol, "HYD2");
  EXPECT_EQ(groups[1].label, "Banks");
  EXPECT_EQ(groups[2].label, "Telecom");

  // Only the largest tiles are grouped: a sector without one of them has no group.
  const auto top2 = MarketHeatmap::build(stocks, 2);
  ASSERT_EQ(top2.size(), 2u);
  EXPECT_EQ(top2[0].label, "Banks");
  EXPECT_EQ(top2[1].label, "Hydropower");
  EXPECT_EQ(top2[1].tiles.size(), 1u);

  EXPECT_TRUE(MarketHeatmap::build({}).empty());
  EXPECT_EQ(HeatmapBreadth::of({}), HeatmapBreadth{});
}

// Grouping the list ranked by turnover (as the worker ranks it) gives the groups of the whole
// list at every cut: ties keep the list's order, stocks that do not trade never take a place.
TEST(MarketHeatmapTest, RankedListGivesTheGroupsOfTheWholeList) {
  std::vector<StockModel> stocks = {
      stock("IDLE", "Hydro Power", 0),
      stock("HYD1", "Hydro Power", 300, -1),
      stock("BNK1", "Commercial Banks", 300),
      stock("FUND", "Mutual Fund", 900),
      stock("HYD2", "Hydro Power", 400, 2),
      stock("TEL", "Telecom", 50),
      stock("BNK2", "Commercial Banks", 100),
      stock("LIFE", " Life Insurance ", 300, 0.5),
      stock("PROM", "Hydro Power", 950, 1, "Some Hydro Promoter Share"),
      stock("NAN", "Finance", std::numeric_limits<double>::quiet_NaN()),
  };
  stocks.push_back(stock("NOPRICE", "Finance", 800));
  stocks.back().ltp = 0;
  const std::vector<StockModel> ranked = sortByTurnoverDesc(stocks);
  for (const std::optional<int> limit :
       {std::optional<int>(), std::optional<int>(-1), std::optional<int>(0), std::optional<int>(1),
        std::optional<int>(2), std::optional<int>(3), std::optional<int>(4),
        std::optional<int>(100)}) {
    SCOPED_TRACE(limit ? std::to_string(*limit) : "no cut");
    EXPECT_EQ(MarketHeatmap::fromRanked(ranked, limit), MarketHeatmap::build(stocks, limit));
  }
  // The three tied at 300 keep the list's order.
  const auto top4 = MarketHeatmap::fromRanked(ranked, 4);
  std::vector<std::string> symbols;
  for (const auto& g : top4) {
    for (const auto& t : g.tiles) symbols.push_back(t.symbol);
  }
  EXPECT_EQ(symbols, (std::vector<std::string>{"HYD2", "HYD1", "BNK1", "LIFE"}));
}

TEST(MarketHeatmapTest, GroupPercentIsTurnoverWeighted) {
  HeatmapGroup g{"Banks", {{"A", 2, 300, "Banks"}, {"B", -1, 100, "Banks"}}};
  EXPECT_DOUBLE_EQ(g.percent(), (2 * 300 - 1 * 100) / 400.0);
  EXPECT_EQ(HeatmapGroup{}.percent(), 0);
}

TEST(MarketHeatmapTest, ColoursAndBreadthAgreeOnRounding) {
  struct Case {
    double percent;
    double fraction;
    int breadth;  // 1 advancing, 0 unchanged, -1 declining
  };
  const Case cases[] = {{0.004, 0, 0},     {0.005, 0.30233, 1}, {-0.005, 0.30233, -1},
                        {0.5, 0.41667, 1}, {1, 0.53333, 1},     {2.5, 0.88333, 1},
                        {3, 1, 1},         {7, 1, 1},           {-3.5, 1, -1}};
  for (const Case& c : cases) {
    EXPECT_NEAR(HeatmapColors::blendFraction(c.percent), c.fraction, 1e-5) << c.percent;
    const HeatmapBreadth b = HeatmapBreadth::of({{"S", {{"X", c.percent, 10, "S"}}}});
    EXPECT_EQ(b.advancing, c.breadth == 1 ? 1 : 0) << c.percent;
    EXPECT_EQ(b.declining, c.breadth == -1 ? 1 : 0) << c.percent;
    EXPECT_EQ(b.unchanged, c.breadth == 0 ? 1 : 0) << c.percent;
    EXPECT_DOUBLE_EQ(b.turnover, 10);
  }
  EXPECT_EQ(HeatmapColors::forPercent(0.004), HeatmapColors::kNeutral);
  EXPECT_EQ(HeatmapColors::forPercent(3), HeatmapColors::kGain);
  EXPECT_EQ(HeatmapColors::forPercent(7), HeatmapColors::kGain);
  EXPECT_EQ(HeatmapColors::forPercent(-3.5), HeatmapColors::kLoss);
  // 30 % of the way from grey (0x4B,0x55,0x63) to green (0x15,0xA3,0x4A).
  EXPECT_EQ(HeatmapColors::forPercent(0.005), 0xFF3B6D5Bu);
}

TEST(MarketHeatmapTest, SquarifyWorkedExample) {
  const auto rects = squarify({6, 6, 4, 3, 2, 2, 1}, {0, 0, 6, 4});
  const std::vector<std::array<double, 4>> expected = {
      {0, 0, 3, 2},        {0, 2, 3, 4},          {3, 0, 4.7143, 2.3333}, {4.7143, 0, 6, 2.3333},
      {3, 2.3333, 4.2, 4}, {4.2, 2.3333, 5.4, 4}, {5.4, 2.3333, 6, 4}};
  ASSERT_EQ(rects.size(), expected.size());
  for (std::size_t i = 0; i < rects.size(); ++i) {
    EXPECT_EQ(round4(rects[i].left), expected[i][0]) << i;
    EXPECT_EQ(round4(rects[i].top), expected[i][1]) << i;
    EXPECT_EQ(round4(rects[i].right), expected[i][2]) << i;
    EXPECT_EQ(round4(rects[i].bottom), expected[i][3]) << i;
  }
}

TEST(MarketHeatmapTest, SquarifyEdgeCases) {
  EXPECT_TRUE(squarify({}, {0, 0, 4, 2}).empty());
  EXPECT_EQ(squarify({5}, {1, 2, 5, 4}), std::vector<HeatRect>({{1, 2, 5, 4}}));
  EXPECT_EQ(squarify({0, -2}, {0, 0, 4, 2}), std::vector<HeatRect>(2));
  EXPECT_EQ(squarify({5, 5}, {0, 0, 0, 2}), std::vector<HeatRect>(2));
  EXPECT_EQ(squarify({5, 5}, {0, 0, 4, 0}), std::vector<HeatRect>(2));
  const auto split = squarify({4, 0, 4}, {0, 0, 4, 2});
  EXPECT_TRUE(split[1].isEmpty());
  EXPECT_DOUBLE_EQ(split[0].width() * split[0].height(), 4);
  EXPECT_DOUBLE_EQ(split[2].width() * split[2].height(), 4);
  // Equal ratios join the row: two equal squares side by side in a 2 x 1 strip.
  const auto equal = squarify({1, 1}, {0, 0, 1, 2});
  EXPECT_EQ(equal, std::vector<HeatRect>({{0, 0, 1, 1}, {0, 1, 1, 2}}));
}

TEST(MarketHeatmapTest, LayoutBandsAndHitTest) {
  const std::vector<HeatmapGroup> groups = {
      {"Banks", {{"A", 1, 600, "Banks"}, {"B", -1, 200, "Banks"}}},
      {"Hotels", {{"C", 0, 10, "Hotels"}}},
  };
  const HeatmapLayout layout = HeatmapLayout::of(groups, {0, 0, 400, 300});
  ASSERT_EQ(layout.groups.size(), 2u);
  const auto& banks = layout.groups[0];
  EXPECT_EQ(banks.rect.left, 1.5);
  EXPECT_FALSE(banks.label.isEmpty());
  EXPECT_EQ(banks.label.height(), 15);
  // The small block is too low for a caption.
  EXPECT_TRUE(layout.groups[1].label.isEmpty());
  ASSERT_EQ(layout.tiles.size(), 3u);
  const HeatRect a = layout.tiles[0].rect;
  EXPECT_EQ(a.top, banks.rect.top + 15 + 0.5);
  EXPECT_EQ(layout.symbolAt(a.left, a.top), "A");
  EXPECT_EQ(layout.symbolAt(a.right, a.top), std::nullopt);
  EXPECT_EQ(layout.symbolAt(banks.label.left + 5, banks.label.top + 5), std::nullopt);
}

TEST(MarketHeatmapTest, TileTextFollowsTheRoomOfTheBox) {
  // Every glyph is 0.6 of the size wide and the line 1.2 of the size high.
  const HeatmapTextMeasure measure = [](const std::string& text, double size, bool) {
    return HeatmapTextSize{0.6 * size * static_cast<double>(text.size()), 1.2 * size};
  };
  const HeatmapTile tile{"NABIL", 1.234, 100, "Banks"};
  // 40 x 40: the floor size 8.5, and never the change line (0.78 x 8.5 is below 7.5).
  HeatmapTileText t = heatmapTileText(tile, 40, 40, measure);
  EXPECT_TRUE(t.showSymbol);
  EXPECT_DOUBLE_EQ(t.symbolSize, 8.5);
  EXPECT_FALSE(t.showChange);
  // A big box: the size from its area, capped at 15, with the change under it.
  t = heatmapTileText(tile, 200, 200, measure);
  EXPECT_DOUBLE_EQ(t.symbolSize, 15);
  EXPECT_TRUE(t.showChange);
  EXPECT_DOUBLE_EQ(t.changeSize, 0.78 * 15);
  // Too narrow for the symbol even when shrunk: colour only.
  EXPECT_FALSE(heatmapTileText(tile, 20, 60, measure).showSymbol);
  EXPECT_FALSE(heatmapTileText(tile, 0.5, 60, measure).showSymbol);
  EXPECT_EQ(heatmapPercentText(1.234), "+1.23%");
  EXPECT_EQ(heatmapPercentText(0.004), "0.00%");
  EXPECT_EQ(heatmapPercentText(-0.5), "-0.50%");
}

}  // namespace
}  // namespace veltaro
