// A live update of a 300-stock list (and of 1,000 and 3,000, to show how it grows): from the
// "live-stocks" event's bytes to the new list published to a listener on the UI thread, with the
// snapshot kept in a real box store as in the app. Reports the wall time per update and,
// separately, the UI thread's own CPU time per update (`ui_cpu_us`), which must stay under 1 ms
// for 300 stocks.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/box_store.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/main_loop.h"
#include "app/features/stock/repositories/stock_repository.h"

namespace veltaro {
namespace {

// Answers each token request with nothing. The answer goes through `postToMainLoop`, so `done`
// isn't called inside `getIdToken` itself.
class NoTokens : public IdTokenSource {
 public:
  void getIdToken(bool, std::function<void(std::optional<std::string>)> done) override {
    postToMainLoop([done] { done(std::nullopt); });
  }
};

// Stands in for the server's event connection. `eventsOf` ignores the name it is given and hands
// out the one stream, so whatever the benchmark adds to the public `events` reaches each
// subscriber.
class BenchEvents : public LiveEventSource {
 public:
  void ensureStarted() override {}
  Stream<SseEvent> eventsOf(const std::string&) const override { return events.stream(); }
  BroadcastStream<SseEvent> events;
};

// Drops every message, so writing log lines doesn't count in the timings.
class QuietSink : public LogSink {
 public:
  void log(const std::string&) override {}
  void info(const std::string&) override {}
  void warning(const std::string&) override {}
  void error(const std::string&, const std::optional<std::string>&,
             const std::optional<std::string>&) override {}
};

// Only the last price, the change and the percentage depend on `tick`. Two ticks therefore give
// lists with the same stocks in the same order but different prices.
std::string livePayload(int count, int tick) {
  static const char* kSectors[] = {"Commercial Banks", "Hydro Power", "Microfinance",
                                   "Life Insurance", "Manufacturing And Processing"};
  nlohmann::json stocks = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    // For stock 3 at tick 2 this is 200 + 3 + 0.2 = 203.2, against a previous close of 203 and a
    // change of 0.2.
    const double ltp = 200.0 + i + tick * 0.1;
    stocks.push_back({{"symbol", "SYM" + std::to_string(i)},
                      {"securityName", "Sample Company " + std::to_string(i) + " Limited"},
                      {"companyName", "Sample Company " + std::to_string(i)},
                      {"sectorName", kSectors[i % 5]},
                      {"securityId", 1000 + i},
                      {"lastTradedPrice", ltp},
                      {"previousClose", 200.0 + i},
                      {"change", tick * 0.1},
                      {"percentageChange", tick * 0.05},
                      {"openPrice", 199.5 + i},
                      {"highPrice", 210.0 + i},
                      {"lowPrice", 195.0 + i},
                      {"totalTradeQuantity", 12000 + i * 7},
                      {"totalTradeValue", 2400000.0 + i * 1000},
                      {"totalTrades", 150 + i},
                      {"fiftyTwoWeekHigh", 300.0 + i},
                      {"fiftyTwoWeekLow", 150.0 + i},
                      {"status", "A"}});
  }
  // The nested braces make an object with the single key "stocks", not an array.
  return nlohmann::json{{"stocks", stocks}}.dump();
}

// This clock counts only the calling thread's CPU time, so neither sleeping in the main loop nor
// work on other threads adds to it. 2 s and 500,000 ns give 2,000,500.
double threadCpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

void BM_LiveUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  // Set before the client and the repository exist, so that what they log from the start goes to
  // the quiet sink.
  AppLogger::setSinkForTesting(std::make_shared<QuietSink>());
  // The process id keeps two runs at the same time out of each other's store.
  const std::string folder =
      std::filesystem::temp_directory_path() / ("veltaro-live-bench-" + std::to_string(::getpid()));
  // Held by pointer so that the store can be closed before its folder is deleted. The snapshot
  // store below gets only a raw pointer to it, so it has to outlive the repository's use.
  auto boxes = std::make_unique<BoxStore>(folder);
  ApiClientSettings settings;
  settings.baseUrl = "http://127.0.0.1:9";  // nothing listens: the REST read fails at once
  auto client = std::make_shared<VeltaroApiClient>(settings, std::make_shared<NoTokens>());
  auto events = std::make_shared<BenchEvents>();
  auto repo = std::make_shared<StockRepositoryV2>(
      StockRepositoryDeps{client, events, makeBoxStockSnapshotStore(boxes.get())});
  int received = 0;
  auto sub = repo->getAllStocksStream().listen([&](const StockListPtr& list) {
    // Only a list of exactly `count` stocks counts. The measuring loop waits for this number to
    // move, so a list of another size doesn't end an iteration.
    received += list->size() == static_cast<std::size_t>(count) ? 1 : 0;
  });
  // Built before the timed loop so that generating JSON isn't measured. Alternating the two makes
  // each update change the prices: stock 0 goes from 200.1 to 200.2 and back.
  const std::string payloads[2] = {livePayload(count, 1), livePayload(count, 2)};
  // Let the failed REST read settle before measuring.
  for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);

  double uiCpu = 0;
  int tick = 0;
  for (auto _ : state) {
    const int before = received;
    const double cpuStart = threadCpuMicros();
    // The loop after this blocks in the main context until the listener has run, which makes one
    // iteration one complete update.
    events->events.add({"live-stocks", payloads[tick++ % 2], std::nullopt});
    while (received == before) g_main_context_iteration(nullptr, TRUE);
    uiCpu += threadCpuMicros() - cpuStart;
  }
  // A plain counter is reported as given, so the average is taken here: 1,500 us over 3 iterations
  // shows as 500.
  state.counters["ui_cpu_us"] = benchmark::Counter(uiCpu / static_cast<double>(state.iterations()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(payloads[0].size()));
  // The order matters: the repository stops first, then the store writes what is pending and
  // closes, and only then is its folder removed. The next list size starts with a new folder.
  repo->dispose();
  boxes->flush();
  boxes.reset();
  std::filesystem::remove_all(folder);
  AppLogger::setSinkForTesting(nullptr);
}
// Wall time is used because the UI thread sleeps while it waits, and its CPU time alone would
// leave that part of the update out.
BENCHMARK(BM_LiveUpdate)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace veltaro

BENCHMARK_MAIN();
