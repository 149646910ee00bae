/*
 * Checks the pure rules behind the trade lab screens: reference prices and distances, filter
 * counts, price ladder order, wording, tones and the freshness pill. Most cases feed literal
 * values in and compare the result exactly, so no widget or provider is needed. The price tests
 * build their input through row(), where an absent stock and an alert price of 0 both stand for a
 * missing price. The filter tests share one layout: a pick's values and the chosen values are
 * lists in the same facet order.
 */
#include "app/features/premium_content/utils/trade_lab_rules.h"

#include <gtest/gtest.h>

#include "app/features/premium_content/utils/premium_live_prices.h"

namespace veltaro {
namespace {

// An empty ltp leaves the row without a stock, which differs from a stock whose LTP is 0; the card
// cases below need both.
TradeLabRow<int> row(std::optional<double> ltp, double alert, bool fromAlert) {
  TradeLabRow<int> r{.item = 0, .id = "a", .symbol = "NABIL", .name = "Nabil Bank"};
  if (ltp) {
    StockModel s;
    s.ltp = *ltp;
    r.stock = s;
  }
  r.alertPrice = alert;
  r.fromAlert = fromAlert;
  return r;
}

TEST(TradeLabRulesTest, ReferencePriceAndDistances) {
  EXPECT_DOUBLE_EQ(row(500, 400, false).refPrice(), 500);
  EXPECT_DOUBLE_EQ(row(500, 400, true).refPrice(), 400);
  EXPECT_DOUBLE_EQ(row(500, 0, true).refPrice(), 500);  // no alert price: the LTP
  EXPECT_DOUBLE_EQ(row(std::nullopt, 0, false).refPrice(), 0);
  // The alert price works without a live stock, so a pick that has no quote can still be measured
  // from it.
  EXPECT_DOUBLE_EQ(row(std::nullopt, 400, true).refPrice(), 400);

  // Distances are percentages of the reference price: (550 - 500) / 500 * 100 = 10.
  EXPECT_DOUBLE_EQ(*row(500, 0, false).distanceTo(550), 10);
  EXPECT_DOUBLE_EQ(*row(500, 0, false).distanceTo(450), -10);
  // Here a level of 0 gives no distance, unlike cardDistanceTo, which gives -100 % for it.
  EXPECT_EQ(row(500, 0, false).distanceTo(0), std::nullopt);
  EXPECT_EQ(row(std::nullopt, 0, false).distanceTo(550), std::nullopt);
}

// The reading cards measure every level, one left at 0 too, once the reference price is above 0.
TEST(TradeLabRulesTest, CardDistanceTexts) {
  struct Case {
    std::optional<double> ltp;
    double alert;
    bool fromAlert;
    double level;
    const char* text;
  };
  // From 500, a level of 540 is 40 / 500 = +8.00 %. The dash needs a reference price of 0, whether
  // both prices are missing or the stock is there with an LTP of 0.
  for (const Case& c : {Case{500, 0, false, 540, "+8.00%"}, Case{500, 0, false, 480, "-4.00%"},
                        Case{500, 0, false, 500, "+0.00%"}, Case{500, 0, false, 0, "-100.00%"},
                        Case{std::nullopt, 310, true, 0, "-100.00%"},
                        Case{std::nullopt, 0, true, 300, "-"}, Case{0, 0, false, 0, "-"}}) {
    EXPECT_EQ(premiumDistanceText(row(c.ltp, c.alert, c.fromAlert).cardDistanceTo(c.level)), c.text)
        << c.level << " from " << row(c.ltp, c.alert, c.fromAlert).refPrice();
  }
}

TEST(TradeLabRulesTest, FacetCountsIgnoreTheirOwnFilter) {
  // Per pick: trend, sector.
  const std::vector<std::vector<std::string>> picks{
      {"Uptrend", "Bank"}, {"Uptrend", "Hydro"}, {"Downtrend", "Bank"}, {"Sideways", "Bank"}};
  // One chosen value per facet, at the same index as in each pick: 0 is the trend, 1 the sector.
  const std::vector<std::string> chosen{"Uptrend", "Bank"};
  EXPECT_TRUE(tradeLabPasses(picks[0], chosen));
  EXPECT_FALSE(tradeLabPasses(picks[1], chosen));
  // The last argument names a facet to skip. The downtrend pick passes because only its sector,
  // Bank, is still compared.
  EXPECT_TRUE(tradeLabPasses(picks[2], chosen, 0));
  // Trend options count every trend among the Bank picks.
  EXPECT_EQ(tradeLabFacetCount(picks, chosen, 0, kTradeLabAll), 3u);
  // Two picks are uptrends, but the sector filter still applies and Hydro fails it, leaving one.
  EXPECT_EQ(tradeLabFacetCount(picks, chosen, 0, "Uptrend"), 1u);
  EXPECT_EQ(tradeLabFacetCount(picks, chosen, 0, "Downtrend"), 1u);
  // Sector options count among the uptrends.
  EXPECT_EQ(tradeLabFacetCount(picks, chosen, 1, kTradeLabAll), 2u);
  EXPECT_EQ(tradeLabFacetCount(picks, chosen, 1, "Hydro"), 1u);
  // Matching is exact, case included.
  EXPECT_EQ(tradeLabFacetCount(picks, {"All", "All"}, 0, "uptrend"), 0u);

  // The label callback returns the number together with its noun, so the partial text reads as
  // label(12) with "0 of " in front.
  auto label = [](std::size_t n) {
    return std::to_string(n) + (n == 1 ? " support setup" : " support setups");
  };
  EXPECT_EQ(tradeLabCountText(12, 12, label), "12 support setups");
  EXPECT_EQ(tradeLabCountText(0, 12, label), "0 of 12 support setups");
  EXPECT_EQ(tradeLabCountText(1, 1, label), "1 support setup");
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

using Ladder = std::vector<std::optional<std::size_t>>;

// The result lists indices into the given prices, highest price first, and nullopt marks where the
// reference row goes.
TEST(TradeLabSetupRulesTest, LadderPlacesTheReferenceRowBelowLevelsAtOrAboveIt) {
  // Resistance 520, entry 500 (the reference), support 480, a level at 0 left out.
  const std::vector<double> prices{480, 520, 0, 500};
  // 520 is index 1 and 500 index 3. The entry equals the reference and so stays above its row,
  // while 480 at index 0 falls below.
  EXPECT_EQ(tradeLabLadderOrder(prices, 500), (Ladder{1, 3, std::nullopt, 0}));
  EXPECT_EQ(tradeLabLadderOrder(prices, 600), (Ladder{std::nullopt, 1, 3, 0}));
  EXPECT_EQ(tradeLabLadderOrder(prices, 400), (Ladder{1, 3, 0, std::nullopt}));
  // No reference price: no reference row.
  EXPECT_EQ(tradeLabLadderOrder(prices, 0), (Ladder{1, 3, 0}));
  // Only levels at or below 0: only the reference row.
  EXPECT_EQ(tradeLabLadderOrder({0, -5}, 500), (Ladder{std::nullopt}));
  // Equal prices keep their given order.
  EXPECT_EQ(tradeLabLadderOrder({510, 510}, 500), (Ladder{0, 1, std::nullopt}));
}

// Each entry of the stat rows is the number of stats in that row: three share one row, while four
// and five are split into pairs with a single one left over.
TEST(TradeLabSetupRulesTest, StatRowsAndScoreTones) {
  using Rows = std::vector<std::size_t>;
  EXPECT_EQ(tradeLabStatRows(3), (Rows{3}));
  EXPECT_EQ(tradeLabStatRows(4), (Rows{2, 2}));
  EXPECT_EQ(tradeLabStatRows(5), (Rows{2, 2, 1}));
  EXPECT_EQ(tradeLabStatRows(0), (Rows{}));
  const std::vector<std::pair<int, TradeLabScoreTone>> tones = {
      {5, TradeLabScoreTone::gain},    {4, TradeLabScoreTone::gain}, {3, TradeLabScoreTone::brand},
      {2, TradeLabScoreTone::warning}, {1, TradeLabScoreTone::loss}, {0, TradeLabScoreTone::loss}};
  for (const auto& [score, tone] : tones) EXPECT_EQ(tradeLabScoreTone(score), tone) << score;
}

TEST(TradeLabViewWordsTest, SentenceCasePluralsReachedLevelsAndTones) {
  // A word in capitals throughout is kept from two letters up, so "EMA" stays and "A" is lowered.
  // Text made only of blanks comes back unchanged, although blanks around words are trimmed.
  const std::pair<const char*, const char*> sentences[] = {
      {"Previous Consolidation Zone", "Previous consolidation zone"},
      {"Pullback in Progress", "Pullback in progress"},
      {"Fibonacci Level Support", "Fibonacci level support"},
      {"  Above   EMA Cross ", "Above EMA cross"},  // acronyms stay, blanks fold
      {"Retest A Level", "Retest a level"},         // one capital is no acronym
      {"", ""},
      {"   ", "   "},
  };
  for (const auto& [in, out] : sentences) EXPECT_EQ(tradeLabSentence(in), out) << in;
  EXPECT_EQ(tradeLabPlural(1, "SIP pick", "SIP picks"), "1 SIP pick");
  EXPECT_EQ(tradeLabPlural(0, "SIP pick", "SIP picks"), "0 SIP picks");
  EXPECT_EQ(tradeLabPlural(12, "support setup", "support setups"), "12 support setups");

  // Support levels at or above the price are reached, resistances at or below it; nothing
  // without both prices.
  EXPECT_TRUE(tradeLabReached(450, 440, false));
  // The arguments are the level, the price and whether the level is a resistance. Equality counts
  // as reached in both directions.
  EXPECT_TRUE(tradeLabReached(440, 440, false));
  EXPECT_FALSE(tradeLabReached(430, 440, false));
  EXPECT_TRUE(tradeLabReached(440, 440, true));
  EXPECT_FALSE(tradeLabReached(480, 440, true));
  EXPECT_FALSE(tradeLabReached(450, 0, false));
  EXPECT_FALSE(tradeLabReached(0, 440, true));

  const DeskPalette& p = DeskPalette::dark();
  EXPECT_EQ(tradeLabTrendColor(p, "Uptrend"), p.gain);
  EXPECT_EQ(tradeLabTrendColor(p, "Downtrend"), p.loss);
  // Trend names match by exact case, and a name that doesn't match falls back to the info colour.
  EXPECT_EQ(tradeLabTrendColor(p, "uptrend"), p.info);
  EXPECT_EQ(tradeLabStageColor(p, "Fresh Breakout"), p.gain);
  EXPECT_EQ(tradeLabStageColor(p, "Retest Done"), p.info);
  EXPECT_EQ(tradeLabStageColor(p, "Pullback in Progress"), p.warning);
  EXPECT_EQ(tradeLabStageColor(p, "Extended After Breakout"), p.purple);
  EXPECT_EQ(tradeLabStageColor(p, ""), p.info);
}

TEST(TradeLabViewWordsTest, FreshnessPillFromTheIndexTimeElseTheSummary) {
  MarketSummary open;
  open.marketStatus = "open";
  open.asOf = "As of 2:05 PM";
  // Copied from the open summary so that the status alone differs and decides between time and
  // date.
  MarketSummary closed = open;
  closed.marketStatus = "closed";
  MarketIndexModel nepse;
  nepse.index = "NEPSE Index";
  nepse.generatedTime = "2023-03-15 14:59:40";  // Nepal time; rounds to 3:00 PM
  struct Case {
    const char* name;
    std::optional<MarketSummary> summary;
    std::optional<MarketIndexModel> index;
    std::optional<TradeLabFreshness> pill;
  };
  // An open market shows the index time and a closed one its date. Without a summary the market
  // counts as not open, so the index gives its date; without either there is no pill.
  const Case cases[] = {
      {"open: the index time", open, nepse, TradeLabFreshness{true, "3:00 PM"}},
      {"closed: the index day", closed, nepse, TradeLabFreshness{false, "Wed, Mar 15, 2023"}},
      {"no index: the summary's text", open, std::nullopt,
       TradeLabFreshness{true, "As of 2:05 PM"}},
      {"no summary, an index", std::nullopt, nepse, TradeLabFreshness{false, "Wed, Mar 15, 2023"}},
      {"neither", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(tradeLabFreshness(c.summary, c.index), c.pill) << c.name;
}

}  // namespace
}  // namespace veltaro
