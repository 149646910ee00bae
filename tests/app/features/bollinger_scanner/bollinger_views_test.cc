// The Bollinger scanner's words: band numbers, the count line and band summary, bar units, the
// position of a price in its bands, the fine-tune badge, the hold chips, the empty card's
// action and the band fields' clamps.
#include "app/features/bollinger_scanner/models/bollinger_views.h"

#include <gtest/gtest.h>

namespace veltaro::bollinger {
namespace {

// The sign follows the figure as printed with two decimals, not the raw value, so a number shown
// as 0.00 gets no gain or loss colour.
TEST(BollingerViews, AFigureThatRoundsToZeroIsNeutral) {
  // -0.004 prints as zero and is neutral, while -0.005 already rounds to -0.01 and counts as a
  // loss. A missing value is neutral too.
  const std::pair<std::optional<double>, int> cases[] = {
      {-0.004, 0}, {0.004, 0}, {-0.0, 0}, {std::nullopt, 0}, {-0.005, -1},
      {0.006, 1},  {-0.01, -1}, {0.25, 1},
  };
  for (const auto& [value, sign] : cases) {
    // The 99 just labels the case without a value in a failure message; no case uses it as a
    // number.
    EXPECT_EQ(bollShownSign(value, 2), sign) << value.value_or(99);
  }
}

TEST(BollingerViews, TheReadingPanelShowsTheLivePrice) {
  // A live row shows the quote the panel's header shows, not an older reading's close.
  EXPECT_EQ(bollPanelPrice(true, 480.90, 480.50, 479.0), 480.90);
  // Without a quote the reading's close is next, and the last argument is the final resort. A
  // quote of 0.0 counts as no quote, as the following line shows.
  EXPECT_EQ(bollPanelPrice(true, std::nullopt, 480.50, 479.0), 480.50);
  EXPECT_EQ(bollPanelPrice(true, 0.0, std::nullopt, 479.0), 479.0);
  // A settled scan shows the reading's close.
  EXPECT_EQ(bollPanelPrice(false, 480.90, 480.50, 479.0), 480.50);
  // Even with no reading, a settled scan passes over the live quote of 480.90 and takes the last
  // argument, so a live price never appears beside settled rows.
  EXPECT_EQ(bollPanelPrice(false, 480.90, std::nullopt, 479.0), 479.0);
}

TEST(BollingerViews, BandNumbers) {
  // Zero stands for no figure and shows as a dash. Grouping is decided before rounding: 999.999 is
  // still below 1000, so it prints as 1000.00 without a comma, while 1000 itself gets one.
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
  // One takes the singular and zero the plural.
  EXPECT_EQ(bollResultTitle(1, q), "1 stock above upper band");
  // A crossing takes over the title: the signal is still breakout here, yet the words speak of the
  // lower band. It is also the filter the empty card offers to lift.
  q.crossingKey = "into_oversold";
  EXPECT_EQ(bollResultTitle(0, q), "0 stocks fell below lower band");
  EXPECT_EQ(bollEmptyActionLabel(bollEmptyAction(q)), "All stocks");
  q.crossingKey.reset();
  q.sector = "Finance";
  EXPECT_EQ(bollEmptyAction(q), BollEmptyAction::allSectors);
  q.sector.reset();
  // With no crossing, sector or hold length left there is nothing to loosen, so the card offers no
  // action.
  EXPECT_EQ(bollEmptyAction(q), BollEmptyAction::none);

  // A settled scan changes the verb to "closed", and the hold length is counted in the timeframe's
  // own bars, so 3 on 1W reads as weeks.
  q.isLive = false;
  q.timeframe = "1W";
  q.minHoldDays = 3;
  EXPECT_EQ(bollResultTitle(5, q), "5 stocks closed above upper band");
  EXPECT_EQ(bollResultDetail(q), "20 \u00b7 2\u03c3   3+ weeks");
  EXPECT_EQ(bollHeldChip(q), 3);
  EXPECT_EQ(bollEmptyAction(q), BollEmptyAction::anyHold);
  // A length without a chip of its own falls back to the next lower one: 5 lights the 3 chip and 1
  // lights 0.
  q.minHoldDays = 5;
  EXPECT_EQ(bollHeldChip(q), 3);
  q.minHoldDays = 1;
  EXPECT_EQ(bollHeldChip(q), 0);

  // For a signal about nearness to a band the line ends with the proximity. The hold length is
  // still 1 here and does not appear.
  q.signalKey = "bearish";
  q.proximity = 0.5;
  q.multiplier = 2.5;
  EXPECT_EQ(bollResultDetail(q), "20 \u00b7 2.5\u03c3   \u00b10.5%");

  EXPECT_EQ(bollCandleUnit(q, 1), "1 week");
  q.timeframe = "1M";
  EXPECT_EQ(bollCandleUnit(q, 4), "4 months");
  // The timeframe is still 1M, but a live scan counts in days whatever the timeframe says.
  q.isLive = true;
  EXPECT_EQ(bollCandleUnit(q, 4), "4 days");
}

TEST(BollingerViews, PositionInTheBands) {
  struct Case {
    double b;
    const char* text;
    BollTone tone;
  };
  // The edges count as inside: 1.0 is still the upper half and 0.0 still the lower half. The tone
  // has limits of its own, so 0.5 and 1.0 share their words but not their colour.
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

TEST(BollingerViews, ThePreviewReadsTheScannedSignal) {
  struct Case {
    const char* signal;
    double percentB;
    const char* text;
  };
  // The signal picks the sentence and %B fills it in. Bullish and bearish name the half, 0.5
  // counting as upper; breakout and oversold quote the figure; squeeze and cross do not use it in
  // their words.
  const Case cases[] = {
      {"breakout", 1.0,
       "This stock closed above the upper band. That is a strong upside push. %B of 1.00 "
       "confirms it's trading above the upper band."},
      {"bullish", 0.5,
       "Price is pressing near the upper band (in the upper half of its bands). Momentum is "
       "leaning up, but one touch alone is not a buy signal."},
      {"bearish", 0.2,
       "Price is pressing near the lower band (in the lower half of its bands). Momentum is "
       "leaning down. One touch alone is not a sell signal."},
      {"oversold", 0.0,
       "This stock closed below the lower band. That is a sharp drop. %B of 0.00 shows it's "
       "trading below the lower band."},
      {"squeeze", 0.4,
       "The bands are pinched tight here. This is a quiet stretch that often comes before a "
       "bigger move. Watch which way it breaks."},
      {"cross", 0.55,
       "Price is crossing the middle band (the average). That can hint at a trend shift. Check "
       "the chart before you act."},
      {"walk", -0.126,
       "%B of -0.13 tells you where price sits: 0 is the lower band, 1 is the upper band."},
  };
  for (const auto& c : cases) EXPECT_EQ(bollReading(c.signal, c.percentB), c.text) << c.signal;
}

TEST(BollingerViews, ACustomBandWithinItsBoundsAndTheTriggerLine) {
  // The default settings, a period of 5 to 200 and a multiplier of 0.5 to 4, supply the numbers in
  // every message below.
  const BollingerBandSettings band;
  struct Case {
    std::int64_t period;
    double multiplier;
    std::optional<std::string> refusal;
  };
  // Both ends are allowed, so 5 with 0.5 and 200 with 4.0 pass, and the first step beyond each is
  // refused. A pass is an empty optional, not an empty text.
  const Case cases[] = {{4, 2.0, "Period must be between 5 and 200"},
                        {201, 2.0, "Period must be between 5 and 200"},
                        {5, 0.5, std::nullopt},
                        {200, 4.0, std::nullopt},
                        {20, 4.01, "Multiplier must be between 0.5 and 4"},
                        {20, 0.49, "Multiplier must be between 0.5 and 4"}};
  for (const auto& c : cases) {
    EXPECT_EQ(bollCustomBandRefusal(c.period, c.multiplier, band), c.refusal)
        << c.period << " " << c.multiplier;
  }
  // The fields' texts: an unreadable or emptied one is refused with its rule, never read as the
  // last number typed.
  const std::string periods = "Enter a whole number between 5 and 200";
  const std::string multipliers = "Enter a number between 0.5 and 4";
  // One table serves both fields: period chooses the reader, and an empty line means the text was
  // accepted.
  struct Read {
    std::string text;
    bool period;
    std::optional<double> value;
    std::string line;
  };
  // 201 is a readable number but out of range, and gets the same message as plain nonsense. 1e0 is
  // refused although a general number parser would take it as 1.
  for (const Read& r : std::vector<Read>{{"20", true, 20, ""},
                                         {"", true, std::nullopt, periods},
                                         {"20.5", true, std::nullopt, periods},
                                         {"3x0", true, std::nullopt, periods},
                                         {"-20", true, std::nullopt, periods},
                                         {"201", true, std::nullopt, periods},
                                         {"2.5", false, 2.5, ""},
                                         {"1e0", false, std::nullopt, multipliers},
                                         {"2.5.1", false, std::nullopt, multipliers},
                                         {"4.01", false, std::nullopt, multipliers}}) {
    const DeskNumberRead read =
        r.period ? bollPeriodRead(r.text, band) : bollMultiplierRead(r.text, band);
    EXPECT_EQ(read.value, r.value) << r.text;
    EXPECT_EQ(read.message, r.line) << r.text;
  }
  BollingerScanQuery q;
  EXPECT_EQ(bollFineTuneSummary(q), "Breakout \u00b7 20 \u00b7 2\u03c3 \u00b7 near 1%");
  // The signal, the multiplier and the proximity each show up in the text, with trailing zeros
  // left off.
  q.signalKey = "squeeze";
  q.multiplier = 2.5;
  q.proximity = 0.5;
  EXPECT_EQ(bollFineTuneSummary(q), "Squeeze \u00b7 20 \u00b7 2.5\u03c3 \u00b7 near 0.5%");
}

TEST(BollingerViews, FineTuneCountAndBandFields) {
  BollingerDiscovery d;
  BollingerScanQuery q;
  EXPECT_EQ(bollFineTuneCount(q, d), 0);
  // Multiplier, proximity and hold length each differ from the default, which makes 3. Bullish
  // then does not count the hold length, though the query still holds it, so 2 remain.
  q.multiplier = 2.5;
  q.proximity = 2;
  q.isLive = false;
  q.minHoldDays = 2;
  EXPECT_EQ(bollFineTuneCount(q, d), 3);
  q.signalKey = "bullish";
  EXPECT_EQ(bollFineTuneCount(q, d), 2);

  const BollingerBandSettings band;
  // An empty result means there is nothing to change. 250 is pulled down to 200 and 1 up to 5, but
  // 19.6 rounds to the current 20, and an empty field leaves the period alone.
  EXPECT_EQ(bollPeriodFrom(250, 20, band), 200);
  EXPECT_EQ(bollPeriodFrom(19.6, 20, band), std::nullopt);
  EXPECT_EQ(bollPeriodFrom(std::nullopt, 20, band), std::nullopt);
  EXPECT_EQ(bollPeriodFrom(1, 20, band), 5);
  EXPECT_EQ(bollMultiplierFrom(9, 2.0, band), 4.0);
  // Too close to the current 2.0 to count as a change, the same tolerance in spirit as for whole
  // periods.
  EXPECT_EQ(bollMultiplierFrom(2.00001, 2.0, band), std::nullopt);
}

TEST(BollingerViews, SignalVocabulary) {
  EXPECT_EQ(signalTitle("cross"), "Mid cross");
  // An unknown key is shown as itself with a capital, so a signal the app does not know still has
  // a name. An empty key stays empty.
  EXPECT_EQ(signalTitle("sideways"), "Sideways");
  EXPECT_EQ(signalTitle(""), "");
  EXPECT_EQ(signalTone("squeeze"), BollTone::amber);
  EXPECT_EQ(signalTone("oversold"), BollTone::loss);
  EXPECT_EQ(signalTone(""), BollTone::brand);
  EXPECT_EQ(deskSignalTone("cross"), BollTone::info);
  // An unknown signal still gets an icon, so its row is not left blank.
  EXPECT_EQ(signalIcon("sideways"), "activity");
}

}  // namespace
}  // namespace veltaro::bollinger
