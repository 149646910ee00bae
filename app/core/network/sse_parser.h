#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/network/broadcast_stream.h"
#include "app/core/network/sse_event.h"

namespace veltaro {

// Cuts an event-stream body into lines and events. Line ends are LF, CR or CRLF (also when a
// chunk ends between CR and LF); a leading byte-order mark is skipped; each line is decoded as
// UTF-8 with malformed bytes replaced.
class SseParser {
 public:
  SseParser() = default;
  SseParser(const SseParser&) = delete;
  SseParser& operator=(const SseParser&) = delete;

  void addBytes(std::string_view chunk);
  Stream<SseEvent> events() const { return events_.stream(); }
  Stream<std::chrono::milliseconds> retryUpdates() const { return retryUpdates_.stream(); }
  // Drops the unfinished line and the current event and closes both streams.
  void close();

 private:
  void handleLine(std::string_view line);
  void dispatch();

  std::string buffer_;
  // Bytes at the start of `buffer_` already known to hold no line end.
  std::size_t scanned_ = 0;
  bool lastWasCarriageReturn_ = false;
  bool atStreamStart_ = true;
  std::string eventName_;
  std::string data_;
  std::optional<std::string> id_;
  BroadcastStream<SseEvent> events_;
  BroadcastStream<std::chrono::milliseconds> retryUpdates_;
};

// `bytes` as valid UTF-8: each malformed sequence becomes U+FFFD.
std::string decodeUtf8Lossy(std::string_view bytes);

}  // namespace veltaro
