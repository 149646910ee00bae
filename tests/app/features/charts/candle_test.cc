#include "app/features/charts/models/candle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "app/features/charts/models/candle_viewport.h"

namespace veltaro {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Bars are dated in Nepal time (UTC+5:45) for these tests.
class NepalTime : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "Asia/Kathmandu", 1);
    tzset();
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

// 2026-12-16 11:00 Nepal time.
constexpr std::int64_t kSessionStart = 1'797'398'100;

CandleTime at(std::int64_t seconds) {
  return CandleTime(std::chrono::seconds(seconds));
}

using CandleRecords = NepalTime;

TEST_F(CandleRecords, ReadsBarsLenientlyAndDropsUnusableOnes) {
  // t 5, o 5, h 4, l 5, c 5, v 2: four bars at most; bars 3 and 4 get no volume.
  const json body = {{"s", "ok"},
                     {"t", {300, 100, 200, 400, 500}},
                     {"o", {10, nullptr, 20, "31", 40}},
                     {"h", {12, 11, nullptr, 30}},
                     {"l", {9, 8, 19, 29, 39}},
                     {"c", {11, 10.5, 21, 32, 41}},
                     {"v", {1000, 2000}}};
  const CandleSeries s = parseUdfBars(body, "NEPSE", CandleTimeframe::oneWeek);
  EXPECT_EQ(s.symbol, "NEPSE");
  EXPECT_EQ(s.label, "1W");
  ASSERT_EQ(s.candles.size(), 4u);
  // Sorted by time.
  EXPECT_EQ(s.candles[0].time, at(100));
  EXPECT_EQ(s.candles[1].time, at(200));
  EXPECT_EQ(s.candles[2].time, at(300));
  EXPECT_EQ(s.candles[3].time, at(400));
  // A missing open opens at the close.
  EXPECT_EQ(s.candles[0].open, 10.5);
  EXPECT_EQ(s.candles[0].volume, 2000);
  // A missing high is the larger of open and close.
  EXPECT_EQ(s.candles[1].high, 21);
  EXPECT_EQ(s.candles[1].volume, 0);
  // A numeric text is a number; a stated high below the close is raised to it.
  EXPECT_EQ(s.candles[3].open, 31);
  EXPECT_EQ(s.candles[3].high, 32);
  EXPECT_FALSE(s.candles[3].isLive);
  EXPECT_TRUE(s.hasVolume());

  const json dropped = {{"s", "ok"},      {"t", {1, 2, nullptr}}, {"o", {1, 1, 1}},
                        {"h", {1, 1, 1}}, {"l", {1, 1, 1}},       {"c", {nullptr, 2, 3}}};
  EXPECT_EQ(parseUdfBars(dropped, "X", CandleTimeframe::oneMonth).candles.size(), 1u);

  for (const json& unusable :
       {json{{"s", "no_data"}, {"t", {1}}, {"o", {1}}, {"h", {1}}, {"l", {1}}, {"c", {1}}},
        json{{"t", {1}}}, json::array()}) {
    const CandleSeries empty = parseUdfBars(unusable, "X", CandleTimeframe::oneDay);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.label, "1D");
  }
  const json badText = {{"s", "ok"}, {"t", {1}}, {"o", {"ten"}},
                        {"h", {1}},  {"l", {1}}, {"c", {1}}};
  EXPECT_THROW(parseUdfBars(badText, "X", CandleTimeframe::oneWeek), std::invalid_argument);
}

TEST_F(CandleRecords, IntradayKeepsOnlyTheLastSession) {
  const std::int64_t day = 86400;
  const json twoDays = {{"s", "ok"},
                        {"t",
                         {kSessionStart - day, kSessionStart - day + 300, kSessionStart,
                          kSessionStart + 300, kSessionStart + 600}},
                        {"o", {1, 1, 1, 1, 1}},
                        {"h", {1, 1, 1, 1, 1}},
                        {"l", {1, 1, 1, 1, 1}},
                        {"c", {1, 1, 1, 1, 1}}};
  const CandleSeries oneDay = parseUdfBars(twoDays, "NEPSE", CandleTimeframe::oneDay);
  ASSERT_EQ(oneDay.candles.size(), 3u);
  EXPECT_EQ(oneDay.candles.front().time, at(kSessionStart));
  EXPECT_EQ(parseUdfBars(twoDays, "NEPSE", CandleTimeframe::oneWeek).candles.size(), 5u);
}

TEST_F(CandleRecords, LiveTicksGrowTheLastBarOrOpenTheNextBucket) {
  const CandleTime five = at(kSessionStart + 300);  // 11:05
  const CandleSeries series{"NEPSE", "1D", {Candle{five, 100, 101, 99, 100, 500, false}}};

  // 11:09:59 grows the 11:05 bar.
  const CandleSeries grown =
      applyLiveTick(series, CandleTimeframe::oneDay, {103, at(kSessionStart + 599)});
  ASSERT_EQ(grown.candles.size(), 1u);
  EXPECT_EQ(grown.candles[0], (Candle{five, 100, 103, 99, 103, 500, true}));

  // 11:10:00 opens a new bar at 11:10 with no volume.
  const CandleSeries next =
      applyLiveTick(series, CandleTimeframe::oneDay, {98, at(kSessionStart + 600)});
  ASSERT_EQ(next.candles.size(), 2u);
  EXPECT_EQ(next.candles[1], (Candle{at(kSessionStart + 600), 98, 98, 98, 98, 0, true}));
  EXPECT_EQ(next.candles[0], series.candles[0]);

  // Daily bars never open a new bar, whatever the day.
  const CandleSeries daily =
      applyLiveTick(series, CandleTimeframe::oneWeek, {97, at(kSessionStart + 86400)});
  ASSERT_EQ(daily.candles.size(), 1u);
  EXPECT_EQ(daily.candles[0].low, 97);
  EXPECT_EQ(daily.candles[0].close, 97);

  const CandleSeries empty{"NEPSE", "1D", {}};
  EXPECT_EQ(applyLiveTick(empty, CandleTimeframe::oneDay, {1, five}), empty);
}

TEST(CandleViewport, ZoomPanAndClampFollowTheWindowRules) {
  EXPECT_EQ(CandleViewport::initial(5, 90), (CandleViewport{0, 5}));
  EXPECT_TRUE(CandleViewport::initial(5, 90).coversAll(5));
  const CandleViewport start = CandleViewport::initial(300, 90);
  EXPECT_EQ(start, (CandleViewport{210, 90}));
  EXPECT_EQ(start.zoomed(300, 1.4, 0.5), (CandleViewport{223, 64}));
  EXPECT_EQ(start.zoomed(300, 1 / 1.4, 0.5), (CandleViewport{174, 126}));
  // Never below 12 bars, never above the total.
  EXPECT_EQ((CandleViewport{0, 14}).zoomed(300, 10, 0).count, 12);
  EXPECT_EQ(start.zoomed(300, 0.001, 0.5), (CandleViewport{0, 300}));
  EXPECT_EQ(start.panned(-500, 300), (CandleViewport{0, 90}));
  EXPECT_EQ(start.panned(500, 300), (CandleViewport{210, 90}));
  EXPECT_EQ(CandleViewport{}.zoomed(0, 2, 0.5), CandleViewport{});
  EXPECT_EQ(start.toString(), "CandleViewport(210..300)");

  // The bar under the pointer: 52 px of price labels on the right.
  EXPECT_EQ(candleIndexAt(0, 452, start, 300), 210);
  EXPECT_EQ(candleIndexAt(399.9, 452, start, 300), 299);
  EXPECT_EQ(candleIndexAt(430, 452, start, 300), 299);
  EXPECT_EQ(candleIndexAt(10, 40, start, 300), std::nullopt);
}

TEST(CandleViewport, NewSeriesKeepsFollowsOrResetsTheWindow) {
  auto series = [](const char* label, int n) {
    CandleSeries s{"NEPSE", label, {}};
    for (int i = 0; i < n; ++i) s.candles.push_back(Candle{at(i * 300), 1, 1, 1, 1, 0, false});
    return s;
  };
  const CandleViewport atEnd{10, 90};
  // A tick that only grew the last bar keeps the window.
  EXPECT_EQ(viewportForNewSeries(atEnd, series("1D", 100), series("1D", 100), 90), atEnd);
  // A new bar while the window shows the last one: the window moves right.
  EXPECT_EQ(viewportForNewSeries(atEnd, series("1D", 100), series("1D", 101), 90),
            (CandleViewport{11, 90}));
  // Panned away from the end: the window stays.
  EXPECT_EQ(viewportForNewSeries({0, 50}, series("1D", 100), series("1D", 101), 90),
            (CandleViewport{0, 50}));
  // Another timeframe starts over at the newest bars.
  EXPECT_EQ(viewportForNewSeries({0, 50}, series("1D", 100), series("1W", 40), 90),
            (CandleViewport{0, 40}));
}

TEST(CandleChartText, PricesVolumesAndGeometry) {
  EXPECT_EQ(candleVolumeText(12'345'678), "1.23Cr");
  EXPECT_EQ(candleVolumeText(250'000), "2.50L");
  EXPECT_EQ(candleVolumeText(4'500), "4.5K");
  EXPECT_EQ(candleVolumeText(999), "999");
  EXPECT_EQ(candlePriceText(2734.567), "2735");
  EXPECT_EQ(candlePriceText(512.34), "512.3");
  EXPECT_EQ(candlePriceText(12.345), "12.35");

  // Equal prices get a range of one before the padding.
  const std::vector<Candle> flat(3, Candle{at(0), 50, 50, 50, 50, 0, false});
  const auto g = candleGeometry(flat, {0, 3}, false, 352, 228);
  ASSERT_TRUE(g);
  EXPECT_DOUBLE_EQ(g->minPrice, 50 - 0.06);
  EXPECT_DOUBLE_EQ(g->maxPrice, 51 + 0.06);
  EXPECT_DOUBLE_EQ(g->slotWidth, 100);
  EXPECT_DOUBLE_EQ(g->xOf(1), 150);
  EXPECT_DOUBLE_EQ(g->priceBottom, 210);
  EXPECT_FALSE(candleGeometry(flat, {0, 3}, false, 40, 228));
  EXPECT_FALSE(candleGeometry({}, {0, 0}, false, 400, 228));
}

// At wide zoom consecutive bars share a pixel column that keeps the group's open, close, extremes
// and volume; at normal zoom every bar is its own column at its own place.
TEST(CandleColumns, WideZoomSharesPixelsKeepingEachGroupsExtremes) {
  std::vector<Candle> bars;
  for (int i = 0; i < 5000; ++i) {
    const double base = 500 + i % 7;
    bars.push_back(Candle{at(i * 60), base, base + 3, base - 3, base + (i % 2 ? 1 : -1),
                          100.0 + i % 5, false});
  }
  bars[2501].high = 900;  // spikes inside a group, not at its ends
  bars[2502].low = 100;
  bars[4999].isLive = true;
  // 1,200 px less the 52 px price gutter: 1,148 columns for 5,000 bars.
  const auto g = candleGeometry(bars, CandleViewport::all(5000), true, 1200, 420);
  ASSERT_TRUE(g);
  const CandleColumns wide = candleColumns(bars, *g, 5000);
  ASSERT_EQ(wide.columns.size(), 1148u);
  EXPECT_DOUBLE_EQ(wide.slotWidth, 1);
  int next = 0;
  double volume = 0;
  for (size_t k = 0; k < wide.columns.size(); ++k) {
    const CandleColumn& c = wide.columns[k];
    SCOPED_TRACE("column " + std::to_string(k));
    // Every bar in exactly one column, in order, four or five a column, drawn in its own pixel.
    ASSERT_EQ(c.first, next);
    ASSERT_GE(c.last - c.first, 3);
    ASSERT_LE(c.last - c.first, 4);
    EXPECT_EQ(static_cast<size_t>(std::floor(c.x)), k);
    EXPECT_EQ(c.bar.open, bars[c.first].open);
    EXPECT_EQ(c.bar.close, bars[c.last].close);
    double high = 0, low = 1e9, v = 0;
    for (int i = c.first; i <= c.last; ++i) {
      high = std::max(high, bars[i].high);
      low = std::min(low, bars[i].low);
      v += bars[i].volume;
    }
    EXPECT_EQ(c.bar.high, high);
    EXPECT_EQ(c.bar.low, low);
    EXPECT_DOUBLE_EQ(c.bar.volume, v);
    EXPECT_EQ(c.bar.isLive, c.last == 4999);
    volume += c.bar.volume;
    next = c.last + 1;
  }
  EXPECT_EQ(next, 5000);
  EXPECT_DOUBLE_EQ(volume, 100.0 * 5000 + 2.0 * 5000);  // 100 + (0..4), averaging 2
  const auto holding = [&](int bar) {
    return *std::find_if(wide.columns.begin(), wide.columns.end(),
                         [&](const CandleColumn& c) { return c.first <= bar && bar <= c.last; });
  };
  EXPECT_EQ(holding(2501).bar.high, 900);
  EXPECT_EQ(holding(2502).bar.low, 100);

  // A window further in: its columns start and end at its own bars.
  const auto part = candleGeometry(bars, {1000, 3000}, true, 1200, 420);
  const CandleColumns inner = candleColumns(bars, *part, 4000);
  ASSERT_EQ(inner.columns.size(), 1148u);
  EXPECT_EQ(inner.columns.front().first, 1000);
  EXPECT_EQ(inner.columns.back().last, 3999);

  // As many bars as pixels, or fewer: each bar its own column where the geometry puts it.
  for (const int shown : {90, 1148}) {
    SCOPED_TRACE(std::to_string(shown) + " bars");
    const CandleViewport window = CandleViewport::initial(5000, shown);
    const auto normal = candleGeometry(bars, window, true, 1200, 420);
    const CandleColumns cols = candleColumns(bars, *normal, window.start + window.count);
    ASSERT_EQ(cols.columns.size(), static_cast<size_t>(shown));
    EXPECT_DOUBLE_EQ(cols.slotWidth, normal->slotWidth);
    for (int j = 0; j < shown; ++j) {
      const int i = window.start + j;
      const CandleColumn& c = cols.columns[static_cast<size_t>(j)];
      ASSERT_EQ(c.first, i);
      ASSERT_EQ(c.last, i);
      EXPECT_DOUBLE_EQ(c.x, normal->xOf(i));
      EXPECT_EQ(c.bar, bars[i]);
    }
  }
}

}  // namespace
}  // namespace veltaro
