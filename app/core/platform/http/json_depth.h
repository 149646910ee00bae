#pragma once

#include <string_view>

namespace veltaro {

// Deepest nesting of arrays and objects that replies may have; deeper documents are treated as
// undecodable (copying and printing a JSON value recurse once per level).
inline constexpr int kMaxJsonDepth = 256;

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

}  // namespace veltaro
