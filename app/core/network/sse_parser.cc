#include "app/core/network/sse_parser.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace veltaro {

std::string SseEvent::toString() const {
  // The data's length in characters: every byte but UTF-8 continuation bytes starts one.
  std::size_t characters = 0;
  for (char c : data) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return "SseEvent(event: " + event + ", data: " + std::to_string(characters) +
         "B, id: " + (id ? *id : "null") + ")";
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
// Room the line buffer keeps between chunks; a burst larger than this (a first snapshot can
// come in one read) gives its room back once its lines are read.
constexpr std::size_t kKeptRoom = 64 * 1024;

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is malformed; for a
// malformed one `bad` gets the length of its maximal valid prefix (at least 1).
std::size_t validSequence(std::string_view s, std::size_t& bad) {
  auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  std::uint8_t c = b(0);
  bad = 1;
  std::size_t need;
  std::uint8_t lo = 0x80, hi = 0xBF;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i <= need; ++i) {
    if (i >= s.size()) return 0;
    std::uint8_t x = b(i);
    std::uint8_t l = i == 1 ? lo : 0x80, h = i == 1 ? hi : 0xBF;
    if (x < l || x > h) return 0;
    bad = i + 1;
  }
  return need + 1;
}

// Parses an optional sign and digits; none for anything else or a value out of range.
std::optional<long long> parseWholeNumber(std::string_view v) {
  bool negative = false;
  if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
    negative = v[0] == '-';
    v.remove_prefix(1);
  }
  if (v.empty()) return std::nullopt;
  long long n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    if (n > (std::numeric_limits<long long>::max() - (c - '0')) / 10) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return negative ? -n : n;
}

}  // namespace

std::string decodeUtf8Lossy(std::string_view bytes) {
  // Fast path: plain ASCII or valid UTF-8 is returned as is.
  std::size_t i = 0;
  std::size_t bad = 0;
  while (i < bytes.size()) {
    if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = validSequence(bytes.substr(i), bad);
    if (n == 0) break;
    i += n;
  }
  if (i == bytes.size()) return std::string(bytes);
  std::string out(bytes.substr(0, i));
  while (i < bytes.size()) {
    std::size_t n = validSequence(bytes.substr(i), bad);
    if (n == 0) {
      out += kReplacement;
      i += bad;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

void SseParser::addBytes(std::string_view chunk) {
  if (events_.isClosed() || overLimit_) return;
  if (chunk.empty()) return;
  if (lastWasCarriageReturn_ && buffer_.empty()) {
    lastWasCarriageReturn_ = false;
    if (chunk.front() == '\n') chunk.remove_prefix(1);
  }
  buffer_.append(chunk);
  if (atStreamStart_) {
    std::string_view head(buffer_.data(), std::min(buffer_.size(), kByteOrderMark.size()));
    if (kByteOrderMark.substr(0, head.size()) == head) {
      if (head.size() < kByteOrderMark.size()) return;  // wait for the rest of a possible mark
      buffer_.erase(0, kByteOrderMark.size());
    }
    atStreamStart_ = false;
  }

  const char* data = buffer_.data();
  const std::size_t size = buffer_.size();
  std::size_t start = 0;
  std::size_t pos = scanned_;
  // Positions of the next CR and LF at or after `pos`, found with memchr (the common body
  // holds no CR at all, so that search runs once per chunk).
  const char* nextLf = nullptr;
  const char* nextCr = nullptr;
  bool lfKnown = false, crKnown = false;
  while (pos < size) {
    if (!lfKnown || (nextLf && nextLf < data + pos)) {
      nextLf = static_cast<const char*>(std::memchr(data + pos, '\n', size - pos));
      lfKnown = true;
    }
    if (!crKnown || (nextCr && nextCr < data + pos)) {
      nextCr = static_cast<const char*>(std::memchr(data + pos, '\r', size - pos));
      crKnown = true;
    }
    const char* end = nextLf;
    if (nextCr && (!end || nextCr < end)) end = nextCr;
    if (!end) break;
    std::size_t lineEnd = static_cast<std::size_t>(end - data);
    std::size_t next = lineEnd + 1;
    if (*end == '\r') {
      if (next < size) {
        if (data[next] == '\n') ++next;
      } else {
        lastWasCarriageReturn_ = true;
      }
    }
    if (lineEnd - start > limits_.maxLine) return giveUp();
    handleLine(std::string_view(data + start, lineEnd - start));
    if (events_.isClosed() || overLimit_) return;  // a listener closed the parser, or too big
    start = pos = next;
  }
  buffer_.erase(0, start);
  if (buffer_.capacity() > kKeptRoom && buffer_.size() <= kKeptRoom / 4) buffer_.shrink_to_fit();
  scanned_ = buffer_.size();
  if (buffer_.size() > limits_.maxLine) giveUp();
}

void SseParser::giveUp() {
  overLimit_ = true;
  buffer_.clear();
  buffer_.shrink_to_fit();
  scanned_ = 0;
  eventName_.clear();
  data_.clear();
  data_.shrink_to_fit();
  id_.reset();
}

void SseParser::handleLine(std::string_view raw) {
  if (raw.empty()) {
    dispatch();
    return;
  }
  if (raw.front() == ':') return;
  std::string line = decodeUtf8Lossy(raw);
  std::string_view view(line);
  std::string_view field = view;
  std::string_view value;
  if (auto colon = view.find(':'); colon != std::string_view::npos) {
    field = view.substr(0, colon);
    value = view.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  }
  if (field == "event") {
    eventName_.assign(value);
  } else if (field == "data") {
    if (data_.size() + value.size() + 1 > limits_.maxEvent) return giveUp();
    data_.append(value);
    data_.push_back('\n');
  } else if (field == "id") {
    // An id holding NUL is ignored, as in the event-stream standard.
    if (value.find('\0') == std::string_view::npos) id_ = std::string(value);
  } else if (field == "retry") {
    auto ms = parseWholeNumber(value);
    if (ms && *ms >= 0) retryUpdates_.add(std::chrono::milliseconds(*ms));
  }
}

void SseParser::dispatch() {
  if (data_.empty() && eventName_.empty() && (!id_ || id_->empty())) {
    id_.reset();
    return;
  }
  if (!data_.empty()) {
    data_.pop_back();
    SseEvent e{eventName_.empty() ? std::string("message") : std::move(eventName_),
               std::move(data_), std::move(id_)};
    eventName_.clear();
    data_.clear();
    id_.reset();
    events_.add(e);
    return;
  }
  eventName_.clear();
  data_.clear();
  id_.reset();
}

void SseParser::close() {
  buffer_.clear();
  scanned_ = 0;
  eventName_.clear();
  data_.clear();
  id_.reset();
  events_.close();
  retryUpdates_.close();
}

}  // namespace veltaro
