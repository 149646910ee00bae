/*
 * Reads single fields of a JSON record and throws, naming the record and the key, when a value has
 * the wrong type. A missing key and an explicit null are folded into one case, which each reader
 * then settles its own way: no value, a fallback or an error.
 */
#include "app/core/utils/strict_fields.h"

#include <stdexcept>

namespace veltaro::strict_fields {

namespace {

[[noreturn]] void fail(const char* record, const char* key, const char* expected) {
  throw std::invalid_argument(std::string(record) + ": '" + key + "' is not " + expected);
}

const CloudJson* present(const CloudJson& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return nullptr;
  return &*it;
}

}  // namespace

std::optional<DateTime> optionalIsoDate(const CloudJson& map, const char* key, const char* record) {
  const CloudJson* v = present(map, key);
  if (v == nullptr) return std::nullopt;
  if (!v->is_string()) fail(record, key, "a date text");
  try {
    return parseStoredDateTimeText(v->get<std::string>());
  } catch (const std::invalid_argument&) {
    // The parser's message holds only the text; going through fail names the record and key as
    // well.
    fail(record, key, "a date text");
  }
}

DateTime requiredIsoDate(const CloudJson& map, const char* key, const char* record) {
  const auto date = optionalIsoDate(map, key, record);
  if (!date) fail(record, key, "present");
  return *date;
}

bool flagOr(const CloudJson& map, const char* key, bool fallback, const char* record) {
  const CloudJson* v = present(map, key);
  if (v == nullptr) return fallback;
  if (!v->is_boolean()) fail(record, key, "yes or no");
  return v->get<bool>();
}

}  // namespace veltaro::strict_fields
