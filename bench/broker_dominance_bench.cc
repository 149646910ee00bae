// The sample backend's broker dominance list over one month (target: under 20 ms): the month's
// broker figures summed, each stock's top five buyers and sellers ranked, the rows filtered,
// ordered and written.
#include <benchmark/benchmark.h>

#include <ctime>

#include "backend/src/broker_dominance.h"
#include "backend/src/market.h"

namespace veltaro::backend {
namespace {

void BM_MonthDominanceList(benchmark::State& state) {
  const Market market(MarketData::load(VELTARO_SOURCE_DIR "/data/sample-backend"));
  const MarketClock clock(MarketMode::kClosed, 60);
  const MarketView view = market.view(clock.at(static_cast<int64_t>(std::time(nullptr)), 0));
  size_t rows = 0;
  for (auto _ : state) {
    nlohmann::json list = brokerDominanceJson(view, "1M", 5, 1.5, "", "");
    rows = list["content"].size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_MonthDominanceList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltaro::backend

BENCHMARK_MAIN();
