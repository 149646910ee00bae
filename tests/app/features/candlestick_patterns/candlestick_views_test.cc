// What the candlestick screens work out without a display: the chart's window of bars and the
// candles it marks, the quality words, the price label, the count line and the history marks.
#include "app/features/candlestick_patterns/models/candlestick_views.h"

#include <gtest/gtest.h>

namespace veltaro::candlestick {
namespace {

namespace chr = std::chrono;

// The shared origin of the dates: bar i of bars() and on(i) both fall i days after it, so an index
// in a case names a bar and its date alike. The days run on without gaps for weekends.
Day day0() {
  return chr::sys_days{chr::year{2025} / 1 / 1};
}

std::vector<OhlcPoint> bars(std::size_t n) {
  std::vector<OhlcPoint> out;
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back({.date = day0() + chr::days(i), .open = 10, .high = 12, .low = 9, .close = 11});
  }
  return out;
}

// A pattern date holds both an instant and a day; here the instant is that day's midnight.
std::optional<PatternDate> on(std::size_t i) {
  const Day d = day0() + chr::days(i);
  return PatternDate{chr::sys_time<chr::system_clock::duration>(d), d};
}

TEST(CandlestickChartWindow, EighteenBarsAroundTheHit) {
  struct Case {
    std::size_t bars;
    std::optional<std::size_t> hit;  // the bar the hit is dated on; none: undated
    int candles;
    std::size_t first, size;
    std::optional<std::size_t> markFirst, markLast;
  };
  // A window holds at most 18 bars and aims to put the hit at index 13. Hit 35 of 40 starts at 35
  // - 13 = 22. Hit 38 would start at 25, but 40 - 18 = 22 is the last full window, so it sits at
  // index 16. Hit 5 would start below zero and is held at 0. The marks run back from the hit by
  // the candle count, stopping at the first bar.
  const Case cases[] = {
      {40, 35, 1, 22, 18, 13, 13},  // the hit is the 14th bar drawn
      {40, 38, 1, 22, 18, 16, 16},  // the window rests against the last bar
      {40, 37, 3, 22, 18, 13, 15},  // three candles end at the hit's bar
      {40, 5, 2, 0, 18, 4, 5},
      {10, 0, 3, 0, 10, 0, 0},  // a three-candle pattern at the first bar marks only it
      {40, std::nullopt, 1, 22, 18, std::nullopt, std::nullopt},
      {40, 400, 1, 22, 18, std::nullopt, std::nullopt},  // dated outside the series
  };
  for (const auto& c : cases) {
    std::optional<PatternDate> date;
    if (c.hit) date = on(*c.hit);
    auto w = patternChartWindow(bars(c.bars), date, c.candles);
    ASSERT_EQ(w.bars.size(), c.size) << c.bars << "/" << c.hit.value_or(999);
    EXPECT_EQ(w.bars.front().date, day0() + chr::days(c.first)) << c.hit.value_or(999);
    EXPECT_EQ(w.markFirst, c.markFirst) << c.hit.value_or(999);
    EXPECT_EQ(w.markLast, c.markLast) << c.hit.value_or(999);
    // Three answers: none for an undated hit, true when its day is in the series, and false when
    // it is dated outside, as 400 is among 40 bars.
    EXPECT_EQ(w.matched, c.hit ? std::optional(*c.hit < c.bars) : std::nullopt);
  }
  // Bars missing a price are left out before counting; one complete bar is not a chart.
  auto series = bars(3);
  // Each of these two bars loses one price, which leaves one complete bar out of three.
  series[0].close.reset();
  series[1].open.reset();
  EXPECT_TRUE(patternChartWindow(series, std::nullopt, 1).bars.empty());
}

TEST(CandlestickWords, QualityPriceAndCounts) {
  // Each lower bound belongs to its tier: 80 is already "Textbook" and 79.99 is not. No strength
  // gives no word.
  const std::pair<std::optional<double>, const char*> tiers[] = {
      {80, "Textbook"}, {79.99, "Strong"}, {60, "Strong"},
      {40, "Fair"},     {39.99, "Loose"},  {std::nullopt, ""}};
  for (const auto& [s, word] : tiers) EXPECT_EQ(qualityWord(s), word);

  // The larger the price, the less detail is shown: one decimal at 45.67, whole numbers from
  // 345.6, and thousands at 123456.
  const std::pair<double, const char*> prices[] = {
      {123456, "123k"}, {12345, "12,345"}, {1000, "1,000"}, {345.6, "346"}, {45.67, "45.7"}};
  for (const auto& [v, text] : prices) EXPECT_EQ(shortPrice(v), text);

  // With a pattern name the count is of stocks and the name goes into lower case; without one it
  // is of patterns. Zero takes the plural.
  EXPECT_EQ(deskCountLabel(1, "Bullish Engulfing"), "1 stock with bullish engulfing");
  EXPECT_EQ(deskCountLabel(12, std::nullopt), "12 patterns");
  EXPECT_EQ(deskCountLabel(1, std::nullopt), "1 pattern");
  EXPECT_EQ(deskCountLabel(0, "Doji"), "0 stocks with doji");

  CandlestickPatternHit h;
  EXPECT_FALSE(rangeText(h));
  h.rangePosition = 0.37;
  EXPECT_EQ(rangeText(h), "37% up");
  // At an extreme the percentage gives way to words, and the position only decides which end is
  // named.
  h.atExtreme = true;
  h.rangePosition = 0.98;
  EXPECT_EQ(rangeText(h), "At the high");
  h.rangePosition = 0.1;
  EXPECT_EQ(rangeText(h), "At the low");

  // The height does not follow the row count evenly: going from nine rows to twelve adds only 24.
  EXPECT_EQ(historyTableHeight(1), 120);
  EXPECT_EQ(historyTableHeight(9), 396);
  EXPECT_EQ(historyTableHeight(12), 420);

  // A key with no description of its own gets a sentence built from its bias.
  CandlestickPatternDefinition d{.key = "made_up", .bias = CandlestickBias::bullish};
  EXPECT_EQ(definitionDescription(d), "Pattern signal for bullish market context.");
  CandlestickPatternHit named{.patternName = "Hammer", .bias = CandlestickBias::bullish};
  EXPECT_EQ(meaningText(named),
            "Hammer is a bullish candlestick signal. Confirm it with the next session before "
            "acting.");
}

TEST(CandlestickWords, HistoryMarksTheFirstMatchOnTheNewestDay) {
  auto hit = [](const char* key, std::optional<std::size_t> i) {
    CandlestickPatternHit h{.symbol = "A", .patternKey = key};
    if (i) h.date = on(*i);
    return h;
  };
  // Only rows dated on the newest day can be marked, and the first match among them wins: row 1
  // here, although row 2 matches too. A match from an older day or without a date marks nothing.
  EXPECT_EQ(markedHistoryRow({hit("doji", 5), hit("hammer", 5), hit("hammer", 5)}, "hammer"), 1u);
  EXPECT_EQ(markedHistoryRow({hit("doji", 5), hit("hammer", 4)}, "hammer"), std::nullopt);
  EXPECT_EQ(markedHistoryRow({hit("hammer", std::nullopt)}, "hammer"), std::nullopt);
  EXPECT_EQ(previewCandlesFor("three_white_soldiers").size(), 3u);
  EXPECT_EQ(previewCandlesFor("hammer"), previewCandlesFor("hanging_man"));
  // An unrecognised key still gets one candle, so the preview is not empty.
  EXPECT_EQ(previewCandlesFor("unknown").size(), 1u);
}

TEST(CandlestickWords, AvatarLoadsOnlyHttpsLogos) {
  // The scheme is compared without regard to case, but the address is returned as written apart
  // from the trimmed spaces. A scheme with nothing after it gives no address.
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {" https://cdn.example/a.png ", "https://cdn.example/a.png"},
      {"HTTPS://cdn.example/a.png", "HTTPS://cdn.example/a.png"},
      {"http://cdn.example/a.png", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"https://", std::nullopt},
      {"  ", std::nullopt},
      {std::nullopt, std::nullopt}};
  for (const auto& [url, address] : cases) EXPECT_EQ(avatarImageAddress(url), address);
  EXPECT_EQ(monogramOf("nabil"), "NA");
  // A one-letter symbol gives one letter, and an empty symbol gives empty text.
  EXPECT_EQ(monogramOf("x"), "X");
  EXPECT_EQ(monogramOf(""), "");
}

}  // namespace
}  // namespace veltaro::candlestick
