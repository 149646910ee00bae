// One poll of the volume scanner's live list for the whole market (every listed stock spiking,
// as a threshold of 1.5 on a busy day can give): the reply's JSON text parsed alone, beside the
// whole poll, parsed and read into records, the quick-scan match of the query and the rows the
// desktop table is handed. The poll should cost no more than twice the parse.
#include <benchmark/benchmark.h>

#include <string>

#include "app/features/volume_scanner/models/volume_query.h"
#include "app/features/volume_scanner/models/volume_views.h"
#include "app/features/volume_scanner/notifiers/volume_scanner_notifier.h"

namespace veltaro {
namespace {

constexpr int kStocks = 330;

std::string todayReply() {
  static const char* kSectors[] = {"Commercial Banks", "Development Banks", "Finance",
                                   "Microfinance",     "Hydro Power",       "Life Insurance"};
  static const char* kDirections[] = {"bullish", "bearish", "flat"};
  nlohmann::json results = nlohmann::json::array();
  for (int i = 0; i < kStocks; ++i) {
    const double avg = 10000 + (i * 7919) % 90000;
    const double ratio = 1.5 + ((i * 104729) % 850) / 100.0;
    results.push_back({{"symbol", "SYM" + std::to_string(i)},
                       {"companyName", "Company " + std::to_string(i) + " Limited"},
                       {"sector", kSectors[i % 6]},
                       {"volume", avg * ratio},
                       {"avgVolume", avg},
                       {"ratio", ratio},
                       {"close", 400.0 + i},
                       {"prevClose", 395.0 + i},
                       {"direction", kDirections[i % 3]}});
  }
  return nlohmann::json{{"date", "2026-12-29"},
                        {"updatedAt", "2026-12-29T13:45:10+05:45"},
                        {"params",
                         {{"threshold", 1.5},
                          {"period", 20},
                          {"direction", "all"},
                          {"sector", nullptr},
                          {"minAvgVolume", 10000}}},
                        {"results", results}}
      .dump();
}

void BM_ParseTodayReply(benchmark::State& state) {
  const std::string text = todayReply();
  for (auto _ : state) {
    auto json = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(json);
  }
}

void BM_PollTodayReply(benchmark::State& state) {
  const std::string text = todayReply();
  VolumeScannerState s;
  s.discovery = VolumeDiscovery{};
  s.isLoadingDiscovery = false;
  s.hasLoadedToday = true;
  s.query.threshold = 1.5;
  for (auto _ : state) {
    s.today = VolumeTodayResponse::fromJson(nlohmann::json::parse(text));
    s.activeQuickScan = volumeQuickScanOf(s.query);
    auto rows = volumeDeskSpikeResults(s);
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(s.today ? s.today->results.size() : 0);
}

BENCHMARK(BM_ParseTodayReply)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollTodayReply)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltaro
BENCHMARK_MAIN();
