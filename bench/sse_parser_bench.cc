// Event-stream parsing against the limit of a plain newline scan over the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/core/network/sse_parser.h"
#include "bench/market_payloads.h"

namespace veltaro {
namespace {

// A body of market events cut into 16 KB chunks, as a socket would hand them over.
std::vector<std::string> marketBody(const std::string& eol) {
  std::string body;
  const std::string stocks = bench::stockListJson(400);
  const std::string small = R"({"status":"open","asOf":"2026-12-17T09:15:00Z"})";
  for (int i = 0; i < 20; ++i) {
    body += ": heartbeat" + eol;
    // Each round yields 51 events, this one and the 50 small ones below, so a whole body holds
    // 1,020; the heartbeat line starts with a colon, which makes it a comment and no event.
    body += "event: live-stocks" + eol + "data: " + stocks + eol + "id: " + std::to_string(i) +
            eol + eol;
    for (int j = 0; j < 50; ++j) {
      body += "event: market-status" + eol + "data: " + small + eol + eol;
    }
  }
  std::vector<std::string> chunks;
  // Cuts ignore line ends, so a chunk can stop inside a field or between CR and LF, and the parser
  // has to carry the rest over to the next chunk.
  for (std::size_t i = 0; i < body.size(); i += 16 * 1024)
    chunks.push_back(body.substr(i, 16 * 1024));
  return chunks;
}

std::size_t totalSize(const std::vector<std::string>& chunks) {
  std::size_t n = 0;
  for (const auto& c : chunks) n += c.size();
  return n;
}

void BM_SseParser(benchmark::State& state, const std::string& eol) {
  const auto chunks = marketBody(eol);
  std::size_t events = 0;
  for (auto _ : state) {
    // A new parser for each pass keeps state left by the previous body out of this one.
    SseParser parser;
    auto sub = parser.events().listen([&](const SseEvent& e) {
      ++events;
      benchmark::DoNotOptimize(e.data.data());
    });
    for (const auto& c : chunks) parser.addBytes(c);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalSize(chunks)));
  // The count runs over all iterations, and kIsRate divides it by the elapsed time to give events
  // per second.
  state.counters["events"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}

// The limit: find every line feed with memchr, nothing else.
void BM_NewlineScan(benchmark::State& state) {
  const auto chunks = marketBody("\n");
  for (auto _ : state) {
    std::size_t lines = 0;
    for (const auto& c : chunks) {
      const char* p = c.data();
      const char* end = p + c.size();
      // When a line feed is the chunk's last byte, p reaches end, memchr searches zero bytes and
      // returns null, and the loop stops.
      while ((p = static_cast<const char*>(std::memchr(p, '\n', end - p)))) {
        ++lines;
        ++p;
      }
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalSize(chunks)));
}

// The LF run parses the same bytes as the newline scan, so those two compare directly; the CRLF
// body is one byte longer per line.
BENCHMARK_CAPTURE(BM_SseParser, LF, std::string("\n"));
BENCHMARK_CAPTURE(BM_SseParser, CRLF, std::string("\r\n"));
BENCHMARK(BM_NewlineScan);

}  // namespace
}  // namespace veltaro

BENCHMARK_MAIN();
