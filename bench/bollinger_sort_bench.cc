// A 300-stock Bollinger scan reply (every stock of the market, as the backend sends them): its
// JSON text parsed alone, parsed and read into records, and the per-signal order the scanner
// puts every accepted reply in (silent refreshes included). The order should cost no more than
// twice the parse.
#include <benchmark/benchmark.h>

#include <string>

#include "app/features/bollinger_scanner/models/bollinger_scanner_models.h"

namespace veltaro::bollinger {
namespace {

std::string scanReply(int rows) {
  nlohmann::json results = nlohmann::json::array();
  for (int i = 0; i < rows; ++i) {
    const double b = ((i * 7919) % 1000) / 500.0 - 0.5;
    results.push_back({{"symbol", "SYM" + std::to_string((i * 37) % rows)},
                       {"companyName", "Company " + std::to_string(i) + " Limited"},
                       {"sector", "Commercial Banks"},
                       {"close", 400 + i},
                       {"ltp", 400 + i},
                       {"basis", 390 + i},
                       {"upper", 420 + i},
                       {"lower", 360 + i},
                       {"percentB", b},
                       {"width", ((i * 104729) % 997) / 5000.0},
                       {"changePct", (i % 21) - 10},
                       {"volume", 1000 * (i % 50)},
                       {"turnover", 250000.0 * (i % 40)},
                       {"previousPercentB", b - 0.1},
                       {"percentBChange", 0.1},
                       {"crossedIntoBreakout", i % 9 == 0},
                       {"crossedIntoOversold", false},
                       {"activeSignals", {"breakout", "squeeze"}},
                       {"stale", false},
                       {"heldBars", i % 6},
                       {"since", "2026-12-10"}});
  }
  return nlohmann::json{{"date", "2026-12-17"},
                        {"params", {{"signal", "breakout"}, {"timeframe", "1D"}, {"period", 20}}},
                        {"live", true},
                        {"fetchedAt", "2026-12-17T13:45:10+05:45"},
                        {"results", results}}
      .dump();
}

void BM_ParseScanReply(benchmark::State& state) {
  const std::string text = scanReply(300);
  for (auto _ : state) {
    auto json = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(json);
  }
}

void BM_ParseAndReadScanReply(benchmark::State& state) {
  const std::string text = scanReply(300);
  for (auto _ : state) {
    auto reply = BollingerScanResponse::fromJson(nlohmann::json::parse(text));
    benchmark::DoNotOptimize(reply);
  }
}

// The order of one accepted reply, for each signal in turn (state.range(0) picks it); the copy
// is what the notifier sorts.
void BM_SortForSignal(benchmark::State& state) {
  static const char* const kSignals[] = {"breakout", "bullish", "squeeze",
                                         "cross",    "bearish", "oversold"};
  const auto reply = BollingerScanResponse::fromJson(nlohmann::json::parse(scanReply(300)));
  const std::string signal = kSignals[state.range(0)];
  state.SetLabel(signal);
  for (auto _ : state) {
    auto rows = reply.results;
    sortForSignal(rows, signal);
    benchmark::DoNotOptimize(rows);
  }
}

BENCHMARK(BM_ParseScanReply)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseAndReadScanReply)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortForSignal)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltaro::bollinger

BENCHMARK_MAIN();
