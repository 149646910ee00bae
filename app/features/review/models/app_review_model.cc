/*
 * Converts an app review between stored JSON and a typed record, and is strict on the way in: a
 * required text that is absent, or a value of the wrong kind, ends in std::invalid_argument.
 * Reading a document only adds its id and then runs the same parser as plain JSON. The text form
 * is built on the JSON form.
 */
#include "app/features/review/models/app_review_model.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "app/core/models/record_semantics.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

namespace {

// Marked noreturn, so a caller may use the looked-up pointer right after its check without a
// return of its own.
[[noreturn]] void badKey(const char* key, const std::string& what) {
  throw std::invalid_argument("AppReviewModel: cannot read \"" + std::string(key) + "\": " + what);
}

// An absent key and a key holding null both give nullptr, so callers treat them alike. The pointer
// refers into `json` and must not outlive it.
const CloudJson* find(const CloudJson& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return nullptr;
  return &*it;
}

std::string requiredText(const CloudJson& json, const char* key) {
  const CloudJson* v = find(json, key);
  if (!v) badKey(key, "missing");
  if (!v->is_string()) badKey(key, "not a text");
  return v->get<std::string>();
}

// The clock's tick length differs between platforms, hence the cast: with a nanosecond tick, 1
// microsecond becomes 1000 ticks.
AppReviewModel::TimePoint fromMicros(std::int64_t micros) {
  return AppReviewModel::TimePoint(std::chrono::duration_cast<AppReviewModel::TimePoint::duration>(
      std::chrono::microseconds(micros)));
}

}  // namespace

AppReviewModel AppReviewModel::fromFirestore(const std::string& documentId, const CloudJson& data) {
  // Data that is not an object becomes an empty one, so parsing then fails on `userId`, the first
  // required key after the id, and not on the shape.
  CloudJson copy = data.is_object() ? data : CloudJson::object();
  copy["id"] = documentId;
  return fromJson(copy);
}

AppReviewModel AppReviewModel::fromJson(const CloudJson& json) {
  if (!json.is_object()) throw std::invalid_argument("AppReviewModel: not an object");
  AppReviewModel m;
  m.id = requiredText(json, "id");
  m.userId = requiredText(json, "userId");
  m.userEmail = requiredText(json, "userEmail");
  const CloudJson* rating = find(json, "rating");
  if (!rating) badKey("rating", "missing");
  if (!rating->is_number()) badKey("rating", "not a number");
  // Truncated toward zero; a value no whole rating can hold (not finite, or beyond an int) is
  // refused rather than converted.
  const double value =
      rating->is_number_unsigned()  ? static_cast<double>(rating->get<std::uint64_t>())
      : rating->is_number_integer() ? static_cast<double>(rating->get<std::int64_t>())
                                    : std::trunc(rating->get<double>());
  // The bounds are tested while the value is still a double, since casting one that int cannot
  // hold is undefined. Truncation has already run, so 4.9 is stored as 4; a rating outside 1..5 is
  // kept as it is.
  if (!std::isfinite(value) || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max()) {
    badKey("rating", "out of range");
  }
  m.rating = static_cast<int>(value);
  // Absent or null tags leave the list empty, while one element that is not a text refuses the
  // whole record.
  if (const CloudJson* tags = find(json, "tags")) {
    if (!tags->is_array()) badKey("tags", "not a list");
    for (const CloudJson& tag : *tags) {
      if (!tag.is_string()) badKey("tags", "an element is not a text");
      m.tags.push_back(tag.get<std::string>());
    }
  }
  if (const CloudJson* feedback = find(json, "feedback")) {
    if (!feedback->is_string()) badKey("feedback", "not a text");
    m.feedback = feedback->get<std::string>();
  }
  m.appVersion = requiredText(json, "appVersion");
  m.platform = requiredText(json, "platform");
  if (const CloudJson* native = find(json, "isNativeReview")) {
    if (!native->is_boolean()) badKey("isNativeReview", "not a flag");
    m.isNativeReview = native->get<bool>();
  }
  // A stored timestamp is tried first. Anything else goes to the converter, a missing key as null,
  // and whatever it throws is reported under this key's name.
  const CloudJson* created = find(json, "createdAt");
  if (created) {
    if (auto stamp = Timestamp::fromJson(*created)) {
      m.createdAt = fromMicros(stamp->micros);
      return m;
    }
  }
  try {
    m.createdAt = fromMicros(
        NoteTimestampConverter().fromJson(created ? *created : CloudJson()).microsecondsSinceEpoch);
  } catch (const std::exception& e) {
    badKey("createdAt", e.what());
  }
  return m;
}

nlohmann::ordered_json AppReviewModel::toJson() const {
  nlohmann::ordered_json json;
  json["id"] = id;
  json["userId"] = userId;
  json["userEmail"] = userEmail;
  json["rating"] = rating;
  json["tags"] = tags;
  // Absent feedback is written as null, so the key is there in each record; reading null back
  // gives an empty optional again.
  json["feedback"] = feedback ? nlohmann::ordered_json(*feedback) : nlohmann::ordered_json();
  json["appVersion"] = appVersion;
  json["platform"] = platform;
  json["isNativeReview"] = isNativeReview;
  // A part of the time finer than a microsecond is cut off here.
  json["createdAt"] = DateTime::fromMicros(std::chrono::duration_cast<std::chrono::microseconds>(
                                               createdAt.time_since_epoch())
                                               .count())
                          .toIso8601();
  return json;
}

// Mixes the fields that the defaulted equality compares. A hash over fewer of them would still be
// valid; one over something equality ignores would not.
std::size_t AppReviewModel::hash() const {
  std::size_t seed = std::hash<std::string_view>{}("AppReviewModel");
  for (const std::string* text : {&id, &userId, &userEmail}) {
    hashCombine(seed, std::hash<std::string>{}(*text));
  }
  hashCombine(seed, std::hash<int>{}(rating));
  hashCombine(seed, record::hash(tags));
  hashCombine(seed, record::hash(feedback));
  hashCombine(seed, std::hash<std::string>{}(appVersion));
  hashCombine(seed, std::hash<std::string>{}(platform));
  hashCombine(seed, std::hash<bool>{}(isNativeReview));
  hashCombine(seed, std::hash<std::int64_t>{}(createdAt.time_since_epoch().count()));
  return seed;
}

std::string AppReviewModel::toString() const {
  return "AppReviewModel(" + toJson().dump() + ")";
}

}  // namespace veltaro
