// The sample backend's indicator maths against values worked from the standard definitions:
// averages seeded on the plain mean, Wilder's RSI, MACD's signal line over the MACD line alone,
// population-deviation Bollinger bands, classic floor pivots and Fibonacci retracements.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "indicators.h"

namespace veltaro::backend {
namespace {

const std::vector<double> kCloses = {10, 11, 12, 11, 13, 14, 13, 15};

void expectSeries(const Series& got, const std::vector<std::optional<double>>& want,
                  const char* name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(got[i].has_value(), want[i].has_value()) << name << " at " << i;
    if (want[i]) {
      EXPECT_NEAR(*got[i], *want[i], 1e-9) << name << " at " << i;
    }
  }
}

TEST(BackendIndicators, AveragesRsiAndMacdMatchTheirDefinitions) {
  const auto none = std::nullopt;
  // EMA(3): the mean of the first three, then 2 / (3 + 1) of each new close.
  expectSeries(ema(kCloses, 3), {none, none, 11, 11, 12, 13, 13, 14}, "ema");
  expectSeries(sma(kCloses, 3), {none, none, 11, 34.0 / 3, 12, 38.0 / 3, 40.0 / 3, 14}, "sma");
  // RSI(3): gains 2/3 and losses 1/3 over the first three changes (RS 2), then Wilder's
  // smoothing: a rise of 2 gives gains 10/9 and losses 2/9 (RS 5).
  // A rise of 1 then gives gains 29/27 and losses 4/27.
  const Series r = rsi(kCloses, 3);
  ASSERT_EQ(r.size(), kCloses.size());
  EXPECT_FALSE(r[2]);
  EXPECT_NEAR(*r[3], 200.0 / 3, 1e-9);
  EXPECT_NEAR(*r[4], 250.0 / 3, 1e-9);
  EXPECT_NEAR(*r[5], 100 - 100 / (1 + 29.0 / 4), 1e-9);
  // Too few closes, and a series that never falls.
  expectSeries(rsi({1, 2, 3}, 3), {none, none, none}, "short rsi");
  EXPECT_DOUBLE_EQ(*rsi({1, 2, 3, 4}, 3)[3], 100);

  // MACD(2, 4, 3): the line from the slow average's first value; the signal is the 3-value
  // average of the line seeded on its own first three values.
  const Macd m = macd(kCloses, 2, 4, 3);
  ASSERT_FALSE(m.macd[2]);
  EXPECT_NEAR(*m.macd[3], 67.0 / 6 - 11, 1e-9);
  ASSERT_FALSE(m.signal[4]);
  const double seed = (*m.macd[3] + *m.macd[4] + *m.macd[5]) / 3;
  EXPECT_NEAR(*m.signal[5], seed, 1e-9);
  EXPECT_NEAR(*m.signal[6], *m.macd[6] * 0.5 + seed * 0.5, 1e-9);
  EXPECT_NEAR(*m.histogram[6], *m.macd[6] - *m.signal[6], 1e-9);
}

TEST(BackendIndicators, BollingerUsesThePopulationDeviationAndAFlatWindowHasNoWidth) {
  const Bands b = bollinger(kCloses, 4, 2);
  EXPECT_FALSE(b.basis[2]);
  // 10, 11, 12, 11: mean 11, squared deviations 2 over 4 values.
  EXPECT_DOUBLE_EQ(*b.basis[3], 11);
  EXPECT_NEAR(*b.upper[3], 11 + 2 * std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(*b.lower[3], 11 - 2 * std::sqrt(0.5), 1e-12);

  // A long volatile history then a flat stretch: the flat windows' bands close exactly.
  std::vector<double> closes;
  for (int i = 0; i < 300; ++i) closes.push_back(1000 + (i * 7919 % 613) * 1.37);
  for (int i = 0; i < 20; ++i) closes.push_back(1234.56);
  const Bands flat = bollinger(closes, 20, 2);
  EXPECT_EQ(*flat.upper.back(), *flat.lower.back());
  EXPECT_DOUBLE_EQ(*flat.basis.back(), 1234.56);
}

TEST(BackendIndicators, AverageTrueRangeSeedsOnTheMeanThenSmoothsByWilder) {
  // True ranges from the second bar: 4 (high - low), 6 (gap up: high - previous close),
  // 5 (gap down: previous close - low), 2.
  const std::vector<DayBar> bars = {
      {.day = 1, .open = 10, .high = 12, .low = 9, .close = 10, .volume = 0},
      {.day = 2, .open = 10, .high = 13, .low = 9, .close = 12, .volume = 0},
      {.day = 3, .open = 15, .high = 18, .low = 15, .close = 16, .volume = 0},
      {.day = 4, .open = 12, .high = 13, .low = 11, .close = 12, .volume = 0},
      {.day = 5, .open = 12, .high = 13, .low = 11, .close = 12, .volume = 0},
  };
  EXPECT_DOUBLE_EQ(averageTrueRange(bars, 3, 3), 5);                  // (4 + 6 + 5) / 3
  EXPECT_DOUBLE_EQ(averageTrueRange(bars, 4, 3), (5.0 * 2 + 2) / 3);  // Wilder: 4
  EXPECT_DOUBLE_EQ(averageTrueRange(bars, 2, 3), 5);                  // short: (4 + 6) / 2
  EXPECT_DOUBLE_EQ(averageTrueRange(bars, 0, 3), 0);
}

TEST(BackendIndicators, SignalsCarryFloorPivotsAndFibonacciRetracements) {
  // 30 rising sessions: closes 100..129, each bar a rupee either side of its close.
  std::vector<DayBar> bars;
  for (int i = 0; i < 30; ++i) {
    const double c = 100 + i;
    bars.push_back(
        {.day = 20000 + i, .open = c, .high = c + 1, .low = c - 1, .close = c, .volume = 1000});
  }
  const auto out = signalsJson("TEST", bars);
  // From the session before the last: high 129, low 127, close 128.
  const auto& p = out["pivot"]["levels"];
  EXPECT_DOUBLE_EQ(p["pp"], 128);
  EXPECT_DOUBLE_EQ(p["r1"], 129);
  EXPECT_DOUBLE_EQ(p["s1"], 127);
  EXPECT_DOUBLE_EQ(p["r2"], 130);
  EXPECT_DOUBLE_EQ(p["s2"], 126);
  EXPECT_DOUBLE_EQ(p["r3"], 131);
  EXPECT_DOUBLE_EQ(p["s3"], 125);
  // An up move from the low 99 to the high 130: levels measured down from the high.
  const auto& fib = out["fibonacci"];
  EXPECT_EQ(fib["trend"], "up");
  EXPECT_DOUBLE_EQ(fib["levels"][0]["price"], 130);
  EXPECT_DOUBLE_EQ(fib["levels"][4]["price"], 110.84);  // 61.8%: 130 - 31 x 0.618
  EXPECT_DOUBLE_EQ(fib["levels"][6]["price"], 99);
  EXPECT_EQ(fib["nearestLevelLabel"], "0%");
  // The last 20 closes 110..129: mean 119.5, population deviation sqrt(33.25).
  EXPECT_DOUBLE_EQ(out["bollinger"]["basis"], 119.5);
  EXPECT_DOUBLE_EQ(out["bollinger"]["upper"], 131.03);
}

}  // namespace
}  // namespace veltaro::backend
