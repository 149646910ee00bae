#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace veltaro {

// Deepest nesting of arrays and objects that replies may have; deeper documents are treated as
// undecodable (copying and printing a JSON value recurse once per level).
inline constexpr int kMaxJsonDepth = 256;

// Largest reply body that is read whole: a decoded JSON value takes several times its text, so a
// larger body is refused before it is kept or decoded.
inline constexpr std::size_t kMaxReplyBytes = 32u * 1024 * 1024;

// Whether the brackets of `text` (outside strings) nest no deeper than `limit`.
inline bool jsonNestingWithin(std::string_view text, int limit = kMaxJsonDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// A reply body read as JSON within the caps: `value` is the decoded body, or null when the body
// is empty, is not JSON, or is refused; `refused` says why a body was not read (larger than
// kMaxReplyBytes, nested deeper than kMaxJsonDepth) and is empty otherwise.
struct ReplyJson {
  nlohmann::json value;
  std::string refused;
  bool decoded = false;
};

inline constexpr const char* kReplyTooLarge = "The reply is larger than 32 MB.";
inline constexpr const char* kReplyTooDeep = "The reply nests deeper than 256 levels.";

// The one decoder of reply bodies: the caps first, then the parse (which builds no value for a
// body it refuses).
inline ReplyJson decodeReplyJson(std::string_view body) {
  ReplyJson out;
  if (body.size() > kMaxReplyBytes) {
    out.refused = kReplyTooLarge;
    return out;
  }
  if (!jsonNestingWithin(body)) {
    out.refused = kReplyTooDeep;
    return out;
  }
  if (body.empty()) return out;
  out.value = nlohmann::json::parse(body, nullptr, false);
  out.decoded = !out.value.is_discarded();
  if (!out.decoded) out.value = nullptr;
  return out;
}

}  // namespace veltaro
