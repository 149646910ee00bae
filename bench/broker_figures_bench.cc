// The sample backend's broker figures:
// - one session's 50,000 trades summed into broker-stock figures (target: within 5x of copying
//   the trades once, and under 10 ms), beside that copy;
// - a one-year accumulation page built from 250 sessions' figures (target: under 50 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "backend/src/broker_data.h"
#include "backend/src/broker_sessions.h"
#include "backend/src/market.h"

namespace veltaro::backend {
namespace {

constexpr size_t kCompanies = 250;
constexpr int kBrokers = 90;

std::vector<Trade> sessionOf(size_t count) {
  std::vector<Trade> trades(count);
  uint64_t h = 88172645463325252ull;
  for (size_t i = 0; i < count; ++i) {
    h ^= h << 13;
    h ^= h >> 7;
    h ^= h << 17;
    Trade& t = trades[i];
    t.contractId = static_cast<int64_t>(i) + 1;
    t.second = static_cast<int>(i * 14400 / count);
    t.company = h % kCompanies;
    t.buyer = static_cast<int>((h >> 12) % kBrokers) + 1;
    t.seller = static_cast<int>((h >> 24) % kBrokers) + 1;
    t.quantity = static_cast<int64_t>((h >> 36) % 5000) + 10;
    t.rate = 100 + static_cast<double>((h >> 48) % 90000) / 10;
  }
  return trades;
}

void BM_CopySessionTrades(benchmark::State& state) {
  const std::vector<Trade> trades = sessionOf(50'000);
  for (auto _ : state) {
    std::vector<Trade> copy = trades;
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopySessionTrades)->Unit(benchmark::kMicrosecond);

void BM_SessionTradesIntoFigures(benchmark::State& state) {
  const std::vector<Trade> trades = sessionOf(50'000);
  BrokerGrid grid(kCompanies, kBrokers);
  BrokerFigures figures;
  for (auto _ : state) {
    for (const Trade& t : trades) grid.add(t);
    grid.drainInto(figures);
    benchmark::DoNotOptimize(figures.data());
  }
  state.counters["figures"] = static_cast<double>(figures.size());
}
BENCHMARK(BM_SessionTradesIntoFigures)->Unit(benchmark::kMicrosecond);

// A year of the sample market's sessions, each already summed into its figures, into the first
// page of accumulators: sum, keep the net buyers, order them, and write the page.
void BM_YearPageFromSessionFigures(benchmark::State& state) {
  const MarketData data = MarketData::load(VELTARO_SOURCE_DIR "/data/sample-backend");
  std::vector<BrokerFigures> sessions;
  for (int bar = data.sessions - 250; bar < data.sessions; ++bar) {
    sessions.push_back(sessionFigures(data, bar));
  }
  size_t rows = 0;
  BrokerGrid grid(data.companies.size(), 90);
  BrokerFigures year;
  for (auto _ : state) {
    for (const BrokerFigures& f : sessions) grid.add(f);
    grid.drainInto(year);
    std::erase_if(year, [](const BrokerFigure& f) { return f.buyQty <= f.sellQty; });
    std::stable_sort(year.begin(), year.end(), [](const BrokerFigure& a, const BrokerFigure& b) {
      return a.buyQty - a.sellQty > b.buyQty - b.sellQty;
    });
    nlohmann::json page = nlohmann::json::array();
    for (size_t i = 0; i < std::min<size_t>(100, year.size()); ++i) {
      const BrokerFigure& f = year[i];
      page.push_back({{"brokerId", f.broker},
                      {"symbol", data.companies[f.company].symbol},
                      {"buyQuantity", f.buyQty},
                      {"sellQuantity", f.sellQty},
                      {"buyAmount", static_cast<double>(f.buyPaisa) / 100},
                      {"sellAmount", static_cast<double>(f.sellPaisa) / 100}});
    }
    rows = year.size();
    benchmark::DoNotOptimize(page.size());
  }
  state.counters["accumulators"] = static_cast<double>(rows);
}
BENCHMARK(BM_YearPageFromSessionFigures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltaro::backend

BENCHMARK_MAIN();
