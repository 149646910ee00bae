/*
 * Drives the candle chart notifier and the stored chart style through real provider containers,
 * with the network and the clock replaced. The fixture's subscription starts the first load, the
 * fake repository records it, and each test decides when and in what order replies arrive. Time
 * for tick pacing moves only when a test adds to the fixture's clock. The style test runs apart
 * from the fixture and uses a new container for each simulated run of the app.
 */
#include "app/features/charts/notifiers/candle_chart_notifier.h"

#include <gtest/gtest.h>

#include "app/core/platform/box_store.h"
#include "app/core/services/box_cache_service.h"
#include "app/features/charts/repositories/udf_chart_repository.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

// Holds each request until the test answers it.
class FakeUdf : public UdfChartRepository {
 public:
  FakeUdf() : UdfChartRepository(nullptr) {}
  struct Fetch {
    std::string symbol;
    CandleTimeframe timeframe;
    std::function<void(Outcome<CandleSeries>)> done;
  };
  void fetchCandles(const std::string& symbol, CandleTimeframe timeframe, std::optional<int>,
                    LifetimeToken, std::function<void(Outcome<CandleSeries>)> done) override {
    // The token is not kept, so a reply to an overtaken request still reaches its callback and has
    // to be dropped behind it.
    fetches.push_back({symbol, timeframe, std::move(done)});
  }
  // Replies to request i, counted from 0 in the order asked. Entries stay in the list, so its size
  // is the number of requests so far.
  void answer(std::size_t i, int bars) {
    CandleSeries s{fetches[i].symbol, label(fetches[i].timeframe), {}};
    for (int k = 0; k < bars; ++k) {
      // Bars start five minutes apart from time zero: with 60 bars the last one opens at minute
      // 295.
      s.candles.push_back(Candle{CandleTime(std::chrono::minutes(5 * k)), 10, 12, 9, 11, 100});
    }
    fetches[i].done(Outcome<CandleSeries>::success(std::move(s)));
  }
  void fail(std::size_t i) {
    fetches[i].done(Outcome<CandleSeries>::failure(
        std::make_exception_ptr(CandleChartException("No internet connection."))));
  }
  std::vector<Fetch> fetches;
};

class CandleChartNotifierTest : public ::testing::Test {
 protected:
  CandleChartNotifierTest()
      : udf(std::make_shared<FakeUdf>()),
        container({udfChartRepositoryProvider.overrideWithValue(
                       std::static_pointer_cast<UdfChartRepository>(udf)),
                   candleTickClockProvider.overrideWithValue(TickClock([this] { return now; }))}),
        sub(container.listen(candleChartProvider("NEPSE"), [](const auto&) {})) {}

  const CandleChartState& state() { return container.read(candleChartProvider("NEPSE")); }
  CandleChartNotifier& notifier() { return container.notifier(candleChartProvider("NEPSE")); }
  // Waits for exactly one request, so call it before anything that starts a second.
  void firstLoad(int bars) {
    ASSERT_TRUE(test::pumpUntil([&] { return udf->fetches.size() == 1; }));
    udf->answer(0, bars);
  }

  std::shared_ptr<FakeUdf> udf;
  // Declared before the container, whose tick clock reads it through the fixture.
  std::chrono::steady_clock::time_point now{};
  ProviderContainer container;
  ProviderSubscription sub;
};

TEST_F(CandleChartNotifierTest, StartsLoadingOneDayAndDropsOvertakenTimeframes) {
  EXPECT_TRUE(state().isLoading);
  EXPECT_EQ(state().series.label, "1D");
  EXPECT_FALSE(state().hasData());
  firstLoad(60);
  EXPECT_EQ(udf->fetches[0].timeframe, CandleTimeframe::oneDay);
  EXPECT_FALSE(state().isLoading);
  EXPECT_EQ(state().series.candles.size(), 60u);

  // The same timeframe, loaded and shown: no request.
  notifier().selectTimeframe(CandleTimeframe::oneDay);
  EXPECT_EQ(udf->fetches.size(), 1u);

  // 1D -> 1W -> 1D before the 1W reply: that reply is dropped.
  notifier().selectTimeframe(CandleTimeframe::oneWeek);
  notifier().selectTimeframe(CandleTimeframe::oneDay);
  ASSERT_EQ(udf->fetches.size(), 3u);
  EXPECT_TRUE(state().isLoading);
  EXPECT_EQ(state().series.candles.size(), 60u) << "bars stay on screen while loading";
  // Request 1 is the 1W one. Its 40 bars must not show, and loading goes on because request 2 is
  // still open.
  udf->answer(1, 40);
  EXPECT_EQ(state().series.label, "1D");
  EXPECT_TRUE(state().isLoading);
  udf->answer(2, 61);
  EXPECT_EQ(state().series.candles.size(), 61u);
  EXPECT_FALSE(state().isLoading);

  // A failed reload keeps the bars and shows the sentence.
  notifier().selectTimeframe(CandleTimeframe::oneWeek);
  udf->fail(3);
  // The timeframe is the user's choice, while the series label names the bars on screen, so the
  // two differ after a failure.
  EXPECT_EQ(state().timeframe, CandleTimeframe::oneWeek);
  EXPECT_FALSE(state().isLoading);
  EXPECT_EQ(state().error, "No internet connection.");
  EXPECT_EQ(state().series.label, "1D");
  EXPECT_EQ(state().series.candles.size(), 61u);
}

TEST_F(CandleChartNotifierTest, LiveTicksArePacedAndIgnoredWhileLoading) {
  // Minute 295 plus 10 s falls inside bar 59, so the tick changes the last of 60 bars and opens no
  // new one.
  const LiveTick tick{20, CandleTime(std::chrono::minutes(5 * 59) + 10s)};
  // Before any bar: nothing.
  notifier().onLiveTick(tick);
  EXPECT_FALSE(state().hasData());
  firstLoad(60);

  // The clock has not moved since the tick before the load, so that ignored tick must not have
  // started the 900 ms pause.
  notifier().onLiveTick(tick);
  EXPECT_EQ(state().series.candles.back().close, 20);
  EXPECT_TRUE(state().series.candles.back().isLive);
  now += 500ms;
  notifier().onLiveTick({21, tick.time});
  EXPECT_EQ(state().series.candles.back().close, 20) << "within 900 ms of the last tick";
  // Now 950 ms after the accepted tick but only 450 ms after the dropped one: a dropped tick does
  // not restart the wait.
  now += 450ms;
  notifier().onLiveTick({22, tick.time});
  EXPECT_EQ(state().series.candles.back().close, 22);

  notifier().refresh();
  // Five seconds is well past the pause, so only the unanswered refresh can hold back the next
  // tick.
  now += 5s;
  notifier().onLiveTick({30, tick.time});
  EXPECT_EQ(state().series.candles.back().close, 22) << "ignored while loading";
}

TEST(ChartStyle, StoredChoiceAndFallbacks) {
  EXPECT_EQ(chartStyleFromStorage("candle"), ChartStyle::candle);
  for (const auto& other : {std::optional<std::string>("line"),
                            std::optional<std::string>("CANDLE"), std::optional<std::string>()}) {
    EXPECT_EQ(chartStyleFromStorage(other), ChartStyle::line);
  }

  // Without the box: the line style, and a choice holds for the run without being stored.
  BoxCacheService::resetForTesting();
  {
    ProviderContainer c;
    EXPECT_EQ(c.read(chartStyleProvider), ChartStyle::line);
    c.notifier(chartStyleProvider).set(ChartStyle::candle);
    EXPECT_EQ(c.read(chartStyleProvider), ChartStyle::candle);
  }

  test::TempDir dir;
  BoxStore boxes(dir.path() + "/boxes");
  bool opened = false;
  BoxCacheService::init([&] { opened = true; }, &boxes);
  ASSERT_TRUE(test::pumpUntil([&] { return opened; }, 10000));
  {
    ProviderContainer c;
    // Still the line style: the choice made without the box was not carried over.
    EXPECT_EQ(c.read(chartStyleProvider), ChartStyle::line);
    c.notifier(chartStyleProvider).set(ChartStyle::candle);
  }
  EXPECT_EQ(BoxCacheService::metadataBox()->get("chart_style_pref"), nlohmann::json("candle"));
  {
    // A new container has no state of its own, so the candle style here comes from the box.
    ProviderContainer c;
    EXPECT_EQ(c.read(chartStyleProvider), ChartStyle::candle);
  }
  // The service was given a pointer to the local store, which ends with this test.
  BoxCacheService::resetForTesting();
}

}  // namespace
}  // namespace veltaro
