// The sample backend under load, from a client of our own on the loopback address:
//   - 32 clients, each on one kept-alive connection, asking one route as fast as it answers for
//     a few seconds (the swing scan with the app's settings; the swing scan with eight queries,
//     four clients each: four sectors and the whole market at other settings; then the stock
//     list): requests served, failures, and the time per request (p50, p99, max);
//   - 100 event streams opened at once: the time until each has its first event (p50, p99, max),
//     how many had one within 2 s, and how many had none within 20 s.
// It starts the built backend (bin/veltaro-sample-backend) on a free port of 127.0.0.1, with room
// for the 100 streams of one address.
// Run from a release or bench build: bin/backend_load_bench [seconds-per-route [market]]
// (seconds 1 to 60, default 10; market closed, open or auto, default closed; "open" replays the
// session at 60 session seconds a second, "live" at one, as the exchange runs).
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/sample_backend.h"

using veltaro::test::SampleBackend;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kClients = 32;
constexpr int kStreams = 100;
constexpr int kStreamWaitSeconds = 20;
constexpr int kStreamGoalSeconds = 2;
// A bound on the requests one client makes in a run, whatever the speed.
constexpr size_t kMaxRequestsPerClient = 200000;

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Spread {
  double p50 = 0, p99 = 0, max = 0;
};

Spread spreadOf(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  auto at = [&](double q) {
    const auto i = static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
  };
  s.p50 = at(0.50);
  s.p99 = at(0.99);
  s.max = values.back();
  return s;
}

// kClients clients asking `paths` (client c the c-th modulo their count) until `seconds` have
// passed.
void loadRoute(const SampleBackend& backend, const char* name,
               const std::vector<std::string>& paths, int seconds) {
  std::vector<std::vector<double>> times(kClients);
  std::vector<size_t> failures(kClients, 0);
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  const auto run = [&](int client) {
    httplib::Client http(backend.host(), backend.port());
    http.set_keep_alive(true);
    http.set_connection_timeout(20, 0);
    http.set_read_timeout(30, 0);
    ++ready;
    while (!go.load()) std::this_thread::yield();
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end && times[client].size() < kMaxRequestsPerClient) {
      const auto start = Clock::now();
      auto res = http.Get(paths[static_cast<size_t>(client) % paths.size()].c_str());
      const double took = ms(Clock::now() - start);
      if (!res || res->status != 200 || res->body.empty()) {
        ++failures[client];
      } else {
        times[client].push_back(took);
      }
    }
  };
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c) threads.emplace_back(run, c);
  while (ready.load() < kClients) std::this_thread::yield();
  go = true;
  for (std::thread& t : threads) t.join();
  std::vector<double> all;
  size_t failed = 0;
  for (int c = 0; c < kClients; ++c) {
    all.insert(all.end(), times[c].begin(), times[c].end());
    failed += failures[c];
  }
  const Spread s = spreadOf(all);
  std::printf(
      "%-15s %d clients %2d s: %7zu served (%6.1f/s), %zu failed; ms p50 %7.1f  p99 %7.1f  "
      "max %7.1f\n",
      name, kClients, seconds, all.size(), static_cast<double>(all.size()) / seconds, failed, s.p50,
      s.p99, s.max);
}

// kStreams event streams opened at once; the time from the start until each has an event.
void openStreams(const SampleBackend& backend) {
  std::vector<double> firstEvent(kStreams, -1);
  std::vector<int> status(kStreams, 0);
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  Clock::time_point start;
  const auto run = [&](int i) {
    httplib::Client http(backend.host(), backend.port());
    http.set_connection_timeout(kStreamWaitSeconds, 0);
    http.set_read_timeout(kStreamWaitSeconds, 0);
    ++ready;
    while (!go.load()) std::this_thread::yield();
    std::string seen;
    auto res = http.Get(
        "/sse/market", httplib::Headers{{"Accept", "text/event-stream"}},
        [&](const httplib::Response& r) {
          status[i] = r.status;
          return r.status == 200;
        },
        [&](const char* data, size_t size) {
          seen.append(data, size);
          if (seen.find("\n\nevent: ") == std::string::npos &&
              seen.rfind("event: ", 0) == std::string::npos) {
            return ms(Clock::now() - start) < kStreamWaitSeconds * 1000.0;
          }
          firstEvent[i] = ms(Clock::now() - start);
          return false;  // one event is enough; the client closes the stream
        });
    (void)res;
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < kStreams; ++i) threads.emplace_back(run, i);
  while (ready.load() < kStreams) std::this_thread::yield();
  start = Clock::now();
  go = true;
  for (std::thread& t : threads) t.join();
  std::vector<double> served;
  int refused = 0, within = 0;
  for (int i = 0; i < kStreams; ++i) {
    if (firstEvent[i] >= 0) served.push_back(firstEvent[i]);
    if (firstEvent[i] >= 0 && firstEvent[i] <= kStreamGoalSeconds * 1000.0) ++within;
    if (status[i] != 0 && status[i] != 200) ++refused;
  }
  const Spread s = spreadOf(served);
  std::printf(
      "%-15s %d at once: %d with an event within %d s, %zu without within %d s (%d refused); "
      "ms to first event p50 %7.1f  p99 %7.1f  max %7.1f\n",
      "/sse/market", kStreams, within, kStreamGoalSeconds, kStreams - served.size(),
      kStreamWaitSeconds, refused, s.p50, s.p99, s.max);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 60) : 10;
  std::string market = argc > 2 ? argv[2] : "closed";
  std::vector<std::string> args = {"--max-client-streams", std::to_string(kStreams),
                                   "--max-streams", std::to_string(2 * kStreams)};
  if (market == "live") {
    args.insert(args.end(), {"--market", "open", "--replay-speed", "1"});
  } else if (market == "open" || market == "closed" || market == "auto") {
    args.insert(args.end(), {"--market", market});
  } else {
    std::fprintf(stderr, "usage: %s [seconds-per-route [closed|open|live|auto]]\n", argv[0]);
    return 2;
  }
  try {
    SampleBackend backend(args);
    std::printf("sample backend at %s, market %s\n", backend.baseUrl().c_str(), market.c_str());
    // The swing list's own request: its four settings at their defaults and the row limit.
    const std::string scan =
        "/api/swing/scan?thresholdPct=8.0&maxBarsSince=10&nearZonePct=2.0"
        "&nearLinePct=3.0&limit=500";
    loadRoute(backend, "/api/swing/scan", {scan}, seconds);
    // Eight queries at once, each kept apart: four sectors, and the whole market at four other
    // settings.
    std::vector<std::string> queries;
    for (const char* sector : {"commercial-banks", "hydro-power", "microfinance", "finance"}) {
      queries.push_back(scan + "&sector=" + sector);
    }
    for (const char* threshold : {"5", "6.5", "10", "12"}) {
      queries.push_back("/api/swing/scan?thresholdPct=" + std::string(threshold) + "&limit=500");
    }
    loadRoute(backend, "  8 queries", queries, seconds);
    loadRoute(backend, "/api/stocks", {"/api/stocks"}, seconds);
    openStreams(backend);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "backend_load_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
