#include <gtest/gtest.h>

#include "app/features/portfolio_v2/models/portfolio_v2_models.h"

namespace veltaro {
namespace {

TEST(PortfolioV2Models, SegmentsFormatsAndHeroColours) {
  EXPECT_EQ(portfolioSegmentLabel(PortfolioSegment::bonusRights), "Bonus & Rights");
  EXPECT_EQ(segmentOfSource(TransactionSource::fpo), PortfolioSegment::ipo);
  EXPECT_EQ(segmentOfSource(TransactionSource::auction), PortfolioSegment::secondary);
  EXPECT_EQ(segmentOfSource(TransactionSource::rights), PortfolioSegment::bonusRights);
  EXPECT_EQ(segmentOfSource(std::nullopt), std::nullopt);
  EXPECT_EQ(Pv2Format::wholeNumber(1234567), "1,234,567");
  EXPECT_EQ(Pv2Format::units(12.5), "12.50");
  EXPECT_EQ(Pv2Format::units(1000), "1,000");
  // 0xFF009E72 (saturation 1.0, lightness 0.3098): A at 0.85 / 0.28, B at 0.90 / 0.16.
  const HeroColours c = heroColours(0xFF009E72);
  EXPECT_EQ(c.from, 0xFF0B8462u);
  EXPECT_EQ(c.to, 0xFF044E39u);
}

TEST(PortfolioV2Models, SegmentHoldingsSplitBySourceAndFilterByGain) {
  auto item = [](const char* symbol, double units, double wacc, double ltp) {
    PortfolioItem h;
    h.symbol = symbol;
    h.currentUnits = units;
    h.wacc = wacc;
    h.lastTradedPrice = ltp;
    return h;
  };
  const std::vector<PortfolioItem> items = {item("NABIL", 30, 500, 520),
                                            item("HDL", 10, 1500, 1450), item("SOLD", 0, 300, 320)};
  auto tx = [](const char* symbol, TransactionType type, double units, double price,
               std::optional<TransactionSource> source) {
    StockTransaction t;
    t.symbol = symbol;
    t.type = type;
    t.units = units;
    t.price = price;
    t.source = source;
    return t;
  };
  const std::vector<StockTransaction> txs = {
      tx("NABIL", TransactionType::buy, 10, 100, TransactionSource::ipo),
      tx("NABIL", TransactionType::buy, 20, 700, TransactionSource::secondaryBuy),
      tx("HDL", TransactionType::buy, 10, 1500, TransactionSource::auction),
      tx("HDL", TransactionType::sell, 5, 1600, TransactionSource::secondaryBuy),
      tx("NABIL", TransactionType::bonus, 3, 0, TransactionSource::bonus),
      tx("HDL", TransactionType::buy, 2, 100, std::nullopt)};

  // The summary: open holdings at their average cost; a sold-out one is left out.
  const auto summary = segmentHoldings(PortfolioSegment::summary, items, txs);
  ASSERT_EQ(summary.size(), 2u);
  EXPECT_EQ(summary[0].symbol, "HDL");
  EXPECT_DOUBLE_EQ(summary[0].gain(), -500);
  EXPECT_DOUBLE_EQ(summary[1].gain(), 600);
  // IPO units cost 100 and are worth 520; secondary and auction buys together; sales and
  // buys without a source count nowhere.
  const auto ipo = segmentHoldings(PortfolioSegment::ipo, items, txs);
  ASSERT_EQ(ipo.size(), 1u);
  EXPECT_DOUBLE_EQ(ipo[0].gain(), 10 * 520 - 10 * 100);
  const auto secondary = segmentHoldings(PortfolioSegment::secondary, items, txs);
  ASSERT_EQ(secondary.size(), 2u);
  EXPECT_DOUBLE_EQ(secondary[0].units, 10);                      // HDL
  EXPECT_DOUBLE_EQ(secondary[1].gain(), 20 * 520 - 20 * 700.0);  // NABIL at a loss
  EXPECT_DOUBLE_EQ(segmentHoldings(PortfolioSegment::bonusRights, items, txs)[0].units, 3);
  EXPECT_TRUE(segmentHoldings(PortfolioSegment::mutualFunds, items, txs).empty());

  auto symbols = [](const std::vector<SegmentHolding>& list) {
    std::string out;
    for (const auto& h : list) out += h.symbol + " ";
    return out;
  };
  EXPECT_EQ(symbols(filterSegmentHoldings(summary, HoldingsFilter::all)), "HDL NABIL ");
  EXPECT_EQ(symbols(filterSegmentHoldings(summary, HoldingsFilter::gainers)), "NABIL ");
  EXPECT_EQ(symbols(filterSegmentHoldings(summary, HoldingsFilter::losers)), "HDL ");
  // A holding exactly at its cost is neither.
  EXPECT_TRUE(filterSegmentHoldings({{"FLAT", 1, 100, 100}}, HoldingsFilter::gainers).empty());
  EXPECT_TRUE(filterSegmentHoldings({{"FLAT", 1, 100, 100}}, HoldingsFilter::losers).empty());
}

TEST(PortfolioV2Models, HoldingCardsCascadeByTheirDurations) {
  EXPECT_EQ(pv2FadeInDurationMs(0), 260);
  EXPECT_EQ(pv2FadeInDurationMs(2), 320);
  EXPECT_EQ(pv2FadeInDurationMs(6), 440);
  EXPECT_EQ(pv2FadeInDurationMs(9), 440);
  // No delay of its own: it starts transparent, 2 % of its height low, and ends in place.
  const Pv2FadeFrame start = pv2FadeInFrame(0, 260);
  EXPECT_DOUBLE_EQ(start.opacity, 0);
  EXPECT_DOUBLE_EQ(start.drop, 0.02);
  const Pv2FadeFrame end = pv2FadeInFrame(260, 260);
  EXPECT_DOUBLE_EQ(end.opacity, 1);
  EXPECT_DOUBLE_EQ(end.drop, 0);
  // Half way the slide (ease-out-cubic) is further on than the fade (ease-out).
  const Pv2FadeFrame half = pv2FadeInFrame(130, 260);
  EXPECT_GT(half.opacity, 0.5);
  EXPECT_LT(half.drop / 0.02, 1 - half.opacity);
}

}  // namespace
}  // namespace veltaro
