/*
 * Implements the field readers, document conversions and text formats that the research records
 * share. The readers look a field up through one helper that treats missing and null alike, then
 * either take a default or throw with the field's name. Cloud documents pass through
 * `documentMap`, and `normaliseEnum` where there is a rating, before those readers see them;
 * `documentFields` does the reverse on writing. Nothing here keeps state between calls.
 */
#include "app/features/research/models/premium_fields.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "app/core/utils/plain_number.h"
#include "app/core/widgets_logic/calendar_day.h"

namespace veltaro::premium_fields {
namespace {

// Being `noreturn` lets the readers use the pointer straight after their check, and lets some of
// them end without a return.
[[noreturn]] void fail(const char* key, const char* expected) {
  throw std::invalid_argument(std::string("Field \"") + key + "\": expected " + expected);
}

// The value under `key`, or null when it is missing or null.
const CloudJson* present(const CloudJson& map, const char* key) {
  // A value that is not an object counts as having no fields: required readers throw and optional
  // ones take their default. The returned pointer points into `map`, so it must not outlive it.
  if (!map.is_object()) return nullptr;
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return nullptr;
  return &*it;
}

}  // namespace

std::string requiredText(const CloudJson& map, const char* key) {
  const CloudJson* v = present(map, key);
  // Only presence and type are checked; an empty text passes.
  if (v == nullptr || !v->is_string()) fail(key, "text");
  return v->get<std::string>();
}

std::string optionalText(const CloudJson& map, const char* key, const std::string& fallback) {
  const CloudJson* v = present(map, key);
  if (v == nullptr) return fallback;
  // The fallback covers absence only; a value of the wrong type still throws.
  if (!v->is_string()) fail(key, "text");
  return v->get<std::string>();
}

std::optional<std::string> nullableText(const CloudJson& map, const char* key) {
  const CloudJson* v = present(map, key);
  if (v == nullptr) return std::nullopt;
  if (!v->is_string()) fail(key, "text");
  return v->get<std::string>();
}

double requiredNumber(const CloudJson& map, const char* key) {
  const CloudJson* v = present(map, key);
  if (v == nullptr || !v->is_number()) fail(key, "a number");
  return v->get<double>();
}

double optionalNumber(const CloudJson& map, const char* key) {
  const CloudJson* v = present(map, key);
  if (v == nullptr) return 0;
  if (!v->is_number()) fail(key, "a number");
  return v->get<double>();
}

std::int64_t optionalWhole(const CloudJson& map, const char* key) {
  const CloudJson* v = present(map, key);
  if (v == nullptr) return 0;
  // Whole numbers are returned directly, as going through a double would lose digits above 2^53.
  if (v->is_number_integer()) return v->get<std::int64_t>();
  if (!v->is_number()) fail(key, "a number");
  // Cuts towards zero: 3.9 gives 3 and -3.9 gives -3.
  const double d = std::trunc(v->get<double>());
  // Must precede the cast, which is undefined for NaN, infinity or a value beyond 64 bits. The
  // limit lies a little below the largest 64-bit value, about 9.22e18.
  if (!std::isfinite(d) || std::fabs(d) > 9.0e18) fail(key, "a whole number");
  return static_cast<std::int64_t>(d);
}

bool optionalFlag(const CloudJson& map, const char* key) {
  const CloudJson* v = present(map, key);
  if (v == nullptr) return false;
  if (!v->is_boolean()) fail(key, "yes or no");
  return v->get<bool>();
}

DateTime requiredDate(const CloudJson& map, const char* key) {
  const CloudJson* v = present(map, key);
  if (v == nullptr || !v->is_string()) fail(key, "an ISO-8601 date");
  try {
    return parseStoredDateTimeText(v->get_ref<const std::string&>());
  } catch (const std::invalid_argument&) {
    // Replaces the parser's error with one that names the field.
    fail(key, "an ISO-8601 date");
  }
}

std::optional<DateTime> lenientDate(const CloudJson& map, const char* key) {
  const CloudJson* v = present(map, key);
  if (v == nullptr) return std::nullopt;
  return UserTimestampConverter().fromJson(*v);
}

std::vector<double> numberList(const CloudJson& map, const char* key) {
  const CloudJson* v = present(map, key);
  if (v == nullptr) return {};
  if (!v->is_array()) fail(key, "a list of numbers");
  std::vector<double> out;
  for (const auto& e : *v) {
    // One wrong element rejects the whole list; none is skipped.
    if (!e.is_number()) fail(key, "a list of numbers");
    out.push_back(e.get<double>());
  }
  return out;
}

std::vector<std::string> textList(const CloudJson& map, const char* key) {
  const CloudJson* v = present(map, key);
  if (v == nullptr) return {};
  if (!v->is_array()) fail(key, "a list of texts");
  std::vector<std::string> out;
  for (const auto& e : *v) {
    if (!e.is_string()) fail(key, "a list of texts");
    out.push_back(e.get<std::string>());
  }
  return out;
}

CloudJson documentMap(const DocumentSnapshot& document,
                      std::initializer_list<const char*> dateKeys) {
  // Works on a copy, so the snapshot keeps its data. Data that is not an object becomes an empty
  // map, and the record's first missing required field then throws.
  CloudJson map = document.data.is_object() ? document.data : CloudJson::object();
  map["id"] = document.id;
  for (const char* key : dateKeys) {
    auto it = map.find(key);
    if (it == map.end()) continue;
    // Values that are not timestamps stay as they are, so a date already stored as text reaches
    // the reader unchanged. The conversion is needed because `requiredDate` accepts only text.
    if (auto stamp = Timestamp::fromJson(*it)) {
      *it = storedWallText(DateTime::fromMicros(stamp->micros, false));
    }
  }
  return map;
}

std::string fixed(double value, int decimals) {
  // Handled first so that `plainFixed` receives only finite values.
  if (!std::isfinite(value))
    return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  // A negative value keeps its minus sign even when it rounds to zero (-0.001 gives "-0.00");
  // negative zero is not negative.
  return plainFixed(value == 0 ? 0.0 : value, decimals);
}

std::size_t enumIndexOf(const std::string& text, std::initializer_list<const char*> names,
                        std::size_t fallback) {
  if (text.empty()) return fallback;
  auto lower = [](std::string t) {
    // `tolower` is undefined for negative values, which bytes above 127 can be as plain `char`,
    // hence the cast.
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  const std::string wanted = lower(text);
  std::size_t i = 0;
  for (const char* name : names) {
    if (lower(name) == wanted) return i;
    ++i;
  }
  return fallback;
}

std::size_t requiredEnum(const CloudJson& map, const char* key,
                         std::initializer_list<const char*> names, std::size_t fallback) {
  const CloudJson* v = present(map, key);
  if (v == nullptr) return fallback;
  if (v->is_string()) {
    std::size_t i = 0;
    for (const char* name : names) {
      if (v->get_ref<const std::string&>() == name) return i;
      ++i;
    }
  }
  // Reached by a value that is not text and by a text that differs from every name, if only in
  // case.
  fail(key, "a value name");
}

void normaliseEnum(CloudJson& map, const char* key, std::initializer_list<const char*> names,
                   std::size_t fallback) {
  if (!map.is_object()) return;
  auto it = map.find(key);
  // A missing, null or non-text value is left for `requiredEnum` to default or reject. `fallback`
  // must be a valid index into `names`, since it may be used to pick the replacement.
  if (it == map.end() || !it->is_string()) return;
  *it = names.begin()[enumIndexOf(it->get<std::string>(), names, fallback)];
}

CloudJson isoText(const DateTime& date) {
  return storedWallText(date);
}

CloudJson dateValue(const std::optional<DateTime>& date) {
  return UserTimestampConverter().toJson(date);
}

CloudJson documentFields(
    CloudJson json, std::initializer_list<std::pair<const char*, std::optional<DateTime>>> dates) {
  json.erase("id");
  for (const auto& [key, date] : dates) {
    // Overwrites the text `toJson` wrote. An empty date is stored as an explicit null, so its key
    // stays in the document.
    json[key] = date ? Timestamp{date->microsecondsSinceEpoch}.toJson() : CloudJson();
  }
  return json;
}

std::string signedFixed(double value, int decimals) {
  const std::string text = fixed(value, decimals);
  // Looks at the finished text rather than the number, so -0.001 at two decimals stays "-0.00" and
  // gets no plus.
  return (text.front() == '-' ? "" : "+") + text;
}

std::string money(double value) {
  return "Rs. " + fixed(value, 2);
}

const char* monthName(int month) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Months count from 1, and `month` must not be lower, or the index turns negative; 13 wraps to
  // "Jan".
  return kMonths[(month - 1) % 12];
}

CalendarDay calendarDay(const DateTime& date) {
  // Rounds down rather than towards zero, so a moment before 1970 stays in its own second: -1
  // microsecond gives second -1, not 0.
  const auto seconds =
      static_cast<std::time_t>(std::floor(static_cast<double>(date.microsecondsSinceEpoch) / 1e6));
  return CalendarDay::ofMoment(seconds);
}

std::string dateDisplay(const DateTime& date) {
  const CalendarDay d = calendarDay(date);
  return std::string(monthName(d.month)) + " " + std::to_string(d.day) + ", " +
         std::to_string(d.year);
}

}  // namespace veltaro::premium_fields
