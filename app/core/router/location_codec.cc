/*
 * Converts between plain text and the escaped text of locations, and splits or builds whole
 * locations. Both decoders share one percent-decoding loop and differ only in how they read "+",
 * while the encoders differ in which bytes they leave alone. Parsing keeps the path encoded, so
 * that an escaped "/" cannot be mistaken for a segment border; whoever splits the path decodes
 * each segment afterwards. Query pairs are decoded at once, and a single bad pair makes the whole
 * location unreadable.
 */
#include "app/core/router/location_codec.h"

#include <cstdint>

namespace veltaro {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool isAsciiAlnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The byte must be unsigned, or values from 0x80 up would give a negative index into the digits.
// For 0x2F the high half is 2 and the low half 15, which gives "%2F".
void appendEscaped(std::string& out, unsigned char c) {
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t extra;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte sits at i + extra, so a sequence cut off by the end of the text
    // is refused before any read past it.
    if (i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
      // 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Two digits must follow the "%": "%41" decodes to "A", while "%4" ends too early and fails.
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hexValue(text[i + 1]);
      int lo = hexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>((hi << 4) | lo);
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out += ' ';
    } else {
      out += c;
    }
  }
  // Checked on the whole result, since one character may be spread over several escapes and a
  // single decoded byte says nothing about validity.
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}

}  // namespace

std::string encodeUriComponent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      appendEscaped(out, c);
    }
  }
  return out;
}

std::string encodePathSegment(std::string_view text) {
  if (text == ".") return "%2E";
  if (text == "..") return "%2E%2E";
  return encodeUriComponent(text);
}

std::string encodeQueryComponent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (isAsciiAlnum(c) || c == '-' || c == '_' || c == '.' || c == '!' || c == '~' || c == '*' ||
        c == '\'' || c == '(' || c == ')') {
      out += ch;
    } else if (c == ' ') {
      // A literal "+" falls to the escape branch and becomes "%2B", so decoding can tell it from a
      // space.
      out += '+';
    } else {
      appendEscaped(out, c);
    }
  }
  return out;
}

std::optional<std::string> decodeUriComponent(std::string_view text) {
  return percentDecode(text, false);
}

std::optional<std::string> decodeQueryComponent(std::string_view text) {
  return percentDecode(text, true);
}

std::string normalisePath(std::string_view path) {
  std::string out;
  if (path.empty() || path.front() != '/') out += '/';
  out += path;
  // Only one slash is dropped, so "/a//" becomes "/a/"; the size test keeps "/" from becoming
  // empty.
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string ParsedLocation::text() const {
  if (rawQuery.empty()) return path;
  return path + "?" + rawQuery;
}

std::optional<ParsedLocation> parseLocation(std::string_view location) {
  // The fragment goes first, so that a "?" inside it does not start a query.
  if (auto hash = location.find('#'); hash != std::string_view::npos) {
    location = location.substr(0, hash);
  }
  ParsedLocation parsed;
  std::string_view rawPath = location;
  if (auto q = location.find('?'); q != std::string_view::npos) {
    rawPath = location.substr(0, q);
    parsed.rawQuery = std::string(location.substr(q + 1));
  }
  parsed.path = normalisePath(rawPath);
  std::string_view rest = parsed.rawQuery;
  while (!rest.empty()) {
    auto amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    // Stray separators are skipped, so "a=1&&b=2" gives two pairs.
    if (pair.empty()) continue;
    // Only the first "=" divides the pair: "a=b=c" gives the key "a" and the value "b=c".
    auto eq = pair.find('=');
    auto key = decodeQueryComponent(pair.substr(0, eq));
    auto value = eq == std::string_view::npos ? std::optional<std::string>(std::string())
                                              : decodeQueryComponent(pair.substr(eq + 1));
    if (!key || !value) return std::nullopt;
    parsed.query[*key] = *value;
  }
  return parsed;
}

// The path is copied as it stands, so its segments must already be encoded and it must hold no
// query. "/a" with q = "a b" and an empty x gives "/a?q=a+b&x", which parseLocation reads back to
// the same pairs.
std::string buildLocation(std::string_view path,
                          const std::vector<std::pair<std::string, std::string>>& query) {
  std::string out(path);
  char separator = '?';
  for (const auto& [key, value] : query) {
    out += separator;
    separator = '&';
    out += encodeQueryComponent(key);
    if (!value.empty()) {
      out += '=';
      out += encodeQueryComponent(value);
    }
  }
  return out;
}

}  // namespace veltaro
