// The Technical Edge tab's words and numbers: plain-language reads, proof levels and label
// slots, share text, key levels, volume classes and next-day odds.
#include <gtest/gtest.h>

#include "app/features/signals/utils/technical_reads.h"

namespace veltaro::technicals {
namespace {

using nlohmann::json;

// Builds a record the way a reply does. Text that is not valid JSON throws here, before any check
// runs.
StockSignals record(const char* text) {
  return StockSignals::fromJson(json::parse(text));
}

// Keeps the words of the reads in their order and drops the tones, so that a table row can be
// compared as a plain list.
std::vector<std::string> texts(const StockSignals& s) {
  std::vector<std::string> out;
  for (const Read& r : collectReads(s)) out.push_back(r.text);
  return out;
}

TEST(TechnicalReadsTest, FormatsFollowTheirRules) {
  EXPECT_EQ(rupees(1234.5), "Rs 1,234.5");
  // Decimals appear only when they say something: 512 has none, and the .0004 below rounds away.
  EXPECT_EQ(rupees(512), "Rs 512");
  EXPECT_EQ(rupees(1234567.0004), "Rs 1,234,567");
  // Zero takes a plus sign here and keeps two decimals.
  EXPECT_EQ(signedPct(0), "+0.00%");
  EXPECT_EQ(signedPct(-3.456), "-3.46%");
  // The ratio is rounded to one decimal first and then loses a trailing zero: 2.96 becomes 3.0 and
  // shows as 3, while 2.94 stays 2.9.
  EXPECT_EQ(volumeRatioText(2.96), "3");
  EXPECT_EQ(volumeRatioText(2.94), "2.9");
  EXPECT_EQ(volumeRatioText(0), "0");
  EXPECT_EQ(dateLabel("2025-03-07"), "Mar 7");
  // An empty date becomes a dash, but text that is no date is passed through.
  EXPECT_EQ(dateLabel(""), "\u2014");
  EXPECT_EQ(dateLabel("last week"), "last week");
  // Precision falls as the price grows: 250400 is cut to thousands, 1234.6 is rounded to a whole
  // number, and 45.27 keeps one decimal.
  EXPECT_EQ(shortPrice(250400), "250k");
  EXPECT_EQ(shortPrice(1234.6), "1,235");
  EXPECT_EQ(shortPrice(45.27), "45.3");
  EXPECT_EQ(moneyWords(1e9), "Rs 1.0 arba");
  // The unit is chosen before rounding: 99,999,999 is 9.9999999 crore and so prints as 10.0 crore.
  // Small amounts such as 54321 get neither a unit nor separators.
  EXPECT_EQ(moneyWords(99999999), "Rs 10.0 crore");
  EXPECT_EQ(moneyWords(54321), "Rs 54321");
}

// Fills every section that can give a read, to fix both the wording and the order: trend, break,
// volume, channel, support and resistance, Fibonacci, next target.
TEST(TechnicalReadsTest, EveryReadInItsOrder) {
  const StockSignals s = record(R"({
    "trend": {"trend": "uptrend", "highMovePct": 4.27},
    "dow": {"level": [{"kind": "nearSupport"}],
            "swing": [{"kind": "nearSwingHigh", "targets": [{"price": 600, "upsidePct": 0},
                                                           {"price": 650, "upsidePct": 7.26}]}],
            "trendline": [{"kind": "breakdown", "breakoutMovePct": 2.04}]},
    "pva": {"bucket": "bullishWeak", "volumeRatio": 1.5},
    "channel": {"band": "middleChannel", "positionPct": 83.6},
    "sr": {"ladder": [{"kind": "resistance", "price": 620, "distancePct": 2.0},
                      {"kind": "resistance", "price": 580, "distancePct": -2.0},
                      {"kind": "support", "price": 500, "distancePct": -3,
                       "origin": "anchor", "anchorType": "week52High"}]},
    "fibonacci": {"trend": "down", "nearestLevelLabel": "61.8%"}
  })");
  const auto reads = collectReads(s);
  ASSERT_EQ(reads.size(), 7u);
  EXPECT_EQ(reads[0].text, "Uptrend \u2014 higher highs & higher lows (+4.3% off the low base)");
  EXPECT_EQ(reads[0].tone, ReadTone::bullish);
  // A near-support row is no completed break; the trendline's break decides, worded by its list.
  EXPECT_EQ(reads[1].text, "Bearish: broke its trendline (+2.0%)");
  EXPECT_EQ(reads[1].tone, ReadTone::bearish);
  EXPECT_EQ(reads[2].text, "Up but on light volume (1.5\u00D7 avg vol) \u2014 unconfirmed");
  // Light volume weakens the words but not the tone, which stays bullish.
  EXPECT_EQ(reads[2].tone, ReadTone::bullish);
  EXPECT_EQ(reads[3].text, "Mid-channel (84% up the channel)");
  // Both resistances are 2.0 away once the sign is dropped, and the first one listed, 620, is
  // shown. The support's anchor type supplies the words about the 52-week high.
  EXPECT_EQ(reads[4].text,
            "Resistance Rs 620 (2.0% away) \u00B7 Holding above its 52-wk high Rs 500");
  // With a level named on both sides the read leans neither way.
  EXPECT_EQ(reads[4].tone, ReadTone::neutral);
  EXPECT_EQ(reads[5].text, "Fib down-swing \u2014 testing the 61.8% level");
  // The target at 600 has no upside left (0 %), so the next one, 650, is named; 7.26 rounds to
  // 7.3.
  EXPECT_EQ(reads[6].text, "Next target Rs 650 (+7.3%)");
  EXPECT_EQ(reads[6].tone, ReadTone::bullish);
  EXPECT_TRUE(collectReads(record("{}")).empty());
}

TEST(TechnicalReadsTest, ReadsSelectByTheirRules) {
  // Each row isolates one rule. A negative move drops the bracket after the trend, "Uptrend" with
  // a capital is not recognised, a pivot breakout wins over a breakdown in the same reply, an
  // unknown volume bucket gives no read even with a ratio, and a blank Fibonacci label counts as
  // missing.
  struct Case {
    const char* reply;
    std::vector<std::string> reads;
  } cases[] = {
      {R"({"trend": {"trend": "uptrend", "highMovePct": -1}})",
       {"Uptrend \u2014 higher highs & higher lows"}},
      {R"({"trend": {"trend": "Uptrend"}})", {}},
      // The action follows the list the row sits in, not its signal type.
      {R"({"dow": {"swing": [{"kind": "breakdown", "breakoutMovePct": 0}]}})",
       {"Bearish: broke its recent swing high"}},
      {R"({"pivot": {"breakout": "r1", "breakdown": "s1"}})",
       {"Bullish: cleared pivot resistance"}},
      {R"({"pivot": {"breakdown": "s1"}})", {"Bearish: lost pivot support"}},
      {R"({"pva": {"bucket": "bullish_high_volume", "volumeRatio": 3}})", {}},
      {R"({"pva": {"bucket": "neutral", "volumeRatio": 2.03}})",
       {"Quiet \u2014 little volume conviction (2\u00D7 avg vol)"}},
      {R"({"channel": {"band": "middleChannel"}})", {"Mid-channel"}},
      {R"({"sr": {"ladder": [{"kind": "resistance", "price": 10, "distancePct": -1.26}]}})",
       {"Resistance Rs 10 (1.3% away)"}},
      {R"({"sr": {"ladder": [{"kind": "support", "price": 9}, {"kind": "support", "price": 8}]}})",
       {"Support Rs 9"}},
      {R"({"fibonacci": {"trend": "up", "nearestLevelLabel": " "}})", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(record(c.reply)), c.reads) << c.reply;
  // The limit of 9.5 is included on both sides; -9.49 falls just short and gives no phrase.
  EXPECT_EQ(circuitPhrase(9.5), "Hit upper circuit (+9.50%)");
  EXPECT_EQ(circuitPhrase(-9.5), "Hit lower circuit (-9.50%)");
  EXPECT_FALSE(circuitPhrase(-9.49));
}

TEST(TechnicalReadsTest, ProofLevelsAndLabelSlots) {
  const StockSignals s = record(R"({
    "sr": {"ladder": [{"kind": "resistance", "price": 120, "distancePct": 3},
                      {"kind": "support", "price": 0, "distancePct": 1}]},
    "fibonacci": {"nearestLevelLabel": "50%", "levels": [{"label": "38.2%", "price": 104},
                                                         {"label": "50%", "price": 102}]},
    "dow": {"level": [{"kind": "breakout", "level": 0}, {"kind": "breakout", "level": 99}],
            "swing": [{"kind": "nearSwingHigh", "level": 1}, {"kind": "brokeSwingHigh",
                                                              "level": 110}],
            "range": [{"kind": "breakoutZone", "brokenEdge": 90}]}
  })");
  const auto levels = deriveProofLevels(s);
  // The order is resistance, support, Fibonacci, broken level, with one entry for each.
  ASSERT_EQ(levels.size(), 4u);
  EXPECT_EQ(levels[0].label, "R");
  EXPECT_EQ(levels[1].label, "S");
  EXPECT_EQ(levels[1].price, 0);  // listed, though the painter draws no line for it
  EXPECT_EQ(levels[2].label, "Fib 50%");
  // The level is found by the nearest label, 50%, so its price is 102 and not the 104 that is
  // listed first.
  EXPECT_EQ(levels[2].price, 102);
  // The level list's first break has no price, so the swing list's first break decides.
  EXPECT_EQ(levels[3].label, "Broke");
  // The near-high row at 1 is passed over because it is no break, and the range's edge at 90 is
  // not used once the swing list has given 110.
  EXPECT_EQ(levels[3].price, 110);
  EXPECT_TRUE(deriveProofLevels(record("{}")).empty());

  // Two levels a few pixels apart: the lower label is pushed one slot down; labels stay inside.
  EXPECT_EQ(proofLabelCentres({50, 53}, 8, 158), (std::vector<double>{50, 66}));
  // Results keep the order of the input: the lower label, given first here, is still the one that
  // moves to 66, one slot of 16 below 50.
  EXPECT_EQ(proofLabelCentres({53, 50}, 8, 158), (std::vector<double>{66, 50}));
  // Half a slot is kept free inside the bounds 8 and 158, so centres run from 8 + 8 = 16 to 158 -
  // 8 = 150.
  EXPECT_EQ(proofLabelCentres({0, 160}, 8, 158), (std::vector<double>{16, 150}));
  // At the bottom there is no room to push down: staying inside wins over staying apart, and the
  // two labels share one place.
  EXPECT_EQ(proofLabelCentres({150, 150}, 8, 158), (std::vector<double>{150, 150}));
}

TEST(TechnicalReadsTest, ShareTextLines) {
  // The smallest share text: without a company name, a date or reads, those parts vanish along
  // with their separators. A change of 0 gets a dot in place of an arrow.
  EXPECT_EQ(buildShareSummary(record(R"({"symbol": "NABIL", "ltp": 512})"), "https://x.example"),
            "NABIL\nRs 512  \u2022 +0.00%\n\nFull technicals on Veltaro \U0001F449 "
            "https://x.example");
  const StockSignals s = record(R"({
    "symbol": "NABIL", "companyName": "Nabil Bank", "ltp": 1234.5, "changePct": 10,
    "asOfDate": "2025-03-07",
    "trend": {"trend": "sideways"}, "pivot": {"breakout": "r1"},
    "pva": {"bucket": "neutral", "volumeRatio": 1}, "channel": {"band": "lowerChannel"},
    "sr": {"ladder": [{"kind": "support", "price": 1200}]},
    "fibonacci": {"trend": "up", "nearestLevelLabel": "50%"},
    "dow": {"swing": [{"kind": "x", "targets": [{"price": 1300, "upsidePct": 5}]}]}
  })");
  // The bullets follow the order of collectReads and end after the fifth. Support is the last one
  // shown, so the Fibonacci level and the next target in the record do not appear. The change of
  // 10 also passes the circuit limit and adds its own line.
  EXPECT_EQ(buildShareSummary(s, "https://x.example"),
            "NABIL \u2014 Nabil Bank\n"
            "Rs 1,234.5  \u25B2 +10.00%  \u00B7  as of Mar 7\n"
            "Hit upper circuit (+10.00%)\n"
            "\n"
            "\u2022 Sideways \u2014 no clear trend yet\n"
            "\u2022 Bullish: cleared pivot resistance\n"
            "\u2022 Quiet \u2014 little volume conviction (1\u00D7 avg vol)\n"
            "\u2022 Near the bottom of its channel\n"
            "\u2022 Support Rs 1,200\n"
            "\n"
            "Full technicals on Veltaro \U0001F449 https://x.example");
}

TEST(TechnicalReadsTest, LevelsCollectMergeAndRoom) {
  const StockSignals s = record(R"({
    "ltp": 100,
    "sr": {"ladder": [{"kind": "support", "price": 100.0}, {"kind": " support ", "price": 95},
                      {"kind": "resistance", "price": "104"}, {"kind": "resistance",
                                                               "price": 130}]},
    "pivot": {"levels": {"pp": 99.7, "r1": "101.5", "s1": -1, "r2": 107}},
    "fibonacci": {"levels": [{"label": "50%", "price": "92"}, {"price": 87.5}]}
  })");
  // Around a price of 100 the 12 % limit keeps 88 to 112. Results run from the highest price to
  // the lowest, " support " is trimmed before it is matched, and the pivot at -1 is dropped.
  const auto levels = collectLevels(s);
  std::vector<std::pair<double, LevelSource>> got;
  for (const auto& l : levels) got.emplace_back(l.price, l.source);
  // 130 and 87.5 lie beyond 12 %; the pivot at 99.7 merges into the support at 100; the pivot
  // sent as text is ignored while the same text as a resistance or Fibonacci price counts.
  EXPECT_EQ(got, (std::vector<std::pair<double, LevelSource>>{{107, LevelSource::pivot},
                                                              {104, LevelSource::resistance},
                                                              {100, LevelSource::support},
                                                              {95, LevelSource::support},
                                                              {92, LevelSource::fibonacci}}));
  const LevelRoom room = levelRoom(levels, 100);
  EXPECT_EQ(room.below->price, 100);  // a level at the price belongs below
  EXPECT_DOUBLE_EQ(room.downPct, 0);
  // The nearest level above is 104, not 107, so the room is (104 - 100) / 100 = 4 %.
  EXPECT_EQ(room.above->price, 104);
  EXPECT_NEAR(room.upPct, 4, 1e-9);
  // Distances are measured against the last price, so a price of 0 leaves no levels at all.
  EXPECT_TRUE(collectLevels(record(R"({"ltp": 0, "sr": {"ladder": [{"price": 1}]}})")).empty());
  // A side without a level stays unset, so callers must test it before reading its price.
  EXPECT_FALSE(levelRoom({{110, LevelSource::pivot}}, 100).below);
}

TEST(TechnicalReadsTest, VolumeClasses) {
  const std::optional<PvaRow> row = PvaRow{json{{"volumeRatio", 1.5}}};
  // The evaluation's ratio comes first when it is positive, as 0.6 is on the next line. A ratio of
  // 0 counts as missing and falls back to the row's 1.5; with neither source there is no ratio.
  EXPECT_EQ(volumeRatio(row, VolumeEval{json{{"evaluation", {{"ratio", 0}}}}}), 1.5);
  EXPECT_EQ(volumeRatio(row, VolumeEval{json{{"evaluation", {{"ratio", 0.6}}}}}), 0.6);
  EXPECT_FALSE(volumeRatio(std::nullopt, std::nullopt));
  // Colour and words have separate limits. Ratios of 1 and 0.8 share one sentence but differ in
  // colour, and a spike turns 0.9 amber without changing its sentence. The tiny 0.01 still prints
  // as 0.0x.
  struct Case {
    double ratio;
    bool spike;
    Color accent;
    const char* reading;
  } cases[] = {
      {2, false, kBrandGreen, "Trading at 2.0x its usual volume. Heavy interest today."},
      {1.2, false, kBrandGreen, "Trading at 1.2x its usual volume. Slightly busier than normal."},
      {1, false, kBrandGreen, "Volume is about normal for this stock."},
      {0.8, false, AppColors::textTertiary(), "Volume is about normal for this stock."},
      {0.9, true, kAmber, "Volume is about normal for this stock."},
      {0.01, false, AppColors::textTertiary(),
       "Only 0.0x its usual volume. A quiet day, so moves carry less weight."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(volumeAccent(c.ratio, c.spike), c.accent) << c.ratio;
    EXPECT_EQ(volumeReading(c.ratio), c.reading) << c.ratio;
  }
}

TEST(TechnicalReadsTest, OddsEdgeAndCoinFlip) {
  const CandlePredict close{
      json{{"headlineProbPct", 58}, {"ciHalfWidthPct", 9}, {"headlineDirection", "up"}}};
  // 58 - 9 = 49 reaches below 50, so the colour stays muted although the direction is up.
  EXPECT_EQ(oddsAccent(close), AppColors::textTertiary());
  const CandlePredict clear{
      json{{"headlineProbPct", 62}, {"ciHalfWidthPct", 8}, {"headlineDirection", "UP"}}};
  // 62 - 8 = 54 clears 50, so the direction gives the colour; its case does not matter.
  EXPECT_EQ(oddsAccent(clear), AppColors::gain());
  EXPECT_EQ(rangeLine(62, 8), "Range 54% to 70%");
  // 96 + 7 = 103 is capped at 100.
  EXPECT_EQ(rangeLine(96, 7), "Range 89% to 100%");
  // An edge smaller than 3 points reads as no difference. The limit itself counts, as -3.0 shows
  // next, where the sign turns into the word "worse".
  EXPECT_EQ(edgeSentence(2.9).text,
            "This setup behaves about the same as any normal day for this stock.");
  EXPECT_EQ(edgeSentence(-3.0).text, "This setup is 3.0 points worse than a normal day.");
  EXPECT_EQ(edgeSentence(4.25).tone, ReadTone::bullish);
  // With no samples the pill shows the trust word as sent; below, a count of 140 takes the place
  // of "low".
  EXPECT_EQ(trustPillText("HIGH", 0), "HIGH");
  EXPECT_EQ(trustColor("HIGH"), kBrandGreen);
  EXPECT_EQ(trustPillText("low", 140), "140 samples");
  EXPECT_EQ(trustColor("low"), AppColors::textTertiary());
}

TEST(TechnicalReadsTest, VerdictAndDowWords) {
  // Wording changes with the count: 0 has its own sentence, 1 is called weak, 4 is stated plainly,
  // and 5 is enough for broad agreement.
  EXPECT_EQ(confidenceLine(0), "No signals contributed");
  EXPECT_EQ(confidenceLine(1), "Only 1 signals agreed. Treat as a weak read.");
  EXPECT_EQ(confidenceLine(4), "Built from 4 signals");
  EXPECT_EQ(confidenceLine(5), "Built from 5 signals. Broad agreement.");
  // No contributing signals are given here, and that outweighs the bullish bias.
  EXPECT_EQ(plainVerdict(TechnicalSummary{json{{"bias", "bullish"}}}),
            "No indicator is giving a clear reading right now.");
  // The bias is matched with its case: "Bullish" is not recognised and reads as split, and its
  // colour below is amber for the same reason.
  EXPECT_EQ(plainVerdict(TechnicalSummary{json{{"bias", "Bullish"}, {"contributingCount", 3}}}),
            "Most indicators are split on the daily chart. This is a summary of the signals "
            "below, not advice.");
  EXPECT_EQ(biasColor("Bullish"), kAmber);
  EXPECT_EQ(dowLabel("nearSupport"), "Near floor");
  // A kind without a label of its own is shown as it was sent.
  EXPECT_EQ(dowLabel("oddWord"), "oddWord");
  const auto range = dowMetrics(DowKind::range, DowRow{json{{"breakoutMovePct", -1.25}}});
  // A missing value shows as a dash, not as zero.
  EXPECT_EQ(range[0].second, "\u2014");
  // The half is rounded away from zero, so -1.25 gives -1.3.
  EXPECT_EQ(range[2].second, "-1.3%");
  const auto level = dowMetrics(DowKind::level, DowRow{json{{"brokeOn", "soon"}}});
  // Unlike the dash above, this missing value shows as 0, and a date that cannot be read is passed
  // through unchanged.
  EXPECT_EQ(level[1].second, "0");
  EXPECT_EQ(level[2].second, "soon");
}

}  // namespace
}  // namespace veltaro::technicals
