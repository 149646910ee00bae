// The Bollinger scanner's words: band numbers, the count line and band summary, bar units, the
// position of a price in its bands, the fine-tune badge, the hold chips, the empty card's
// action and the band fields' clamps.
#include "app/features/bollinger_scanner/models/bollinger_views.h"

#include <gtest/gtest.h>

namespace veltaro::bollinger {
namespace {

TEST(BollingerViews, BandNumbers) {
  const std::pair<double, const char*> cases[] = {{0, "\u2014"},
                                                  {12.5, "12.50"},
                                                  {-7, "-7.00"},
                                                  {999.999, "1000.00"},
                                                  {1000, "1,000.00"},
                                                  {-1500, "-1,500.00"},
                                                  {1234567.5, "1,234,567.50"}};
  for (auto [v, text] : cases) EXPECT_EQ(bandNumber(v), text) << v;
}

TEST(BollingerViews, CountLinesAndBandSummary) {
  BollingerScanQuery q;
  EXPECT_EQ(bollResultTitle(1, q), "1 stock above upper band");
  q.crossingKey = "into_oversold";
  EXPECT_EQ(bollResultTitle(0, q), "0 stocks fell below lower band");
  EXPECT_EQ(bollEmptyActionLabel(bollEmptyAction(q)), "All stocks");
  q.crossingKey.reset();
  q.sector = "Finance";
  EXPECT_EQ(bollEmptyAction(q), BollEmptyAction::allSectors);
  q.sector.reset();
  EXPECT_EQ(bollEmptyAction(q), BollEmptyAction::none);

  q.isLive = false;
  q.timeframe = "1W";
  q.minHoldDays = 3;
  EXPECT_EQ(bollResultTitle(5, q), "5 stocks closed above upper band");
  EXPECT_EQ(bollResultDetail(q), "20 \u00b7 2\u03c3   3+ weeks");
  EXPECT_EQ(bollHeldChip(q), 3);
  EXPECT_EQ(bollEmptyAction(q), BollEmptyAction::anyHold);
  q.minHoldDays = 5;
  EXPECT_EQ(bollHeldChip(q), 3);
  q.minHoldDays = 1;
  EXPECT_EQ(bollHeldChip(q), 0);

  q.signalKey = "bearish";
  q.proximity = 0.5;
  q.multiplier = 2.5;
  EXPECT_EQ(bollResultDetail(q), "20 \u00b7 2.5\u03c3   \u00b10.5%");

  EXPECT_EQ(bollCandleUnit(q, 1), "1 week");
  q.timeframe = "1M";
  EXPECT_EQ(bollCandleUnit(q, 4), "4 months");
  q.isLive = true;
  EXPECT_EQ(bollCandleUnit(q, 4), "4 days");
}

TEST(BollingerViews, PositionInTheBands) {
  struct Case {
    double b;
    const char* text;
    BollTone tone;
  };
  const Case cases[] = {{1.02, "Above upper band", BollTone::gain},
                        {1.0, "Upper half of bands", BollTone::gain},
                        {0.5, "Upper half of bands", BollTone::info},
                        {0.0, "Lower half of bands", BollTone::loss},
                        {-0.1, "Below lower band", BollTone::loss}};
  for (const auto& c : cases) {
    EXPECT_EQ(bandPosition(c.b), c.text) << c.b;
    EXPECT_EQ(percentBTone(c.b), c.tone) << c.b;
  }
}

TEST(BollingerViews, FineTuneCountAndBandFields) {
  BollingerDiscovery d;
  BollingerScanQuery q;
  EXPECT_EQ(bollFineTuneCount(q, d), 0);
  q.multiplier = 2.5;
  q.proximity = 2;
  q.isLive = false;
  q.minHoldDays = 2;
  EXPECT_EQ(bollFineTuneCount(q, d), 3);
  q.signalKey = "bullish";
  EXPECT_EQ(bollFineTuneCount(q, d), 2);

  const BollingerBandSettings band;
  EXPECT_EQ(bollPeriodFrom(250, 20, band), 200);
  EXPECT_EQ(bollPeriodFrom(19.6, 20, band), std::nullopt);
  EXPECT_EQ(bollPeriodFrom(std::nullopt, 20, band), std::nullopt);
  EXPECT_EQ(bollPeriodFrom(1, 20, band), 5);
  EXPECT_EQ(bollMultiplierFrom(9, 2.0, band), 4.0);
  EXPECT_EQ(bollMultiplierFrom(2.00001, 2.0, band), std::nullopt);
}

TEST(BollingerViews, SignalVocabulary) {
  EXPECT_EQ(signalTitle("cross"), "Mid cross");
  EXPECT_EQ(signalTitle("sideways"), "Sideways");
  EXPECT_EQ(signalTitle(""), "");
  EXPECT_EQ(signalTone("squeeze"), BollTone::amber);
  EXPECT_EQ(signalTone("oversold"), BollTone::loss);
  EXPECT_EQ(signalTone(""), BollTone::brand);
  EXPECT_EQ(deskSignalTone("cross"), BollTone::info);
  EXPECT_EQ(signalIcon("sideways"), "activity");
}

}  // namespace
}  // namespace veltaro::bollinger
