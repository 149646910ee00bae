/*
 * Converts route parameters between text and typed values in both directions. RouteParams reads
 * them from a router state and hands back a default after a failure, so the caller must check ok()
 * before using the results. LocationWriter collects pairs and leaves out values that the matching
 * reader would supply by itself for an absent key, so a location it writes reads back to the same
 * values.
 */
#include "app/core/router/router_state.h"

#include <charconv>

#include "app/core/router/location_codec.h"

namespace veltaro {

std::optional<int> parseStrictInt(std::string_view text) {
  std::string_view digits = text;
  // Only one sign is removed, so the digit check below refuses "+-5", which from_chars would
  // otherwise accept as "-5" once the plus is gone.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // from_chars takes a leading "-" but not "+".
  std::string_view number = text.front() == '+' ? text.substr(1) : text;
  int value = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A number outside the range of int sets the error code, so it gives none instead of a wrapped
  // value.
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

std::optional<bool> parseStrictBool(std::string_view text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

std::string RouteParams::requiredText(const std::string& key) {
  auto it = state_.queryParameters.find(key);
  if (it == state_.queryParameters.end()) {
    fail("Missing required query parameter \"" + key + "\"");
    return {};
  }
  return it->second;
}

std::optional<std::string> RouteParams::optionalText(const std::string& key) {
  auto it = state_.queryParameters.find(key);
  if (it == state_.queryParameters.end()) return std::nullopt;
  return it->second;
}

int RouteParams::requiredInt(const std::string& key) {
  auto it = state_.queryParameters.find(key);
  if (it == state_.queryParameters.end()) {
    fail("Missing required query parameter \"" + key + "\"");
    return 0;
  }
  auto value = parseStrictInt(it->second);
  if (!value) fail("Invalid integer \"" + it->second + "\" for \"" + key + "\"");
  // The zero after a failed parse only lets the caller read on; ok() tells it apart from a real 0.
  return value.value_or(0);
}

int RouteParams::intOrZero(const std::string& key) {
  auto it = state_.queryParameters.find(key);
  if (it == state_.queryParameters.end()) return 0;
  auto value = parseStrictInt(it->second);
  // A key given without a value reads as empty text, which is not an integer, so unlike an absent
  // key it fails.
  if (!value) fail("Invalid integer \"" + it->second + "\" for \"" + key + "\"");
  return value.value_or(0);
}

bool RouteParams::boolOrFalse(const std::string& key) {
  auto it = state_.queryParameters.find(key);
  if (it == state_.queryParameters.end()) return false;
  auto value = parseStrictBool(it->second);
  if (!value) fail("Cannot convert \"" + it->second + "\" into a bool.");
  return value.value_or(false);
}

std::string RouteParams::pathText(const std::string& key) {
  auto it = state_.pathParameters.find(key);
  if (it == state_.pathParameters.end()) {
    fail("Missing path parameter \"" + key + "\"");
    return {};
  }
  return it->second;
}

LocationWriter& LocationWriter::required(std::string key, std::string value) {
  // Written even when the value is empty: the key then stands alone, which requiredText still
  // finds and accepts.
  query_.emplace_back(std::move(key), std::move(value));
  return *this;
}

LocationWriter& LocationWriter::optional(std::string key, const std::optional<std::string>& value) {
  // Tests for presence, not content, so an empty text is written as a bare key and reads back as
  // empty rather than none.
  if (value) query_.emplace_back(std::move(key), *value);
  return *this;
}

LocationWriter& LocationWriter::intOrZero(std::string key, int value) {
  if (value != 0) query_.emplace_back(std::move(key), std::to_string(value));
  return *this;
}

LocationWriter& LocationWriter::boolOrFalse(std::string key, bool value) {
  if (value) query_.emplace_back(std::move(key), "true");
  return *this;
}

std::string LocationWriter::text() const {
  return buildLocation(path_, query_);
}

}  // namespace veltaro
