// The AI watchlist's records read leniently, the score scale, a row's readings and the number
// formats.
#include "app/features/ai_watchlist/models/ai_watchlist_models.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veltaro {
namespace {

using nlohmann::json;

// Feeds literal JSON and plain numbers to the watchlist's parsing, scoring, gauge and formatting
// functions and compares the results exactly, mostly at the edges of a range. The tests share no
// state, and malformed JSON in a literal throws in the parser before fromJson sees it. The last
// part does the same for candles: it generates rising closes, optionally with one gap, so that the
// averages can be worked out by hand.
WatchlistRow row(const char* text) {
  return WatchlistRow::fromJson(json::parse(text));
}

TEST(AiWatchlistModelsTest, RepliesAreReadLeniently) {
  const auto r = WatchlistResponse::fromJson(json::parse(
      R"({"meta": {"returned": "5"}, "results": ["x", {"companyName": "No symbol"}, {"symbol": "AB"}]})"));
  // The bare string and the entry without a symbol are dropped without failing the reply, which
  // leaves AB. A count sent as text is read as a number.
  ASSERT_EQ(r.results.size(), 1u);
  EXPECT_EQ(r.meta.returned, 5);
  // Numbers are rounded and held within 0 to 100, so 72.6 gives 73 and 140 gives 100. Text counts
  // only as a whole number: "72" is read, while "72.6" falls to 0 and is not rounded.
  struct Case {
    json score;
    int read;
  } cases[] = {{"72", 72}, {72.6, 73}, {"72.6", 0}, {140, 100}, {-5, 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(WatchlistRow::fromJson(json{{"score", c.score}}).score, c.read) << c.score;
  }
  const WatchlistRow b = row(R"({"breakdown": {"value": 3, "rsi": {"score": 80, "raw": "x"}}})");
  // A factor that is not an object is left out, but an unreadable raw value costs only itself and
  // the factor keeps its score.
  EXPECT_FALSE(b.factor(WatchlistFactor::value));
  EXPECT_EQ(b.factor(WatchlistFactor::rsi)->score, 80);
  EXPECT_FALSE(b.factor(WatchlistFactor::rsi)->raw);

  const auto d = WatchlistDiscovery::fromJson(json::parse(R"({
      "presets": [{"key": " swing ", "weights": {"value": "0.3", "rsi": "x"}}],
      "sectors": [{"slug": "banking", "displayName": ""}, {"slug": "", "displayName": "Gone"}]})"));
  // The key is trimmed before matching, and a weight that is not a number is left out instead of
  // becoming 0.
  EXPECT_EQ(d.weightsFor(WatchlistPreset::swing), (std::map<std::string, double>{{"value", 0.3}}));
  EXPECT_TRUE(d.weightsFor(WatchlistPreset::hold).empty());
  // A sector needs a slug to be kept; an empty display name falls back to the slug.
  ASSERT_EQ(d.sectors.size(), 1u);
  EXPECT_EQ(d.sectors[0].displayName, "banking");
  EXPECT_EQ(watchlistPresetFromKey(" Momentum "), WatchlistPreset::momentum);
  EXPECT_EQ(watchlistPresetFromKey("growth"), WatchlistPreset::swing);
}

TEST(AiWatchlistModelsTest, ScoreScaleAndSentences) {
  // Pairs on either side of 85, 70, 55 and 40 show that each bound belongs to the higher word;
  // scores outside the scale take the word at the nearer end.
  const std::pair<int, const char*> cases[] = {
      {85, "Elite"},   {84, "Strong"},  {70, "Strong"}, {69, "Solid"}, {55, "Solid"},
      {54, "Neutral"}, {40, "Neutral"}, {39, "Weak"},   {-3, "Weak"},  {120, "Elite"}};
  for (const auto& [score, word] : cases) EXPECT_EQ(wlScoreLabel(score), word) << score;
  EXPECT_EQ(wlScoreColor(84.5), Color::hex(0x3FB37F));
  EXPECT_EQ(wlScoreSentence(row(R"({"score": 72, "preset": "swing"})")), "A strong fit for swing.");
  EXPECT_EQ(wlScoreSentence(row(R"({"score": 39, "preset": " HOLD "})")),
            "A weak fit for hold today.");
  EXPECT_EQ(wlScoreSentence(row(R"({"score": 85, "preset": "odd"})")),
            "One of the best names right now for swing.");
}

TEST(AiWatchlistModelsTest, TheGaugeFillsItsBandsUpToTheNeedle) {
  // Pointing left at 0, up at 50, right at 100; bands 0.045 rad apart.
  EXPECT_DOUBLE_EQ(wlGaugeNeedleAngle(0), M_PI);
  // The half turn is spread evenly over 100 points, so a score of 62 points to 1.62 pi.
  EXPECT_DOUBLE_EQ(wlGaugeNeedleAngle(50), 1.5 * M_PI);
  const auto none = wlGaugeBands(0);
  ASSERT_EQ(none.size(), 5u);
  for (const WlGaugeBand& b : none) EXPECT_FALSE(b.fillEnd) << b.lower;
  EXPECT_DOUBLE_EQ(none[0].start, M_PI);
  // The gaps lie between bands only: the first starts exactly at pi and the last ends exactly at 2
  // pi.
  EXPECT_NEAR(none[1].start - none[0].end, 0.045, 1e-12);
  EXPECT_DOUBLE_EQ(none[4].end, 2 * M_PI);
  const auto full = wlGaugeBands(100);
  for (const WlGaugeBand& b : full) EXPECT_EQ(b.fillEnd, b.end) << b.lower;
  // 62: the first two bands full, the third up to the needle, the rest empty.
  const auto mid = wlGaugeBands(62);
  EXPECT_EQ(mid[0].fillEnd, mid[0].end);
  EXPECT_EQ(mid[1].fillEnd, mid[1].end);
  ASSERT_TRUE(mid[2].fillEnd);
  EXPECT_DOUBLE_EQ(*mid[2].fillEnd, wlGaugeNeedleAngle(62));
  EXPECT_FALSE(mid[3].fillEnd);
  EXPECT_FALSE(mid[4].fillEnd);
  // A needle inside the gap after a band fills nothing of the next one.
  EXPECT_FALSE(wlGaugeBands(40.3)[1].fillEnd);
}

TEST(AiWatchlistModelsTest, TopFactorsAndThePlainSummary) {
  EXPECT_EQ(row(R"({"tags": ["RSI caution", "Volume spike"]})").plainSummary(), "RSI caution");
  EXPECT_EQ(row(R"({"tags": ["Overbought on RSI"]})").plainSummary(), "Overbought, be careful");
  // A score of 69 is too low to be named, while the 70s below are listed, so 70 is the lowest that
  // counts.
  EXPECT_EQ(row(R"({"breakdown": {"rsi": {"score": 69}}})").plainSummary(), "Mixed signals");
  const WatchlistRow r = row(
      R"({"breakdown": {"momentum": {"score": 70}, "trend": {"score": 85}, "value": {"score": 70}}})");
  // Highest score first. Value and momentum tie at 70, and value leads although momentum comes
  // first in the text.
  EXPECT_EQ(r.topFactors(),
            (std::vector<WatchlistFactor>{WatchlistFactor::trend, WatchlistFactor::value,
                                          WatchlistFactor::momentum}));
  EXPECT_EQ(
      row(R"({"breakdown": {"momentum": {"score": 70}, "trend": {"score": 85}}})").plainSummary(),
      "Uptrend \u00b7 Rising");
}

TEST(AiWatchlistModelsTest, NumberFormats) {
  EXPECT_EQ(wlFmt(12.5), "12.50");
  EXPECT_EQ(wlFmt(1234567.891), "1,234,567.89");
  EXPECT_EQ(wlFmt(999.999), "1000.00");
  EXPECT_EQ(wlSignedPct(12.345), "+12.3%");
  // The sign follows the amount before rounding, so -0.04 keeps its minus, a true minus sign and
  // not a hyphen; exactly zero gets none.
  EXPECT_EQ(wlSignedPct(-0.04), "\u22120.0%");
  EXPECT_EQ(wlSignedPct(0), "0.0%");
  EXPECT_EQ(wlCompactRupees(-2.5e7), "\u2212Rs 2.50Cr");
  EXPECT_EQ(wlCompactRupees(1500), "Rs 1.5K");
  EXPECT_EQ(wlCompactRupees(999), "Rs 999");
  EXPECT_EQ(wlFmtTurnover(500000), "Rs 5.0L");
  EXPECT_EQ(wlFmtTurnover(1e7), "Rs 1.0Cr");
  EXPECT_EQ(wlFmtTurnover(0), "Rs 0");
  // The sliders' steps: Rs 20 of price, Rs 5L of turnover.
  EXPECT_EQ(wlSliderStep(25, 500, 25), 20);
  // The range divided by the count gives the step, 500 / 25 = 20. 30 is 1.5 steps and rounds up to
  // 40, while 25 is 1.25 steps and goes to 20. With 1e7 / 20 = 5e5, 1.26e6 is 2.52 steps and
  // becomes 1.5e6.
  EXPECT_EQ(wlSliderStep(30, 500, 25), 40);
  EXPECT_EQ(wlSliderStep(800, 500, 25), 500);
  EXPECT_EQ(wlSliderStep(-5, 500, 25), 0);
  EXPECT_EQ(wlSliderStep(1.26e6, 1e7, 20), 1.5e6);
  EXPECT_EQ(watchlistFactorFormatRaw(WatchlistFactor::value, 12.43), "PE 12.4");
  EXPECT_EQ(watchlistFactorFormatRaw(WatchlistFactor::quality, 4.5e5), "Rs 4.50L");
  EXPECT_EQ(watchlistFactorFormatRaw(WatchlistFactor::volume, 2.346), "2.35\u00d7");
  EXPECT_EQ(watchlistFactorFormatRaw(WatchlistFactor::squeeze, 73.2), "73/100");
  EXPECT_EQ(watchlistFactorFormatRaw(WatchlistFactor::trend, std::nullopt), "\u2014");
}

}  // namespace
}  // namespace veltaro

#include "app/features/ai_watchlist/models/watchlist_candles.h"

namespace veltaro {
namespace {

// Bar i has all four prices at 100 + i. The bar at gapAt stays in the list with its prices unset,
// so positions do not shift; -1 matches no bar.
OhlcSeries series(int n, int gapAt = -1) {
  OhlcSeries s;
  for (int i = 0; i < n; ++i) {
    OhlcPoint p;
    if (i != gapAt) p.open = p.high = p.low = p.close = 100.0 + i;
    s.points.push_back(p);
  }
  return s;
}

TEST(WatchlistCandlesTest, TheAverageStartsAtTheFiftiethValueAndAfterEveryGap) {
  const auto sma = simpleMovingAverage(series(140));
  ASSERT_EQ(sma.size(), 140u);
  EXPECT_FALSE(sma[48]);
  ASSERT_TRUE(sma[49]);
  EXPECT_DOUBLE_EQ(*sma[49], 124.5);  // 100..149
  // The last window holds 190 to 239, whose mean is 214.5, so old values leave as new ones enter.
  EXPECT_DOUBLE_EQ(*sma[139], 214.5);

  const auto gapped = simpleMovingAverage(series(140, 70));
  EXPECT_TRUE(gapped[69]);
  // The gap at 70 empties the window. Fifty values in a row are next complete with bars 71 to 120,
  // so 119 still has no average.
  for (int i = 70; i < 120; ++i) EXPECT_FALSE(gapped[static_cast<size_t>(i)]) << i;
  EXPECT_TRUE(gapped[120]);
  // Only the gap's bar is dropped here; bars without an average stay, or far fewer than 139 would
  // be left.
  EXPECT_EQ(alignSma(series(140, 70), gapped).size(), 139u);
  EXPECT_EQ(completeBars(series(3, 1)).size(), 2u);
}

}  // namespace
}  // namespace veltaro
