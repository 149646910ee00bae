// Decoding a 400-stock list: the JSON text alone (what the transport does on its IO thread) and
// the text into stock records (the live-stocks path).
#include <benchmark/benchmark.h>

#include "app/features/stock/repositories/stock_snapshot_codec.h"
#include "bench/market_payloads.h"

namespace veltaro {
namespace {

void BM_ParseStockListJson(benchmark::State& state) {
  const std::string text = bench::stockListJson(400);
  for (auto _ : state) {
    auto json = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(json);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_DecodeStockListToRecords(benchmark::State& state) {
  const std::string text = bench::stockListJson(400);
  for (auto _ : state) {
    auto stocks = StockSnapshotCodec::decodeLive(text);
    benchmark::DoNotOptimize(stocks);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_ParseStockListJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeStockListToRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltaro

BENCHMARK_MAIN();
