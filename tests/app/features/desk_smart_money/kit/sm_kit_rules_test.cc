/*
 * Pins the figures, labels and orderings the smart-money views show, by calling plain functions
 * with small hand-made rows and no window. Three builders supply the input: one broker's trades in
 * one stock, a stock's top-buyer and top-seller totals, and a sector whose totals are added up
 * from its entries. The first tests cover labels, search, selection, double clicks and paging;
 * later ones cover dominance, flow, the heatmap and the stock lookup. The tests share no state, so
 * each can be read and changed alone.
 */
#include "app/features/desk_smart_money/kit/sm_kit_rules.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/features/desk_smart_money/kit/sm_heatmap_rules.h"
#include "app/features/desk_smart_money/kit/sm_stocks.h"
#include "app/features/desk_smart_money/kit/sm_view_rules.h"

namespace veltaro {
namespace {

using std::chrono::milliseconds;

// Leaves the netting to the code under test: 1000 bought and 400 sold go in as they are, and 600
// must come out. The two quantity and amount pairs are easy to swap in a call; buys come first.
AccDistEntry entry(std::string symbol, std::string broker, std::int64_t buyQty, double buyAmt,
                   std::int64_t sellQty, double sellAmt, std::string name = "") {
  AccDistEntry e;
  e.symbol = std::move(symbol);
  e.brokerId = std::move(broker);
  e.brokerName = std::move(name);
  e.buyQty = buyQty;
  e.buyAmt = buyAmt;
  e.sellQty = sellQty;
  e.sellAmt = sellAmt;
  return e;
}

TEST(SmKitRulesTest, BrokerLabelFallsBackToTheNumberThenUnknown) {
  EXPECT_EQ(smBrokerLabel("", ""), "Unknown broker");
  // The number is trimmed, and a name of blanks counts as no name.
  EXPECT_EQ(smBrokerLabel(" 58 ", "   "), "Broker 58");
  // A real name is checked loosely: the label must not be empty or fall back to the number, but
  // its exact wording is left open.
  EXPECT_FALSE(smBrokerLabel("58", "Naasa Securities Co. Ltd.").empty());
  EXPECT_NE(smBrokerLabel("58", "Naasa Securities Co. Ltd."), "Broker 58");
}

TEST(SmKitRulesTest, BuySellSplitKeepsBothPartsVisible) {
  // Nothing traded gives an even split, where a plain division would be 0 by 0.
  const SmSplit none = smBuySellSplit(0, 0);
  EXPECT_EQ(none.buyPct, "50.0%");
  EXPECT_EQ(none.sellPct, "50.0%");
  const SmSplit allBuy = smBuySellSplit(10, 0);
  EXPECT_EQ(allBuy.buyPct, "100.0%");
  EXPECT_EQ(allBuy.sellPct, "0.0%");
  // The texts say 100.0% and 0.0%, but the widths are 999 to 1, so the empty side still gets a
  // sliver of the bar.
  EXPECT_EQ(allBuy.buyFlex, 999);
  EXPECT_EQ(allBuy.sellFlex, 1);
  EXPECT_EQ(smBuySellSplit(3, 1).buyPct, "75.0%");
  // 52 of 40 would be 1.3 and is held at 1; a whole of 0 gives 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(smShareFraction(52, 40), 1.0);
  EXPECT_DOUBLE_EQ(smShareFraction(10, 0), 0.0);
  EXPECT_DOUBLE_EQ(smShareFraction(10, 40), 0.25);
}

TEST(SmKitRulesTest, SearchMatchesTrimmedLowerCasedQueries) {
  const std::vector<std::string> texts = {"NABIL Commercial Banks", "NICA 58 Naasa", "UPPER"};
  // A query of blanks is no filter, so all three rows stay.
  EXPECT_EQ(smVisibleRows(texts, smSearchQuery("   ")).size(), 3u);
  // The result holds positions in the given list, not texts: " naasa " finds "Naasa" in the row at
  // index 1.
  EXPECT_EQ(smVisibleRows(texts, smSearchQuery(" naasa ")), std::vector<std::size_t>{1});
  EXPECT_TRUE(smVisibleRows(texts, smSearchQuery("zzz")).empty());
  EXPECT_EQ(smEmptyTitle("0 stocks", "  zzz "), "No match for \"zzz\"");
  EXPECT_EQ(smEmptyTitle("0 stocks", "  "), "0 stocks");
}

TEST(SmKitRulesTest, SelectionKeepsAHiddenRowAndDefaultsOnlyWhenWide) {
  const std::vector<std::string> keys = {"A", "B", "C"};
  // The answer is an index into keys, not into the visible list. The last argument says whether
  // the layout is wide; only then is the first visible row taken by default.
  EXPECT_EQ(smSelectedRow(keys, {0, 1, 2}, std::nullopt, true), 0u);
  EXPECT_EQ(smSelectedRow(keys, {0, 1, 2}, std::nullopt, false), std::nullopt);
  // B is hidden by the search but stays selected.
  EXPECT_EQ(smSelectedRow(keys, {2}, std::string("B"), true), 1u);
  // A key no row carries falls back to the default.
  EXPECT_EQ(smSelectedRow(keys, {2}, std::string("Z"), true), 2u);
  // With no visible row there is nothing to default to, even when wide.
  EXPECT_EQ(smSelectedRow(keys, {}, std::string("Z"), true), std::nullopt);
}

TEST(SmKitRulesTest, DoubleClickIsTwoClicksOnOneRowUnder350Ms) {
  // Times are passed in, so the test needs no sleeping; starting an hour in keeps the first click
  // well clear of a zero time point.
  const auto t0 = SmTapMemory::Clock::time_point{} + std::chrono::hours(1);
  SmTapMemory m;
  EXPECT_FALSE(m.tap("A", t0));
  EXPECT_TRUE(m.tap("A", t0 + milliseconds(349)));
  // A third quick click starts over.
  EXPECT_FALSE(m.tap("A", t0 + milliseconds(400)));
  // 750 - 400 is exactly 350 ms, which is already too late; this click then counts as the first of
  // a new pair.
  EXPECT_FALSE(m.tap("A", t0 + milliseconds(750)));
  // Only 50 ms later, but on another row. B is now the remembered row, so A at 810 does not pair
  // with A at 750 either.
  EXPECT_FALSE(m.tap("B", t0 + milliseconds(800)));
  EXPECT_FALSE(m.tap("A", t0 + milliseconds(810)));
}

TEST(SmKitRulesTest, CountBandAndPeriodTexts) {
  EXPECT_EQ(smCountLabel(12, 12, "stocks"), "12 stocks");
  EXPECT_EQ(smCountLabel(3, 12, "stocks"), "3 of 12 stocks");
  // The trailing true marks the total as a lower bound, shown by the "+"; it stays on the total
  // when a search narrows the list.
  EXPECT_EQ(smCountLabel(50, 50, "brokers buying", true), "50+ brokers buying");
  EXPECT_EQ(smCountLabel(4, 50, "brokers buying", true), "4 of 50+ brokers buying");
  struct Band {
    std::string label;
    bool hasBand;
    std::string shows;
  };
  // The separator in a range becomes "to", with or without spaces around it. The second label is
  // split into two literals because a hex escape takes in every hex digit that follows and would
  // swallow the 5 and the 1.
  for (const Band& b : std::vector<Band>{{"5K \xE2\x80\x93 11K", true, "5K to 11K"},
                                         {"40K\xE2\x80\x93"
                                          "51K",
                                          true, "40K to 51K"},
                                         {"Above 1L", true, "Above 1L"},
                                         {"All", false, "Any amount"}}) {
    EXPECT_EQ(smBandLabel(b.label, b.hasBand), b.shows) << b.label;
  }
  EXPECT_EQ(smPeriodLabel(AccDistTimeframe::threeDay), "3 days");
  EXPECT_EQ(smPeriodLabel(AccDistTimeframe::oneYear), "1 year");
}

TEST(SmKitRulesTest, NextPageOnlyNearTheEndWithMoreAndNoneLoading) {
  // 760 of 1000 leaves 240 to scroll and asks for a page; 759 leaves 241 and does not. The last
  // three lines sit at the very end and each turn one of the three flags, showing that any one of
  // them alone stops the request.
  EXPECT_TRUE(smWantsNextPage(760, 1000, true, false, true));
  EXPECT_FALSE(smWantsNextPage(759, 1000, true, false, true));
  EXPECT_FALSE(smWantsNextPage(1000, 1000, true, true, true));
  EXPECT_FALSE(smWantsNextPage(1000, 1000, false, false, true));
  EXPECT_FALSE(smWantsNextPage(1000, 1000, true, false, false));
}

// Sets only the quantities; ratio, strength and share are worked out from them by the code under
// test.
BrokerDominanceRow dominance(std::string symbol, std::int64_t bought, std::int64_t sold,
                             std::int64_t vol) {
  BrokerDominanceRow r;
  r.symbol = std::move(symbol);
  r.topBuyersBuyQty = bought;
  r.topSellersSellQty = sold;
  r.totalVol = vol;
  return r;
}

TEST(SmViewRulesTest, DominanceLeadAndControl) {
  struct Case {
    std::int64_t bought, sold;
    std::string lead;
    SmTone tone;
  };
  // The lead is the larger side over the smaller, so 100 against 300 reads 3.00 and only the tone
  // tells that sellers lead. A lead of 1.40 is still neutral and 1.50 is not; no sales at all
  // gives the infinite lead.
  for (const Case& c : std::vector<Case>{{500, 0, "\xE2\x88\x9E", SmTone::gain},
                                         {150, 100, "1.50\xC3\x97", SmTone::gain},
                                         {100, 300, "3.00\xC3\x97", SmTone::loss},
                                         {100, 100, "1.00\xC3\x97", SmTone::neutral},
                                         {140, 100, "1.40\xC3\x97", SmTone::neutral}}) {
    const auto row = dominance("X", c.bought, c.sold, 1000);
    EXPECT_EQ(smLeadText(row.ratio()), c.lead) << c.bought << "/" << c.sold;
    EXPECT_EQ(smDominanceTone(row), c.tone) << c.bought << "/" << c.sold;
  }
  EXPECT_EQ(dominance("X", 300, 100, 1).strength(), DominanceStrength::dominant);
  // Without volume there is no share to state, so the result is empty rather than 0.
  EXPECT_EQ(smTopShare(dominance("X", 1, 1, 0)), std::nullopt);
  // Both sides together are 1800 of 1000, or 180%, which is held at 100.
  EXPECT_EQ(smTopShare(dominance("X", 900, 900, 1000)), 100.0);
  // Ties: equal sides count under the buyers; the infinite ratio sorts first.
  const auto sorted =
      smDominanceOrder({dominance("EVEN", 100, 100, 1000), dominance("INF", 10, 0, 100),
                        dominance("SELL", 100, 400, 1000)});
  EXPECT_EQ(sorted.front().symbol, "INF");
  const auto summary = smDominanceSummary(sorted);
  // INF and EVEN count for the buyers, SELL for the sellers. SELL's lead of 4 loses to the
  // infinite one in the biggest-lead figure.
  EXPECT_EQ(summary.buyersLead, 2u);
  EXPECT_EQ(summary.sellersLead, 1u);
  EXPECT_EQ(summary.biggestLead, "\xE2\x88\x9E");
  EXPECT_EQ(summary.biggestSub, "INF \xC2\xB7 buyers");
}

TEST(SmViewRulesTest, MedianTakesTheUpperMiddle) {
  // An even count takes the higher of the two middle values, 3, not their mean of 2.5. Missing
  // values are dropped first, and the input need not be sorted.
  EXPECT_EQ(smMedian({1.0, 2.0, 3.0, 4.0}), 3.0);
  EXPECT_EQ(smMedian({std::nullopt, 2.5}), 2.5);
  EXPECT_EQ(smMedian({std::nullopt}), std::nullopt);
  EXPECT_EQ(smMedian({5.0, 1.0, 3.0}), 3.0);
}

TEST(SmViewRulesTest, FlowFiguresOfBothSides) {
  const auto e = entry("NABIL", "58", 1000, 500000, 400, 220000);
  // Units are 1000 - 400, the amount is 500000 - 220000, and the share is 600 of the 1000 bought.
  // The average is 500000 / 1000 = 500, and a price of 550 lies 10% above it.
  const auto buy = smFlowFigures(e, SmSide::buy, 550.0);
  EXPECT_EQ(buy.units, 600);
  EXPECT_DOUBLE_EQ(buy.amount, 280000);
  EXPECT_DOUBLE_EQ(buy.pct, 60);
  EXPECT_DOUBLE_EQ(buy.avg, 500);
  ASSERT_TRUE(buy.vsAvg);
  EXPECT_DOUBLE_EQ(*buy.vsAvg, 10);
  // A sell side without sales: no share, no average, no "vs avg".
  const auto noSales = smFlowFigures(entry("NABIL", "58", 10, 5000, 0, 0), SmSide::sell, 550.0);
  EXPECT_DOUBLE_EQ(noSales.pct, 0);
  EXPECT_DOUBLE_EQ(noSales.avg, 0);
  EXPECT_FALSE(noSales.vsAvg);
  // An unknown stock gives no "vs avg"; equal sides give 0 units.
  EXPECT_FALSE(smFlowFigures(e, SmSide::buy, std::nullopt).vsAvg);
  EXPECT_EQ(smFlowFigures(entry("A", "1", 5, 10, 5, 10), SmSide::buy, 1.0).units, 0);
  // A nets 10 units for 100 rupees and B nets 5 units for 900, so the two orders disagree about
  // which comes first.
  const auto order = smFlowOrder({entry("A", "1", 10, 100, 0, 0), entry("B", "2", 5, 900, 0, 0)},
                                 /*byAmount=*/true);
  EXPECT_EQ(order.front().symbol, "B");
  EXPECT_EQ(smFlowOrder(order, false).front().symbol, "A");
  // NABIL appears under two brokers and counts as one stock; the units are 600 + 10.
  const auto sum = smFlowSummary({e, entry("NABIL", "59", 10, 10, 0, 0)});
  EXPECT_EQ(sum.stocks, 1u);
  EXPECT_EQ(sum.brokers, 2u);
  EXPECT_EQ(sum.units, 610);
  // The entry with 5 bought and 5 sold belongs to neither side, leaving one net buyer and one net
  // seller.
  const auto counts = smSideCounts({e, entry("A", "1", 5, 1, 5, 1), entry("B", "1", 1, 1, 9, 9)});
  EXPECT_EQ(counts, std::make_pair(std::size_t{1}, std::size_t{1}));
}

// Adds the totals up from the entries so that the two always agree. The entries are moved into the
// result only after the loop, which still reads them.
SectorBrokerAggregation sector(std::string name, std::int64_t id,
                               std::vector<AccDistEntry> entries) {
  SectorBrokerAggregation s;
  s.sectorName = std::move(name);
  s.subIndexId = id;
  for (const auto& e : entries) {
    s.totalBuyQty += e.buyQty;
    s.totalBuyAmt += e.buyAmt;
    s.totalSellQty += e.sellQty;
    s.totalSellAmt += e.sellAmt;
  }
  s.entries = std::move(entries);
  return s;
}

TEST(SmHeatmapRulesTest, BuyShareAndSignedRupees) {
  // A sector without trades sits at the even 50.
  EXPECT_DOUBLE_EQ(smHeatBuyShare(0, 0), 50);
  EXPECT_DOUBLE_EQ(smHeatBuyShare(3, 1), 75);
  // One crore (Cr) is 10,000,000 and one lakh (L) is 100,000, so 12500000 reads 1.25 Cr and
  // 4510000 reads 45.10 L. Zero carries no sign.
  EXPECT_EQ(smSignedRupees(12500000), "+Rs 1.25 Cr");
  EXPECT_EQ(smSignedRupees(-4510000), "-Rs 45.10 L");
  EXPECT_EQ(smSignedRupees(0), "Rs 0");
  EXPECT_EQ(smNetText(12500000), "+1.25 Cr");
}

TEST(SmHeatmapRulesTest, TileTextThresholds) {
  struct Case {
    double w, h;
    SmTileText shows;
  };
  // Sizes sit on a limit or one pixel under it: 44 x 26 fits the name, 76 x 44 adds the net, and
  // 120 x 70 takes the large form. Width and height must both suffice, as 43 x 100 and 100 x 25
  // show.
  for (const Case& c : std::vector<Case>{{43, 100, SmTileText::none},
                                         {100, 25, SmTileText::none},
                                         {44, 26, SmTileText::name},
                                         {75, 44, SmTileText::name},
                                         {76, 44, SmTileText::nameAndNet},
                                         {119, 70, SmTileText::nameAndNet},
                                         {120, 70, SmTileText::large}}) {
    EXPECT_EQ(smTileText(c.w, c.h), c.shows) << c.w << "x" << c.h;
  }
}

TEST(SmHeatmapRulesTest, TopBrokersPickByUnitsAndOrderByRupees) {
  // Broker 1 net-buys A and net-sells B: it is in both lists with only those stocks.
  const auto s = sector("Banks", 51,
                        {entry("A", "1", 100, 1000, 0, 0, "One"), entry("B", "1", 0, 0, 50, 900),
                         entry("A", "2", 200, 5000, 10, 100, "Two"), entry("C", "3", 5, 50, 5, 50),
                         entry("B", "4", 0, 0, 20, 3000, "Four")});
  // Broker 2 nets 4900 rupees in A and broker 1 nets 1000. Broker 3 bought and sold 5 units each
  // way, so it is in neither list.
  const auto buyers = smHeatTopBrokers(s, true);
  ASSERT_EQ(buyers.size(), 2u);
  EXPECT_EQ(buyers[0].key, "2");
  EXPECT_EQ(buyers[1].key, "1");
  EXPECT_EQ(buyers[1].entries.size(), 1u);
  EXPECT_EQ(buyers[1].name, "One");
  const auto sellers = smHeatTopBrokers(s, false);
  ASSERT_EQ(sellers.size(), 2u);
  // Broker 4 sold fewer units than broker 1, 20 against 50, but for 3000 rupees against 900, so it
  // comes first.
  EXPECT_EQ(sellers[0].key, "4");
  EXPECT_EQ(sellers[1].key, "1");
  // Stocks by net amount, largest first; the broker record sums across its stocks.
  const auto stocks = smHeatStocksOf(s);
  // A nets 1000 + 4900 = 5900, C nets 0 and B nets -900 - 3000 = -3900.
  EXPECT_EQ(stocks.front().key, "A");
  EXPECT_EQ(stocks.front().distinctBrokers(), 2u);
  EXPECT_EQ(stocks.back().key, "B");
  const auto one = smHeatBrokerIn(s, "1");
  EXPECT_EQ(one.distinctStocks(), 2u);
  // Unlike the one-sided lists, this record holds both of broker 1's stocks: 1000 bought in A less
  // 900 sold in B.
  EXPECT_DOUBLE_EQ(one.netAmount(), 100);
  // An unknown broker gives an empty record, not a failure.
  EXPECT_EQ(smHeatBrokerIn(s, "99").entries.size(), 0u);
}

TEST(SmHeatmapRulesTest, TilesSkipSectorsWithoutTurnoverAndColourRelatively) {
  const std::vector<SectorBrokerAggregation> sectors = {
      sector("Quiet", 3, {}), sector("Banks", 1, {entry("A", "1", 10, 9000, 0, 1000)}),
      sector("Hydro", 2, {entry("B", "1", 0, 1000, 10, 3000)})};
  // Turnover sets this order: Banks has 9000 + 1000 and Hydro 1000 + 3000. By net, Hydro's -2000
  // puts it last.
  const auto order = smHeatSectorOrder(sectors);
  ASSERT_EQ(order.front()->sectorName, "Banks");
  EXPECT_EQ(smHeatNetOrder(order).back()->sectorName, "Hydro");
  const auto tiles = smHeatTiles(order, 600, 300);
  ASSERT_EQ(tiles.size(), 2u);
  // Shares are taken of the 14000 that both tiles turned over; Quiet adds nothing and gets no
  // tile.
  EXPECT_NEAR(tiles[0].sharePct, 10000.0 / 14000 * 100, 1e-9);
  // Banks is 90% bought, 40 points from even, and Hydro 25%, which is 25 points the other way.
  EXPECT_DOUBLE_EQ(tiles[0].norm, 1.0);  // the most one-sided sector takes the strongest colour
  EXPECT_LT(tiles[1].norm, 0);
  EXPECT_GT(tiles[0].rect.left, 0);  // shrunk by 1.5 px
  const Color base = Color::hex(0x202020).mix(Color::hex(0x808080), 0.3);
  // At 0 neither the gain nor the loss colour shows, only the plain mix.
  EXPECT_EQ(smTileColor(true, Color::hex(0x202020), Color::hex(0x808080), Color::hex(0x00FF00),
                        Color::hex(0xFF0000), 0),
            base);
  // The pair is left edge and width, measured from the middle of a 200 px track. A net of 0 still
  // draws 2 px; -50 of 100 fills half of the left side, from 50 to 100.
  EXPECT_EQ(smNetBar(0, 1, 200), std::make_pair(100.0, 2.0));
  EXPECT_EQ(smNetBar(-50, 100, 200), std::make_pair(50.0, 50.0));
  const auto totals = smHeatTotals(order);
  EXPECT_DOUBLE_EQ(totals.net, 9000 + 1000 - 1000 - 3000);
}

TEST(SmStocksTest, MapsUpperCasedSymbolsLaterReplacingEarlier) {
  StockModel a;
  a.symbol = "nabil";
  a.ltp = 1;
  StockModel b;
  b.symbol = "NABIL";
  b.ltp = 2;
  const auto map = smStocksBySymbol({a, b});
  ASSERT_EQ(map.size(), 1u);
  // The lookup ignores case as well, so "Nabil" finds the one entry both spellings share, holding
  // the later price.
  ASSERT_NE(smStockOf(map, "Nabil"), nullptr);
  EXPECT_DOUBLE_EQ(smStockOf(map, "Nabil")->ltp, 2);
  EXPECT_EQ(smStockOf(map, "NICA"), nullptr);
}

}  // namespace
}  // namespace veltaro
