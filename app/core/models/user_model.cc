/*
 * Converts one account record between the stored cloud document, plain JSON and the in-memory
 * struct, and gives it a log text and a hash. Reading a document takes two steps: fromFirestore
 * normalizes a copy of the data, then fromJson checks the values and fills the struct. Writing
 * runs the other way: toJson builds all the keys and toFirestore then replaces the dates that are
 * set. Both directions spell out the same key names, so a renamed key has to change in each of
 * them.
 */
#include "app/core/models/user_model.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <stdexcept>

#include "app/core/models/record_reader.h"
#include "app/core/platform/cloud/cloud_value.h"
#include "app/core/services/log_redaction.h"

namespace veltaro {

namespace {

constexpr std::array<UserLevel, 3> kLevels = {UserLevel::beginner, UserLevel::intermediate,
                                              UserLevel::pro};
// toFirestore pairs these keys with its date members by index, so the two lists must keep the same
// order.
constexpr std::array<const char*, 3> kDateKeys = {"lastLoginAt", "createdAt", "updatedAt"};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter because std::tolower is undefined for a negative char other than
           // EOF, which non-ASCII bytes can be.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

[[noreturn]] void conversionError(const char* field, const char* expected) {
  throw std::invalid_argument(std::string("UserModel: \"") + field + "\" must be " + expected);
}

// A cloud time stamp in either stored form, as the local date-time of the same instant.
std::optional<DateTime> cloudTimestampValue(const nlohmann::json& value) {
  if (auto ts = Timestamp::fromJson(value)) return DateTime::fromMicros(ts->micros);
  if (auto ts = CloudTimestamp::fromJsonValue(value)) return ts->toLocalDateTime();
  return std::nullopt;
}

// The lenient date reader of the cloud-document records.
std::optional<DateTime> readDate(const nlohmann::json& value) {
  // Dates that fromFirestore has already rewritten pass through here again, so what
  // DateTime::toJsonValue writes must stay readable by one of these two steps.
  if (auto dt = cloudTimestampValue(value)) return dt;
  return UserTimestampConverter().fromJson(value);
}

// A missing key and a stored null both give nullptr, so callers treat them alike. The pointer
// leads into `json` and must not be used once that member is erased.
const nlohmann::json* find(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  return it == json.end() || it->is_null() ? nullptr : &*it;
}

nlohmann::json dateJson(const std::optional<DateTime>& value) {
  return value ? DateTime::toJsonValue(*value) : nlohmann::json();
}

nlohmann::json levelJson(const std::optional<UserLevel>& level) {
  return level ? nlohmann::json(userLevelName(*level)) : nlohmann::json();
}

std::string dateText(const std::optional<DateTime>& value) {
  return value ? value->toIso8601() : "null";
}

// Keeps three cases apart in the log without showing the value: none prints as null, empty text as
// nothing, other text as the mask.
std::string hidden(const std::optional<std::string>& value, const char* mask) {
  if (!value) return "null";
  return value->empty() ? "" : mask;
}

}  // namespace

std::string userLevelLabel(UserLevel level) {
  switch (level) {
    case UserLevel::intermediate:
      return "Intermediate";
    case UserLevel::pro:
      return "Pro";
    case UserLevel::beginner:
      break;
  }
  return "Beginner";
}

const char* userLevelName(UserLevel level) {
  switch (level) {
    case UserLevel::beginner:
      return "beginner";
    case UserLevel::intermediate:
      return "intermediate";
    case UserLevel::pro:
      return "pro";
  }
  return "beginner";
}

std::string toString(UserLevel level) {
  return std::string("UserLevel.") + userLevelName(level);
}

std::optional<UserLevel> userLevelFromString(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  for (UserLevel level : kLevels) {
    if (equalsIgnoringCase(*text, userLevelName(level))) return level;
  }
  // "PRO" was matched above, but "expert" ends up here, so a result of beginner does not prove
  // that the text said so.
  return UserLevel::beginner;
}

UserModel UserModel::fromFirestore(const DocumentSnapshot& snapshot) {
  // Works on a copy, so the snapshot stays unchanged. Data that is not an object is read as an
  // empty document and still meets the checks in fromJson.
  nlohmann::json data = snapshot.data.is_object() ? snapshot.data : nlohmann::json::object();
  for (const char* key : kDateKeys) {
    const nlohmann::json* v = find(data, key);
    if (v == nullptr) continue;
    auto date = cloudTimestampValue(*v);
    // Refused here because fromJson would hand the value to its lenient reader instead of
    // throwing.
    if (!date) conversionError(key, "a time stamp");
    data[key] = DateTime::toJsonValue(*date);
  }
  if (const nlohmann::json* level = find(data, "userLevel")) {
    if (!level->is_string()) conversionError("userLevel", "text or null");
    // Rewrites the level to its exact stored name, since fromJson compares with case: "Pro"
    // becomes "pro" here and would be refused there. Empty text becomes null.
    auto parsed = userLevelFromString(level->get<std::string>());
    data["userLevel"] = levelJson(parsed);
    // A stored "beginner" the user never chose counts as no level.
    if (parsed == UserLevel::beginner && find(data, "userLevelUpdatedAt") == nullptr) {
      // An unknown level such as "expert" was parsed as beginner, so it is dropped here too when
      // userLevelUpdatedAt is missing or null.
      data.erase("userLevel");
    }
  }
  // Has to come before fromJson, which reads uid as a required text. A uid stored in the document
  // wins over the document id.
  if (find(data, "uid") == nullptr) data["uid"] = snapshot.id;
  return fromJson(data);
}

CloudJson UserModel::toFirestore() const {
  CloudJson out = toJson();
  const std::array<const std::optional<DateTime>*, 3> dates = {&lastLoginAt, &createdAt,
                                                               &updatedAt};
  for (std::size_t i = 0; i < kDateKeys.size(); ++i) {
    // A date that is none keeps the null written by toJson, so its key still reaches the document.
    if (*dates[i]) out[kDateKeys[i]] = Timestamp{dates[i]->value().microsecondsSinceEpoch}.toJson();
  }
  return out;
}

UserModel UserModel::fromJson(const nlohmann::json& json) {
  const RecordReader in(json, "UserModel");
  UserModel user;
  in.texts({{"uid", &user.uid}, {"email", &user.email}, {"fullName", &user.fullName}});
  user.photoUrl = in.optionalText("photoUrl");
  if (const nlohmann::json* v = in.find("isEmailVerified")) {
    if (!v->is_boolean()) in.fail("isEmailVerified", "a flag");
    user.isEmailVerified = v->get<bool>();
  }
  user.phoneNumber = in.optionalText("phoneNumber");
  if (auto level = in.optionalText("userLevel")) {
    auto it = std::find_if(kLevels.begin(), kLevels.end(),
                           [&](UserLevel l) { return *level == userLevelName(l); });
    if (it == kLevels.end()) in.fail("userLevel", "beginner, intermediate or pro");
    user.userLevel = *it;
  }
  if (const nlohmann::json* v = in.find("lastLoginAt")) user.lastLoginAt = readDate(*v);
  if (const nlohmann::json* v = in.find("createdAt")) user.createdAt = readDate(*v);
  if (const nlohmann::json* v = in.find("updatedAt")) user.updatedAt = readDate(*v);
  return user;
}

nlohmann::json UserModel::toJson() const {
  auto optional = [](const std::optional<std::string>& v) {
    return v ? nlohmann::json(*v) : nlohmann::json();
  };
  return {
      {"uid", uid},
      {"email", email},
      {"fullName", fullName},
      {"photoUrl", optional(photoUrl)},
      {"isEmailVerified", isEmailVerified},
      {"phoneNumber", optional(phoneNumber)},
      {"userLevel", levelJson(userLevel)},
      {"lastLoginAt", dateJson(lastLoginAt)},
      {"createdAt", dateJson(createdAt)},
      {"updatedAt", dateJson(updatedAt)},
  };
}

std::string UserModel::toString() const {
  std::string text = "UserModel(uid: " + uid;
  text += ", email: " + hidden(email, "[email]");
  text += ", fullName: " + hidden(fullName, "[name]");
  text += ", photoUrl: " + hidden(photoUrl, "[url]");
  text += std::string(", isEmailVerified: ") + (isEmailVerified ? "true" : "false");
  text += ", phoneNumber: " + hidden(phoneNumber, "[phone]");
  // The qualified name is needed: inside this member function a plain toString would find the
  // member, which takes no level.
  text += ", userLevel: " + (userLevel ? veltaro::toString(*userLevel) : std::string("null"));
  text += ", lastLoginAt: " + dateText(lastLoginAt);
  text += ", createdAt: " + dateText(createdAt);
  text += ", updatedAt: " + dateText(updatedAt);
  text += ")";
  // The finished line is redacted as a whole, uid included, on top of the masks put in above.
  return redactLogText(text);
}

}  // namespace veltaro

// Equal records must hash alike, so mix in only state that operator== compares. Each step builds
// on the seed so far, which makes the order of the fields part of the result.
std::size_t std::hash<veltaro::UserModel>::operator()(const veltaro::UserModel& u) const {
  std::size_t seed = 0;
  auto mix = [&seed](std::size_t h) {
    seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  };
  auto str = std::hash<std::string>();
  // None is mixed in as a fixed number rather than skipped, so an absent value still takes its
  // step in the sequence.
  auto optStr = [&](const std::optional<std::string>& v) { mix(v ? str(*v) : 0x51u); };
  auto optDate = [&](const std::optional<veltaro::DateTime>& v) {
    mix(v ? std::hash<std::int64_t>()(v->microsecondsSinceEpoch) ^ v->isUtc : 0x77u);
  };
  mix(str(u.uid));
  mix(str(u.email));
  mix(str(u.fullName));
  optStr(u.photoUrl);
  mix(u.isEmailVerified ? 1 : 2);
  optStr(u.phoneNumber);
  // The levels give 10, 11 and 12 and none gives 0x33, which is 51, so the four cases stay
  // distinct.
  mix(u.userLevel ? static_cast<std::size_t>(*u.userLevel) + 10 : 0x33u);
  optDate(u.lastLoginAt);
  optDate(u.createdAt);
  optDate(u.updatedAt);
  return seed;
}
