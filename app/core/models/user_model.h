#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

enum class UserLevel { beginner, intermediate, pro };

// "beginner", "intermediate", "pro" (also the stored form).
const char* userLevelName(UserLevel level);
// The level as people read it: "Beginner", "Intermediate" or "Pro".
std::string userLevelLabel(UserLevel level);
// "UserLevel.beginner", ...
std::string toString(UserLevel level);
// The tolerant parse: none for none or empty text, the level whose name equals the text ignoring
// case, else beginner.
std::optional<UserLevel> userLevelFromString(const std::optional<std::string>& text);

// One account's record: the document `users/{uid}`. Keys in the written document follow the
// field order.
struct UserModel {
  std::string uid;
  std::string email;  // empty when the sign-in gave no address
  std::string fullName;
  std::optional<std::string> photoUrl;
  bool isEmailVerified = false;
  std::optional<std::string> phoneNumber;
  std::optional<UserLevel> userLevel;  // none: no level chosen
  std::optional<DateTime> lastLoginAt;
  std::optional<DateTime> createdAt;
  std::optional<DateTime> updatedAt;

  bool operator==(const UserModel&) const = default;

  // The record of a `users` document: cloud time stamps become local date-times, a missing uid
  // is the document id, a stored "beginner" that was never chosen reads as no level. Throws
  // std::invalid_argument naming the field when a required text is missing or a value has the
  // wrong kind (a date that is not a time stamp included).
  static UserModel fromFirestore(const DocumentSnapshot& snapshot);
  // What is written to the document: every key, none as null, dates as cloud time stamps.
  CloudJson toFirestore() const;

  // The plain form: dates as date-time values, the level as its name or null. fromJson reads
  // dates leniently (a date-time, a cloud time stamp or ISO text; anything else is none) and
  // throws std::invalid_argument naming the field for a value of the wrong kind.
  static UserModel fromJson(const nlohmann::json& json);
  nlohmann::json toJson() const;

  // The text form used in log lines: "UserModel(uid: ..., email: ..., ...)" with the e-mail,
  // name, photo address and phone number hidden.
  std::string toString() const;
};

}  // namespace veltaro

template <>
struct std::hash<veltaro::UserModel> {
  std::size_t operator()(const veltaro::UserModel& user) const;
};
