/*
 * Reads a watchlist record into a Watchlist and writes it back, with field readers that the item
 * records share. Each reader looks its key up through present(), which treats a missing key and an
 * explicit null alike, and then picks its own empty result: false, 0 or nullopt. A value of the
 * wrong kind ends in fail(), so the caller never gets a half-read record. On the way out
 * dateValue() gives the stored form, while dateText() serves only toString().
 */
#include "app/features/watchlist/models/watchlist.h"

#include <cmath>
#include <stdexcept>

#include "app/core/models/record_reader.h"

namespace veltaro {

namespace watchlist_json {

namespace {
// The result points into `json`, so it is good only while that object lives unchanged.
const nlohmann::json* present(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return nullptr;
  return &*it;
}
// Being [[noreturn]], this lets callers use the value right after their check. A bad position
// reads: Watchlist: "position" must be a number.
[[noreturn]] void fail(const char* record, const char* key, const char* expected) {
  throw std::invalid_argument(std::string(record) + ": \"" + key + "\" must be " + expected);
}
}  // namespace

bool flag(const nlohmann::json& json, const char* record, const char* key) {
  const nlohmann::json* v = present(json, key);
  if (v == nullptr) return false;
  if (!v->is_boolean()) fail(record, key, "a bool");
  return v->get<bool>();
}

std::int64_t position(const nlohmann::json& json, const char* record, const char* key) {
  const nlohmann::json* v = present(json, key);
  if (v == nullptr) return 0;
  // Integers are taken directly, since a detour through double would lose digits above 2^53. Other
  // numbers are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (v->is_number_integer()) return v->get<std::int64_t>();
  if (!v->is_number() || !std::isfinite(v->get<double>())) fail(record, key, "a number");
  return static_cast<std::int64_t>(std::trunc(v->get<double>()));
}

// Absence stays nullopt here, so a price that was not sent can be told from a price of 0.
std::optional<double> number(const nlohmann::json& json, const char* record, const char* key) {
  const nlohmann::json* v = present(json, key);
  if (v == nullptr) return std::nullopt;
  if (!v->is_number()) fail(record, key, "a number");
  return v->get<double>();
}

std::optional<DateTime> date(const nlohmann::json& json, const char* record, const char* key) {
  const nlohmann::json* v = present(json, key);
  if (v == nullptr) return std::nullopt;
  if (!v->is_string()) fail(record, key, "ISO 8601 text");
  try {
    // A text without a zone (written before the stamps kept theirs) is a Nepal wall time.
    return readStoredInstant(v->get<std::string>());
  } catch (const std::invalid_argument&) {
    // The parser's own exception does not know the field, so it is replaced by one that names
    // record and key.
    fail(record, key, "ISO 8601 text");
  }
}

nlohmann::json dateValue(const std::optional<DateTime>& value) {
  return value ? nlohmann::json(storedInstantText(*value)) : nlohmann::json(nullptr);
}

std::string dateText(const std::optional<DateTime>& value) {
  return value ? value->toIso8601() : "null";
}

}  // namespace watchlist_json

Watchlist Watchlist::fromJson(const nlohmann::json& json) {
  constexpr const char* kRecord = "Watchlist";
  RecordReader reader(json, kRecord);
  Watchlist w;
  reader.texts({{"id", &w.id}, {"name", &w.name}});
  w.isDefault = watchlist_json::flag(json, kRecord, "isDefault");
  w.position = watchlist_json::position(json, kRecord, "position");
  w.createdAt = watchlist_json::date(json, kRecord, "createdAt");
  w.updatedAt = watchlist_json::date(json, kRecord, "updatedAt");
  return w;
}

nlohmann::ordered_json Watchlist::toJson() const {
  // ordered_json keeps insertion order, so the order of these assignments is the order of the keys
  // in the output.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["id"] = id;
  j["name"] = name;
  j["isDefault"] = isDefault;
  j["position"] = position;
  j["createdAt"] = watchlist_json::dateValue(createdAt);
  j["updatedAt"] = watchlist_json::dateValue(updatedAt);
  return j;
}

std::string Watchlist::toString() const {
  return "Watchlist(id: " + id + ", name: " + name +
         ", isDefault: " + (isDefault ? "true" : "false") +
         ", position: " + std::to_string(position) +
         ", createdAt: " + watchlist_json::dateText(createdAt) +
         ", updatedAt: " + watchlist_json::dateText(updatedAt) + ")";
}

}  // namespace veltaro
