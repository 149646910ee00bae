#pragma once

// Lenient readers of the backend's JSON objects: several key names for one field, numbers also
// from text, 0 or no value for what cannot be read. A key present with null counts as absent.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace veltaro {

struct BackendJson {
  // The value of the first key whose value is present (not null), or nullptr.
  static const nlohmann::json* firstOf(const nlohmann::json& object,
                                       std::initializer_list<std::string_view> keys);

  // A number as a real; a text parsed as a real (0 when unreadable); anything else 0.
  static double asDouble(const nlohmann::json* v);
  // An integer as is; another number truncated toward zero; a text parsed as a decimal integer
  // (0 when unreadable); anything else 0.
  static std::int64_t asInt(const nlohmann::json* v);
  // As asDouble / asInt, but absent or unreadable gives no value.
  static std::optional<double> asOptDouble(const nlohmann::json* v);
  static std::optional<std::int64_t> asOptInt(const nlohmann::json* v);
  // The value's own text (a number becomes its decimal text); absent gives "".
  static std::string asText(const nlohmann::json* v);

  static std::optional<double> parseReal(std::string_view text);
  static std::optional<std::int64_t> parseInt(std::string_view text);
};

}  // namespace veltaro
