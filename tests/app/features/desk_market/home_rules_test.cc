// The desktop home's decisions without a display: bands, cell widths, row fitting, freshness,
// breadth and circuits, sector bars, watchlist rows, portfolio texts and the heatmap layout.
#include "app/features/desk_stock/kit/home_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio_v3/utils/pv3_home_card_view.h"
#include "app/features/watchlist/models/watchlist_item.h"

namespace veltaro {
namespace {

TEST(HomeGrid, BandsFollowTheContentWidth) {
  struct Case {
    double width;
    int band;
    std::size_t rows;
  };
  for (const Case& c : {Case{1600, 1, 4}, Case{1599.5, 2, 5}, Case{1100, 2, 5}, Case{1099, 3, 7},
                        Case{1700 - 48, 1, 4}, Case{1647 - 48, 2, 5}, Case{1280 - 48, 2, 5},
                        Case{900 - 48, 3, 7}}) {
    EXPECT_EQ(homeGridBand(c.width), c.band) << c.width;
    EXPECT_EQ(homeGridRows(c.width).size(), c.rows) << c.width;
  }
  // Every row covers the twelve columns.
  for (double w : {1700.0, 1200.0, 900.0}) {
    for (const HomeRowSpec& row : homeGridRows(w)) {
      int spans = 0;
      for (const auto& cell : row.cells) spans += cell.span;
      EXPECT_EQ(spans, 12) << w;
    }
  }
  // Band 3: the chart alone on top, the news last; band 2: news across in three columns.
  const auto narrow = homeGridRows(900);
  ASSERT_EQ(narrow.front().cells.size(), 1u);
  EXPECT_EQ(narrow.front().cells[0].kind, HomePanelKind::indexChart);
  EXPECT_EQ(narrow.back().cells[0], (HomeCellSpec{HomePanelKind::news, 12, 6, 2}));
  EXPECT_EQ(homeGridRows(1200)[4].cells[0], (HomeCellSpec{HomePanelKind::news, 12, 6, 3}));
  EXPECT_EQ(homeGridRows(1700)[2].cells[2], (HomeCellSpec{HomePanelKind::heatmap, 6, 80, 0}));
  EXPECT_EQ(homeGridRows(1200)[3].cells[0], (HomeCellSpec{HomePanelKind::heatmap, 7, 60, 0}));
}

TEST(HomeGrid, CellWidthsCoverTheRowWithoutAGapAtTheRight) {
  // (1232 - 176) / 12 = 88 per column.
  const auto w = homeRowCellWidths(1232, {8, 4});
  ASSERT_EQ(w.size(), 2u);
  EXPECT_DOUBLE_EQ(w[0], 88 * 8 + 7 * 16);
  EXPECT_DOUBLE_EQ(w[0] + 16 + w[1], 1232);
  EXPECT_DOUBLE_EQ(w[1], 88 * 4 + 3 * 16);
  // An odd width: the last cell takes what rounding leaves.
  const auto odd = homeRowCellWidths(1001, {3, 3, 3, 3});
  double sum = 0;
  for (double x : odd) sum += x;
  EXPECT_NEAR(sum + 3 * 16, 1001, 1e-9);
}

TEST(HomeGrid, FitRows) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int max;
    double height;
    int rows;
  };
  for (const Case& c : {Case{10, 70.9, 0}, Case{10, 71, 1}, Case{10, 412.9, 9}, Case{10, 413, 10},
                        Case{10, 5000, 10}, Case{10, inf, 10}, Case{10, -inf, 10},
                        Case{10, std::nan(""), 10}, Case{3, 413, 3}, Case{10, 0, 0}}) {
    EXPECT_EQ(homeFitRows(c.max, c.height), c.rows) << c.height;
  }
}

MarketSummary summaryWith(const std::string& status, std::optional<std::string> asOf) {
  MarketSummary s;
  s.marketStatus = status;
  s.asOf = std::move(asOf);
  return s;
}

TEST(HomeFreshnessLabel, OpenShowsTheTimeClosedTheDay) {
  struct Case {
    std::optional<MarketSummary> summary;
    HomeFreshness expected;
  };
  const std::vector<Case> cases{
      {std::nullopt, {std::nullopt, false}},
      {summaryWith("open", "Fri, Jan 5, 3:00 PM"), {"3:00 PM", true}},
      {summaryWith("closed", "Fri, Jan 5, 3:00 PM"), {"Fri, Jan 5", false}},
      {summaryWith("open", "Fri, Jan 5"), {std::nullopt, true}},
      {summaryWith("closed", "Fri, Jan 5"), {"Fri, Jan 5", false}},
      {summaryWith("closed", std::nullopt), {std::nullopt, false}},
      {summaryWith("open", "Jan 5,12:45AM"), {"12:45AM", true}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(homeMarketFreshness(c.summary, std::nullopt), c.expected)
        << (c.summary && c.summary->asOf ? *c.summary->asOf : "none");
  }
  // The NEPSE index's own stamp wins over the summary's.
  MarketIndexModel nepse;
  nepse.key = "NEPSE";
  nepse.generatedTime = "2025-01-05T15:00:00+05:45";
  EXPECT_EQ(homeMarketFreshness(summaryWith("open", "Fri, Jan 3, 1:00 PM"), nepse).label,
            "3:00 PM");
}

StockModel stock(double ltp, double previousClose, double change) {
  StockModel s;
  s.ltp = ltp;
  s.previousClose = previousClose;
  s.change = change;
  return s;
}

TEST(HomeBreadthCounts, CircuitsAtFourteenPointSevenFive) {
  EXPECT_TRUE(atUpperCircuit(stock(114.75, 100, 14.75)));
  EXPECT_FALSE(atUpperCircuit(stock(114.74, 100, 14.74)));
  EXPECT_TRUE(atLowerCircuit(stock(85.25, 100, -14.75)));
  EXPECT_FALSE(atLowerCircuit(stock(85.26, 100, -14.74)));
  EXPECT_FALSE(atUpperCircuit(stock(200, 0, 0)));

  const std::vector<StockModel> list{stock(114.75, 100, 14.75), stock(90, 100, -10),
                                     stock(100, 100, 0), stock(50, 0, 0)};
  MarketSummary summary;
  summary.increased = 7;
  summary.declined = 8;
  summary.unchanged = 9;
  // The list wins over the summary; without a list, the summary's counts and no circuits.
  EXPECT_EQ(homeBreadth(&list, summary), (HomeBreadth{1, 1, 2, 1, 0}));
  EXPECT_EQ(homeBreadth(nullptr, summary), (HomeBreadth{7, 8, 9, -1, -1}));
  EXPECT_EQ(homeBreadth(nullptr, std::nullopt), std::nullopt);
}

TEST(HomePulse, IndexLinesAndSectorShares) {
  for (auto [h, n] : std::vector<std::pair<double, int>>{
           {0, 0}, {40, 0}, {41, 1}, {100, 3}, {124, 3}, {125, 4}, {900, 4}}) {
    EXPECT_EQ(homeIndexLineCount(h), n) << h;
  }
  EXPECT_DOUBLE_EQ(homeSectorShare(-2, 2), 1);
  EXPECT_DOUBLE_EQ(homeSectorShare(0.5, 2), 0.25);
  EXPECT_DOUBLE_EQ(homeSectorShare(1, 0), 0);
  EXPECT_EQ(homeOrderRows(31), 0);
  EXPECT_EQ(homeOrderRows(64), 2);
}

TEST(HomeWatchlist, RowsPreferThePricedLiveStock) {
  WatchlistItem item;
  item.symbol = "NABIL";
  item.stockName = "Nabil Bank";
  item.lastTradedPrice = 500;
  item.previousClose = 400;
  item.high = 0;
  StockModel live;
  live.symbol = "NABIL";
  live.ltp = 510;
  live.changePercent = 2;
  live.highPrice = 520;
  // Live price: the stock's figures, a missing high or low stays none.
  EXPECT_EQ(homeWatchRow(item, &live),
            (HomeWatchRow{"NABIL", "Nabil Bank", 510, 2, 520, std::nullopt}));
  // No live price: the item's figures and a change worked out from its close.
  live.ltp = 0;
  EXPECT_EQ(homeWatchRow(item, &live),
            (HomeWatchRow{"NABIL", "Nabil Bank", 500, 25, 0, std::nullopt}));
  item.previousClose = 0;
  EXPECT_EQ(homeWatchRow(item, nullptr).changePercent, std::nullopt);
}

// A portfolio's name reads as it was typed and stored on the desktop home's panel; the phone
// home card, as every new-style portfolio card, title-cases it.
TEST(HomePortfolio, CardsShowTheNameAsTheirPagesGiveIt) {
  struct Case {
    const char* stored;
    const char* shown;
    const char* owner;
    const char* cardTitle;
  } cases[] = {
      {"Long term", "Long term", "Long term's", "Long Term's Portfolio"},
      {"core holdings", "core holdings", "core holdings'", "Core Holdings' Portfolio"},
      {"  NEPSE picks ", "NEPSE picks", "NEPSE picks'", "NEPSE Picks' Portfolio"},
      {"mIXed", "mIXed", "mIXed's", "MIXed's Portfolio"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(portfolioShownName(c.stored), c.shown) << c.stored;
    EXPECT_EQ(portfolioOwnerText(c.stored), c.owner) << c.stored;
    EXPECT_EQ(pv3HomeCardTitle(c.stored), c.cardTitle) << c.stored;
    EXPECT_EQ(homePortfolioEyebrow(c.stored), std::optional<std::string>(c.owner)) << c.stored;
  }
}

TEST(HomePortfolio, Texts) {
  EXPECT_EQ(homeRupees(125000), "Rs 1,25,000");
  EXPECT_EQ(homeSignedRupees(1200), "+Rs 1,200");
  EXPECT_EQ(homeSignedRupees(-350), "-Rs 350");
  EXPECT_EQ(homeSignedRupees(0), "Rs 0");
  EXPECT_EQ(homePortfolioEyebrow("Growth Portfolio"), "Growth");
  EXPECT_EQ(homePortfolioEyebrow("Family  portfolio "), "Family");
  EXPECT_EQ(homePortfolioEyebrow("portfolio"), std::nullopt);
  EXPECT_EQ(homePortfolioEyebrow("Ram"), "Ram's");
  EXPECT_EQ(homePortfolioEyebrow("James"), "James'");
  EXPECT_EQ(homePortfolioEyebrow("  "), std::nullopt);
  EXPECT_EQ(homeUnitsText(1), "1 share");
  EXPECT_EQ(homeUnitsText(2.5), "2.50 shares");
  EXPECT_EQ(homeUnitsText(1000), "1,000 shares");
  EXPECT_DOUBLE_EQ(homeDayPercent(110, 10), 10);
  EXPECT_DOUBLE_EQ(homeDayPercent(100, 100), 0);
  EXPECT_DOUBLE_EQ(homeDayPercent(100, 150), 0);
}

TEST(HomeIndexChoice, KeysAndOrder) {
  MarketIndexModel banking;
  banking.index = "Banking SubIndex";
  banking.type = "Sector";
  EXPECT_EQ(HomeIndexChartPanel::keyFor(banking), "BANKINGSUBINDEX");
  MarketIndexModel nepse;
  nepse.index = "NEPSE Index";
  nepse.key = "NEPSE";
  nepse.type = "index";
  MarketIndexModel sensitive;
  sensitive.index = "Sensitive Index";
  sensitive.type = "index";
  MarketIndexModel finance;
  finance.index = "Finance Index";
  finance.type = "sector";
  const auto sorted = HomeIndexChartPanel::sortedIndices({finance, banking, sensitive, nepse});
  std::vector<std::string> names;
  for (const auto& i : sorted) names.push_back(i.index);
  EXPECT_EQ(names, (std::vector<std::string>{"NEPSE Index", "Sensitive Index", "Banking SubIndex",
                                             "Finance Index"}));
}

TEST(HomeHeatmap, BlocksStripsTilesAndHits) {
  HeatmapGroup big{"Commercial Banks",
                   {{"NABIL", 1, 600, "Commercial Banks"}, {"NICA", -1, 400, "Commercial Banks"}}};
  HeatmapGroup tiny{"Dev. banks", {{"TINY", 0, 1e-9, "Dev. banks"}}};
  const HeatmapLayout layout = homeHeatmapLayout({big, tiny}, {0, 0, 400, 200});
  // The tiny group's block is empty after the 2 px inset: gone with its tile.
  ASSERT_EQ(layout.groups.size(), 1u);
  ASSERT_EQ(layout.tiles.size(), 2u);
  const auto& g = layout.groups[0];
  EXPECT_DOUBLE_EQ(g.rect.left, 2);
  EXPECT_DOUBLE_EQ(g.label.height(), 16);
  EXPECT_DOUBLE_EQ(g.percent, 0.2);
  EXPECT_DOUBLE_EQ(layout.tiles[0].rect.top, 2 + 16 + 0.75);
  // Hit test: left and top edges in, right and bottom out.
  const HeatRect r = layout.tiles[0].rect;
  EXPECT_EQ(homeHeatmapTileAt(layout, r.left, r.top), 0u);
  EXPECT_EQ(homeHeatmapTileAt(layout, r.right, r.top), layout.tiles[1].rect.contains(r.right, r.top)
                                                           ? std::optional<std::size_t>(1)
                                                           : std::nullopt);
  EXPECT_EQ(homeHeatmapTileAt(layout, 1, 1), std::nullopt);
  // A block exactly 41.6 high (after the inset) gets no strip.
  const HeatmapLayout flat = homeHeatmapLayout({big}, {0, 0, 400, 45.6});
  EXPECT_TRUE(flat.groups[0].label.isEmpty());
  EXPECT_EQ(homeHeatmapSectorName("Dev. banks"), "Dev banks");
}

// The home map sizes a tile's text by its own rule, not the phone heatmap's: a 40 px box keeps
// its change line (at the floor of 8), and a change line too wide is left out, never shrunk.
TEST(HomeHeatmap, TileTextSizesByTheHomeRule) {
  // Every glyph is 0.6 of the size wide and the line 1.2 of the size high.
  const HeatmapTextMeasure measure = [](const std::string& text, double size, bool) {
    return HeatmapTextSize{0.6 * size * static_cast<double>(text.size()), 1.2 * size};
  };
  const HeatmapTile tile{"NABIL", 1.234, 100, "Banks"};  // change line "+1.23%"
  struct Case {
    double w, h;
    bool symbol;
    double symbolSize;
    bool change;
    double changeSize;
  };
  const Case cases[] = {
      {40, 40, true, 9, true, 8},             // sqrt(1600) / 5.2 under 9; change held at 8
      {200, 200, true, 15, true, 0.78 * 15},  // capped at 15
      {30, 60, true, 8, false, 0},            // symbol shrunk to 8; "+1.23%" at 8 is too wide
      {26, 60, false, 0, false, 0},           // the symbol would go below 8: colour only
  };
  for (const Case& c : cases) {
    const HeatmapTileText t = heatmapTileText(tile, c.w, c.h, measure, homeHeatmapTextRule());
    EXPECT_EQ(t.showSymbol, c.symbol) << c.w << "x" << c.h;
    if (c.symbol) {
      EXPECT_NEAR(t.symbolSize, c.symbolSize, 1e-9) << c.w << "x" << c.h;
    }
    EXPECT_EQ(t.showChange, c.change) << c.w << "x" << c.h;
    if (c.change) {
      EXPECT_NEAR(t.changeSize, c.changeSize, 1e-9) << c.w << "x" << c.h;
    }
  }
}

TEST(HomeRules, HeatmapTooltipStandsByThePointerInsideTheMap) {
  const struct {
    double px, py, w, h;
    HomeHeatmapTipOrigin at;
  } cases[] = {
      {100, 50, 600, 300, {114, 64}},    // right of and below the pointer
      {500, 50, 600, 300, {316, 64}},    // flipped left: 514 + 170 passes 600
      {100, 260, 600, 300, {114, 182}},  // flipped up: 274 + 64 passes 300
      {100, 40, 150, 60, {0, 0}},        // a map smaller than the box: pinned to its corner
  };
  for (const auto& c : cases) {
    EXPECT_EQ(homeHeatmapTooltipOrigin(c.px, c.py, c.w, c.h), c.at) << c.px << "," << c.py;
  }
}

}  // namespace
}  // namespace veltaro
