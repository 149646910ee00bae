// The smart-money charts' candles: one request per symbol, kept three minutes from the first
// read whether or not anything watches them, then dropped once nothing does.
#include "app/features/smc/notifiers/smc_candles.h"

#include <gtest/gtest.h>

#include <glib.h>

#include "app/core/state/async.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

class CountingChartRepository : public PriceChartRepository {
 public:
  CountingChartRepository() : PriceChartRepository(nullptr) {}
  struct Call {
    std::string symbol, timeframe;
    std::optional<int> limit;
  };
  std::vector<Call> calls;
  void fetchSeries(const std::string& symbol, const std::string& timeframe,
                   std::optional<std::chrono::system_clock::time_point>, std::optional<int> limit,
                   LifetimeToken owner, std::function<void(Outcome<OhlcSeries>)> done) override {
    calls.push_back({symbol, timeframe, limit});
    // As the client does: the reply is dropped when its owner is gone.
    postToMainLoop(owner, [done, symbol] {
      done(Outcome<OhlcSeries>::success(OhlcSeries{.symbol = symbol}));
    });
  }
};

TEST(SmcCandles, OneRequestKeptThreeMinutes) {
  test::AppFakeClock clock;
  auto repo = std::make_shared<CountingChartRepository>();
  ProviderContainer container({priceChartRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<PriceChartRepository>(repo))});
  {
    auto first = container.listen(smcCandleProvider("NABIL"), [](const auto&) {});
    auto second = container.listen(smcCandleProvider("NABIL"), [](const auto&) {});
    ASSERT_TRUE(
        test::pumpUntil([&] { return container.read(smcCandleProvider("NABIL")).value(); }));
  }
  ASSERT_EQ(repo->calls.size(), 1u);
  EXPECT_EQ(repo->calls[0].timeframe, "1D");
  EXPECT_EQ(repo->calls[0].limit, 90);

  // Nothing watches it now, yet a read within the three minutes finds it.
  clock->advance(170s);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_TRUE(container.exists(smcCandleProvider("NABIL")));
  {
    auto again = container.listen(smcCandleProvider("NABIL"), [](const auto&) {});
    EXPECT_TRUE(container.read(smcCandleProvider("NABIL")).value());
  }
  EXPECT_EQ(repo->calls.size(), 1u);
  // After them, it goes once nothing watches it, and the next read fetches again.
  clock->advance(20s);
  ASSERT_TRUE(test::pumpUntil([&] { return !container.exists(smcCandleProvider("NABIL")); }));
  auto later = container.listen(smcCandleProvider("NABIL"), [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return repo->calls.size() == 2; }));
}

}  // namespace
}  // namespace veltaro
