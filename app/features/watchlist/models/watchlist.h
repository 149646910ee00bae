#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// One of the user's watchlists, as the backend keeps it.
struct Watchlist {
  std::string id;
  std::string name;
  bool isDefault = false;
  std::int64_t position = 0;
  std::optional<DateTime> createdAt;
  std::optional<DateTime> updatedAt;

  bool operator==(const Watchlist&) const = default;

  // "id" and "name" must be text; a value of the wrong kind, or a date that is not ISO 8601
  // text, fails the record (std::invalid_argument naming the key).
  static Watchlist fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;  // keys in field order
  std::string toString() const;
};

namespace watchlist_json {
// Shared by the watchlist records: each throws std::invalid_argument naming the record and key.
bool flag(const nlohmann::json& json, const char* record, const char* key);
std::int64_t position(const nlohmann::json& json, const char* record, const char* key);
std::optional<double> number(const nlohmann::json& json, const char* record, const char* key);
std::optional<DateTime> date(const nlohmann::json& json, const char* record, const char* key);
nlohmann::json dateValue(const std::optional<DateTime>& value);
std::string dateText(const std::optional<DateTime>& value);
}  // namespace watchlist_json

}  // namespace veltaro
