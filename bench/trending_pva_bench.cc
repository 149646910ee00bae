// The sample backend's live price-volume scan and a 60-session trending rank of the whole
// market, each beside one pass that copies the bars it reads (target: within 5× of that pass).
#include <benchmark/benchmark.h>

#include <regex>

#include "backend/src/server.h"

namespace veltaro::backend {
namespace {

Backend& backend() {
  static Backend b([] {
    ServerOptions o;
    o.dataDir = VELTARO_SOURCE_DIR "/data/sample-backend";
    o.mode = MarketMode::kOpen;
    return o;
  }());
  return b;
}

// A request of `target` matched against the route's pattern, as the server hands it on.
struct Call {
  std::string path;
  httplib::Request req;
  Call(std::string p, const char* pattern, httplib::Params params) : path(std::move(p)) {
    req.path = path;
    req.params = std::move(params);
    static std::map<std::string, std::regex> patterns;
    auto it = patterns.try_emplace(pattern, pattern).first;
    std::regex_match(path, req.matches, it->second);
  }
};

// Every stock's bars over the last `sessions` sessions, copied once.
void copyBars(benchmark::State& state, int sessions) {
  const Market market(MarketData::load(VELTARO_SOURCE_DIR "/data/sample-backend"));
  const MarketClock clock(MarketMode::kOpen, 60);
  const MarketView view = market.view(clock.at(static_cast<int64_t>(std::time(nullptr)), 0));
  const int last = market.data().sessions - 1;
  std::vector<DatedBar> bars;
  for (auto _ : state) {
    bars.clear();
    for (size_t c = 0; c < market.data().companies.size(); ++c) {
      for (int k = std::max(0, last - sessions); k <= last; ++k) bars.push_back(view.stockBar(c, k));
    }
    benchmark::DoNotOptimize(bars.data());
  }
}

void BM_CopyBars21(benchmark::State& state) {
  copyBars(state, 21);
}
BENCHMARK(BM_CopyBars21)->Unit(benchmark::kMillisecond);

void BM_LivePvaScan(benchmark::State& state) {
  Call call("/api/pva/live/scan", R"(/api/pva/(scan|live/scan|live/list))",
            {{"bucket", "bullishConfirmed"}, {"sort", "-volumeRatio"}});
  for (auto _ : state) {
    httplib::Response res;
    backend().pva(call.req, res);
    benchmark::DoNotOptimize(res.body);
  }
}
BENCHMARK(BM_LivePvaScan)->Unit(benchmark::kMillisecond);

void BM_CopyBars60(benchmark::State& state) {
  copyBars(state, 60);
}
BENCHMARK(BM_CopyBars60)->Unit(benchmark::kMillisecond);

void BM_Trending60(benchmark::State& state) {
  Call call("/api/trending", R"(/api/trending(?:/(list))?)",
            {{"windowDays", "60"}, {"minTurnover", "0"}, {"minTxns", "0"}, {"limit", "100"}});
  for (auto _ : state) {
    httplib::Response res;
    backend().trending(call.req, res);
    benchmark::DoNotOptimize(res.body);
  }
}
BENCHMARK(BM_Trending60)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltaro::backend

BENCHMARK_MAIN();
