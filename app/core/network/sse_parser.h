#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/network/broadcast_stream.h"
#include "app/core/network/sse_event.h"

namespace veltaro {

// Sizes no real stream comes near: the largest event (every listed stock at once) is a few
// hundred kilobytes.
struct SseLimits {
  std::size_t maxLine = 4u << 20;
  std::size_t maxEvent = 8u << 20;
};

// Cuts an event-stream body into lines and events. Line ends are LF, CR or CRLF (also when a
// chunk ends between CR and LF); a leading byte-order mark is skipped; each line is decoded as
// UTF-8 with malformed bytes replaced. A line or an event's data past its limit makes the parser
// give up: it drops what it holds, ignores further bytes and reports `overLimit()`.
class SseParser {
 public:
  explicit SseParser(SseLimits limits = {}) : limits_(limits) {}
  SseParser(const SseParser&) = delete;
  SseParser& operator=(const SseParser&) = delete;

  void addBytes(std::string_view chunk);
  Stream<SseEvent> events() const { return events_.stream(); }
  Stream<std::chrono::milliseconds> retryUpdates() const { return retryUpdates_.stream(); }
  // Drops the unfinished line and the current event and closes both streams.
  void close();
  bool overLimit() const { return overLimit_; }
  // Bytes of room the parser keeps for the unfinished line.
  std::size_t heldBytes() const { return buffer_.capacity(); }

 private:
  void handleLine(std::string_view line);
  void dispatch();
  void giveUp();

  SseLimits limits_;
  bool overLimit_ = false;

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
