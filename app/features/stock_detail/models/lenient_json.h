#pragma once

// Lenient readers of the stock screen's backend records: a missing key, null or a value of the
// wrong kind gives no value, never an error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace veltaro::detail_json {

// The value under `key` of an object; null when the key is absent, holds null, or `object` is
// not an object.
const nlohmann::json* at(const nlohmann::json& object, std::string_view key);

// A JSON number as a real; any other value through its text, parsed as a decimal number
// (surrounding blanks ignored, exponent form accepted); none when that text is not a number.
std::optional<double> real(const nlohmann::json* value);
// An integer stays, a real is cut toward zero; any other value through its text, parsed as a
// whole number (optional sign, digits): "12.5" and "1,234" give none.
std::optional<std::int64_t> whole(const nlohmann::json* value);
// The text form of the value: a text as it is, a number in its JSON form (5 gives "5").
std::optional<std::string> text(const nlohmann::json* value);
// The value's entries when it is an object, else an empty object.
nlohmann::json subMap(const nlohmann::json* value);

}  // namespace veltaro::detail_json
