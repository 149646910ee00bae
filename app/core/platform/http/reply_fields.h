#pragma once

// Readers of JSON that came from outside the process: a server's reply, an event of a stream, a
// file read back from disk. None of them throws: a value of the wrong kind reads as missing, so
// a reply of the wrong shape becomes the caller's error instead of an exception that unwinds
// through a reply handler. `nlohmann::json::value()`, `get<>()`, `at()` and `operator[]` on a
// const value all throw (or assert) on a wrong kind; code that reads outside JSON uses these.

#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace veltaro::reply_fields {

// The member `key` of an object; null when `value` is not an object or lacks the key.
inline const nlohmann::json* field(const nlohmann::json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(key);
  return it == value.end() ? nullptr : &*it;
}

// The member `key` when it is an object (or an array); null otherwise.
inline const nlohmann::json* object(const nlohmann::json& value, std::string_view key) {
  const nlohmann::json* v = field(value, key);
  return v != nullptr && v->is_object() ? v : nullptr;
}
inline const nlohmann::json* array(const nlohmann::json& value, std::string_view key) {
  const nlohmann::json* v = field(value, key);
  return v != nullptr && v->is_array() ? v : nullptr;
}

// A text value; none for any other kind.
inline std::optional<std::string> text(const nlohmann::json* value) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get_ref<const std::string&>();
}
inline std::optional<std::string> text(const nlohmann::json& value, std::string_view key) {
  return text(field(value, key));
}
inline std::string textOr(const nlohmann::json& value, std::string_view key,
                          std::string fallback = {}) {
  auto t = text(value, key);
  return t ? std::move(*t) : std::move(fallback);
}

// A flag; none for any other kind.
inline std::optional<bool> flag(const nlohmann::json& value, std::string_view key) {
  const nlohmann::json* v = field(value, key);
  if (v == nullptr || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}
inline bool flagOr(const nlohmann::json& value, std::string_view key, bool fallback) {
  return flag(value, key).value_or(fallback);
}

// A whole number that fits 64 signed bits; none for a fraction, a text or any other kind.
inline std::optional<std::int64_t> integer(const nlohmann::json* value) {
  if (value == nullptr) return std::nullopt;
  if (value->is_number_unsigned()) {
    const auto u = value->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(u);
  }
  if (value->is_number_integer()) return value->get<std::int64_t>();
  return std::nullopt;
}
inline std::optional<std::int64_t> integer(const nlohmann::json& value, std::string_view key) {
  return integer(field(value, key));
}

// Any number as a real; none for any other kind.
inline std::optional<double> number(const nlohmann::json* value) {
  if (value == nullptr || !value->is_number()) return std::nullopt;
  return value->get<double>();
}
inline std::optional<double> number(const nlohmann::json& value, std::string_view key) {
  return number(field(value, key));
}

// The edge of a reply handler that must read more than these readers cover: runs `read` and
// hands back what it gives, or `failed(reason)` when reading throws (a type error of the JSON
// library, a bad allocation, a conversion error of a record), so nothing unwinds past the
// handler.
template <class Read, class Failed>
auto guarded(Read&& read, Failed&& failed) -> decltype(read()) {
  try {
    return read();
  } catch (const std::exception& e) {
    return failed(std::string(e.what()));
  } catch (...) {
    return failed(std::string("unknown error"));
  }
}

}  // namespace veltaro::reply_fields
