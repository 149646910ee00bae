/*
 * Converts the app configuration between its record, plain JSON and the cloud document, and also
 * prints and hashes it. One table of key and member pairs drives reading, writing and printing, so
 * those three agree on the keys and their order. Reading a cloud document first rewrites its time
 * stamp and then takes the same path as plain JSON, and saving builds on toJson() in the same way.
 */
#include "app/core/models/app_config_model.h"

#include <array>
#include <functional>
#include <stdexcept>
#include <utility>

#include "app/core/platform/cloud/cloud_value.h"

namespace veltaro {

namespace {

using TextField = std::pair<const char*, std::string AppConfigModel::*>;

// A text added here is read, written and printed without further code, but the hash below lists
// its members separately.
constexpr std::array<TextField, 9> kTexts = {{
    {"contactNumber", &AppConfigModel::contactNumber},
    {"contactEmail", &AppConfigModel::contactEmail},
    {"whatsappNumber", &AppConfigModel::whatsappNumber},
    {"privacyPolicyUrl", &AppConfigModel::privacyPolicyUrl},
    {"termsAndConditionsUrl", &AppConfigModel::termsAndConditionsUrl},
    {"aboutUsUrl", &AppConfigModel::aboutUsUrl},
    {"aboutContent", &AppConfigModel::aboutContent},
    {"appName", &AppConfigModel::appName},
    {"appVersion", &AppConfigModel::appVersion},
}};

}  // namespace

AppConfigModel AppConfigModel::fromFirestore(const DocumentSnapshot& snapshot) {
  // Works on a copy, so the snapshot keeps its own time stamp. Data that is not an object counts
  // as an empty document and gives the empty configuration instead of the exception fromJson()
  // would throw.
  nlohmann::json data = snapshot.data.is_object() ? snapshot.data : nlohmann::json::object();
  // A stored time stamp becomes the local date-time of the same instant.
  auto it = data.find("updatedAt");
  if (it != data.end()) {
    if (auto ts = Timestamp::fromJson(*it))
      *it = DateTime::toJsonValue(DateTime::fromMicros(ts->micros));
  }
  return fromJson(data);
}

AppConfigModel AppConfigModel::fromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("AppConfigModel: not an object");
  AppConfigModel config;
  for (const auto& [key, member] : kTexts) {
    auto it = json.find(key);
    // The member keeps its default "", so a document may leave out texts.
    if (it == json.end() || it->is_null()) continue;
    // Nothing is converted: a number under "appVersion" throws.
    if (!it->is_string()) {
      throw std::invalid_argument(std::string("AppConfigModel: '") + key + "' must be text");
    }
    config.*member = it->get<std::string>();
  }
  auto it = json.find("updatedAt");
  if (it != json.end()) config.updatedAt = UserTimestampConverter().fromJson(*it);
  return config;
}

nlohmann::json AppConfigModel::toJson() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, member] : kTexts) out[key] = this->*member;
  out["updatedAt"] = updatedAt ? DateTime::toJsonValue(*updatedAt) : nlohmann::json();
  return out;
}

CloudJson AppConfigModel::toFirestore() const {
  CloudJson out = toJson();
  // Replaces the time toJson() wrote with a marker for the server's clock.
  out["updatedAt"] = FieldValue::serverTimestamp();
  return out;
}

std::string AppConfigModel::toString() const {
  std::string text = "AppConfigModel(";
  bool first = true;
  for (const auto& [key, member] : kTexts) {
    text += (first ? "" : ", ") + std::string(key) + ": " + this->*member;
    first = false;
  }
  text += ", updatedAt: " + (updatedAt ? updatedAt->toIso8601() : std::string("null")) + ")";
  return text;
}

}  // namespace veltaro

std::size_t std::hash<veltaro::AppConfigModel>::operator()(
    const veltaro::AppConfigModel& config) const {
  std::size_t seed = 0;
  auto mix = [&seed](std::size_t h) {
    // The running seed enters each step, so the order counts and the same text in two different
    // members generally gives different hashes.
    seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  };
  for (const std::string* text :
       {&config.contactNumber, &config.contactEmail, &config.whatsappNumber,
        &config.privacyPolicyUrl, &config.termsAndConditionsUrl, &config.aboutUsUrl,
        &config.aboutContent, &config.appName, &config.appVersion}) {
    mix(std::hash<std::string>()(*text));
  }
  // A missing time still mixes in a fixed value.
  mix(config.updatedAt ? std::hash<std::int64_t>()(config.updatedAt->microsecondsSinceEpoch)
                       : 0x9u);
  return seed;
}
