// The event-stream parser: never crashes, gives the same events however the bytes are cut, and
// every event's text is valid UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/core/network/sse_parser.h"

namespace {

// Starts a fresh parser per call, so two runs over one body share no state. step must be above 0,
// or the loop never ends; substr shortens the last piece.
std::vector<veltaro::SseEvent> parse(std::string_view body, std::size_t step) {
  veltaro::SseParser parser;
  std::vector<veltaro::SseEvent> events;
  auto sub = parser.events().listen([&](const veltaro::SseEvent& e) { events.push_back(e); });
  auto retry = parser.retryUpdates().listen([](std::chrono::milliseconds d) {
    if (d.count() < 0) std::abort();
  });
  for (std::size_t i = 0; i < body.size(); i += step) parser.addBytes(body.substr(i, step));
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks a piece size from 1 to 17: 35 % 17 is 1, giving 2.
  std::size_t step = 1 + data[0] % 17;
  std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The + 1 keeps the step above 0 for an empty body.
  auto whole = parse(body, body.size() + 1);
  if (parse(body, step) != whole) std::abort();
  for (const auto& e : whole) {
    if (veltaro::decodeUtf8Lossy(e.data) != e.data) std::abort();
    if (veltaro::decodeUtf8Lossy(e.event) != e.event) std::abort();
    // The event-stream standard ignores an id field containing NUL.
    if (e.id && e.id->find('\0') != std::string::npos) std::abort();
  }
  return 0;
}
