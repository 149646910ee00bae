// A 2,000-row aggressive-accumulators page (one day's rows, as the backend sends them): its JSON
// text parsed alone (what the transport does on its IO thread), and parsed and read into records
// as the broker-intelligence reader does.
#include <benchmark/benchmark.h>

#include <string>

#include "app/features/brokers/models/broker_intel_records.h"

namespace veltaro {
namespace {

std::string intelPage(int rows) {
  nlohmann::json content = nlohmann::json::array();
  const char* tiers[] = {"aggressive", "dominant", "apex"};
  for (int i = 0; i < rows; ++i) {
    content.push_back({{"symbol", "SYM" + std::to_string(i % 300)},
                       {"brokerId", 1 + i % 90},
                       {"brokerName", "Broker House " + std::to_string(1 + i % 90) + " Limited"},
                       {"brokerBuyQty", 1000 + i * 37},
                       {"totalVolume", 20000 + i * 53},
                       {"pctShare", 5 + (i % 200) * 0.1},
                       {"tier", tiers[i % 3]},
                       {"date", "2026-12-17"}});
  }
  return nlohmann::json{{"content", content},
                        {"pagination", {{"currentPage", 1}, {"totalPages", 1}}},
                        {"dateRange", "2026-12-13 to 2026-12-17"}}
      .dump();
}

void BM_ParseIntelPage(benchmark::State& state) {
  const std::string text = intelPage(2000);
  for (auto _ : state) {
    auto json = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(json);
  }
}

void BM_ParseAndReadIntelPage(benchmark::State& state) {
  const std::string text = intelPage(2000);
  for (auto _ : state) {
    const auto json = nlohmann::json::parse(text);
    std::vector<AggressiveAccumulator> rows;
    rows.reserve(2000);
    for (const auto& row : json["content"])
      if (auto r = AggressiveAccumulator::fromJson(row)) rows.push_back(std::move(*r));
    benchmark::DoNotOptimize(rows);
  }
}

BENCHMARK(BM_ParseIntelPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseAndReadIntelPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltaro

BENCHMARK_MAIN();
