#pragma once

// Tolerant readers of loose JSON values, shared by the scanners' records and the chart data.
// A missing value is a null pointer or a JSON null.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro {

// The value's text form with surrounding blanks trimmed; "" for a missing value. Numbers and
// literals are written as JSON writes them.
std::string asString(const nlohmann::json* value);
// A number as floating point, else the text form parsed as a decimal number; none when it does
// not parse.
std::optional<double> asDouble(const nlohmann::json* value);
// An integer unchanged, another number truncated toward zero, else a text parsed as an integer
// with an optional sign, in base 10 or, with a "0x" prefix, base 16 ("12.5" gives none). Flags,
// arrays and objects give none.
std::optional<std::int64_t> asInt(const nlohmann::json* value);
// A copy of an object; an empty object for anything else.
nlohmann::json asMap(const nlohmann::json* value);
// Each entry of a list through asString, empty texts dropped; empty for anything else.
std::vector<std::string> asStringList(const nlohmann::json* value);
// Each entry of a list through asDouble, entries that give none dropped; empty for anything else.
std::vector<double> asDoubleList(const nlohmann::json* value);
// A whole number without a decimal point ("2", "100"), any other value in its shortest decimal
// form ("0.618").
std::string formatNumber(double value);
// A number as a request carries it: the shortest decimal form, whole values with ".0" ("0.01",
// "2.5", "1.0").
std::string queryNumber(double value);
// `text` with its first character in upper case (ASCII), the rest unchanged.
std::string capitalizeFirst(std::string_view text);

// The member `key` of an object, or null when the value is not an object or lacks it.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key);

// The member names of the object under `section` of a reply's text, in the order the text sends
// them (a repeated name keeps its first place): a decoded object sorts its keys, so a reader that
// shows them in the reply's order takes the order from here. Empty when the text is no JSON
// object or `section` is no object in it. Reads the text without building it; the text is one
// the reply decoder took, so it is within its size and nesting caps.
std::vector<std::string> memberNamesAsSent(std::string_view text, std::string_view section);

// A calendar day (no time of day).
using Day = std::chrono::sys_days;

// The calendar day an ISO-8601 date or date-time text names ("2024-03-05",
// "2024-03-05T10:00:00", "2024-03-05 10:00", with an optional "Z" or "+05:45" suffix). A text
// with a zone suffix gives its UTC calendar day; one without keeps its written date. Blank or
// unreadable text gives none.
std::optional<Day> parseIsoDay(std::string_view text);
// The moment an ISO-8601 date or date-time text names; a text without a zone suffix is Nepal
// time (UTC + 5:45). Blank or unreadable text gives none.
std::optional<std::chrono::system_clock::time_point> parseIsoMoment(std::string_view text);
// The same for a JSON value (its text form).
std::optional<Day> asDay(const nlohmann::json* value);
// The calendar day as the text writes it, in the stamp's own zone: "2026-01-05T00:00:00+05:45"
// is 5 January (where `parseIsoDay` gives the UTC day, 4 January). Blank or unreadable text gives
// none.
std::optional<Day> parseIsoWrittenDay(std::string_view text);
std::optional<Day> asWrittenDay(const nlohmann::json* value);
// The moment an ISO-8601 date or date-time names; a text with a zone suffix is read in that
// zone, one without as Nepal time (the backend's clock), whatever the machine's zone. Blank or
// unreadable text gives none.
std::optional<std::chrono::system_clock::time_point> asDate(const nlohmann::json* value);
// "yyyy-MM-dd".
std::string dayKey(Day day);
// The backend's date form of query parameters: "yyyy-MM-dd".
inline std::string asApiDate(Day day) {
  return dayKey(day);
}
// The Nepal calendar day of a moment (the app's one clock), whatever the machine's zone.
Day localDay(std::chrono::system_clock::time_point moment);

}  // namespace veltaro
