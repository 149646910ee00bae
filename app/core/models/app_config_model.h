#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// The operator-editable texts of the app (contacts, legal and about links, the about text, the
// name and version shown to users): the document `app_config/settings`.
struct AppConfigModel {
  std::string contactNumber;
  std::string contactEmail;
  std::string whatsappNumber;
  std::string privacyPolicyUrl;
  std::string termsAndConditionsUrl;
  std::string aboutUsUrl;
  std::string aboutContent;
  std::string appName;
  std::string appVersion;
  std::optional<DateTime> updatedAt;

  bool operator==(const AppConfigModel&) const = default;

  // The empty configuration (every text "", no time), used whenever no document can be had.
  static AppConfigModel empty() { return {}; }

  // Absent or null texts read as ""; `updatedAt` as a date-time from a cloud time stamp, ISO
  // text or a date-time, anything else none. Throws std::invalid_argument naming the key when a
  // text key holds another kind of value.
  static AppConfigModel fromFirestore(const DocumentSnapshot& snapshot);
  static AppConfigModel fromJson(const nlohmann::json& json);
  // The ten keys, `updatedAt` as a date-time value or null.
  nlohmann::json toJson() const;
  // What a save writes: `updatedAt` is the server's time whatever the record holds.
  CloudJson toFirestore() const;

  // "AppConfigModel(contactNumber: ..., ..., updatedAt: ...)".
  std::string toString() const;
};

}  // namespace veltaro

template <>
struct std::hash<veltaro::AppConfigModel> {
  std::size_t operator()(const veltaro::AppConfigModel& config) const;
};
