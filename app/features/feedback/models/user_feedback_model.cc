/*
 * Converts user feedback between its stored document and UserFeedbackModel. Reading goes through
 * small helpers that treat a missing key and a null alike and fall back to a default, while
 * writing emits the enum names those readers recognise. Times cross this border as microseconds
 * since the epoch. A separate helper shortens UTF-8 text by its UTF-16 length.
 */
#include "app/features/feedback/models/user_feedback_model.h"
#include "app/core/utils/text.h"

#include <charconv>
#include <cmath>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

namespace {

using TimePoint = UserFeedbackModel::TimePoint;

TimePoint fromMicros(std::int64_t micros) {
  return TimePoint(
      std::chrono::duration_cast<TimePoint::duration>(std::chrono::microseconds(micros)));
}

// Anything finer than a microsecond is dropped, so on a clock with finer ticks a time can differ
// slightly after being stored and read back.
std::int64_t toMicros(TimePoint time) {
  return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
}

// The text form of a stored value: a text as it is, anything else as JSON.
std::string textOf(const CloudJson& value) {
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

// Gives nullptr when the data is not an object, the key is missing or the value is null, so
// callers need one check for all three. The pointer refers into `data` and is valid only while
// that stays alive and unchanged.
const CloudJson* field(const CloudJson& data, const char* key) {
  if (!data.is_object()) return nullptr;
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return nullptr;
  return &*it;
}

std::string readText(const CloudJson& data, const char* key) {
  const CloudJson* v = field(data, key);
  return v ? textOf(*v) : std::string();
}

std::optional<std::string> readOptionalText(const CloudJson& data, const char* key) {
  const CloudJson* v = field(data, key);
  if (!v) return std::nullopt;
  return textOf(*v);
}

// Returns the text without its surrounding whitespace, and nothing when only whitespace is left.
// For "  a b " first is 2 and last is 4, so 3 characters are kept.
std::optional<std::string> readNonEmpty(const CloudJson& data, const char* key) {
  const CloudJson* v = field(data, key);
  if (!v) return std::nullopt;
  std::string text = textOf(*v);
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return std::nullopt;
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

// Tries the stored timestamp form, then the date-time form, then plain text. An absent or
// unreadable value becomes `now`, so a caller that must tell "no date" apart has to check for the
// field first.
TimePoint readDate(const CloudJson* value, TimePoint now) {
  if (!value) return now;
  if (auto stamp = Timestamp::fromJson(*value)) return fromMicros(stamp->micros);
  if (auto dateTime = DateTime::fromJsonValue(*value)) {
    return fromMicros(dateTime->microsecondsSinceEpoch);
  }
  if (value->is_string()) {
    try {
      // A text without a zone is a Nepal wall time, not the computer's.
      return fromMicros(readStoredInstant(value->get<std::string>()).microsecondsSinceEpoch);
    } catch (const std::exception&) {
      return now;
    }
  }
  return now;
}

// Accepts whole numbers, fractions and numeric text, then drops whatever lies outside 1 to 5
// instead of clamping it. A stored 4.5 becomes 5, while 0.4 rounds to 0 and gives no rating.
std::optional<int> readRating(const CloudJson* value) {
  if (!value) return std::nullopt;
  std::optional<long long> n;
  if (value->is_number_integer()) {
    n = value->get<long long>();
  } else if (value->is_number_float()) {
    const double d = value->get<double>();
    // Casting a NaN, an infinity or a value too large for long long is undefined, so those are
    // filtered out before the cast.
    if (std::isfinite(d) && std::fabs(d) < 1e15) n = static_cast<long long>(std::round(d));
  } else {
    const std::string text = textOf(*value);
    long long parsed = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars does not accept a leading plus, so it is skipped here to let "+4" read as 4.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, parsed);
    // The whole text must be consumed: "4 stars" and "4.5" stop early and give no rating.
    if (ec == std::errc() && ptr == end && begin != end) n = parsed;
  }
  if (!n || *n < 1 || *n > 5) return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace

std::string toName(UserFeedbackType value) {
  return value == UserFeedbackType::featureRequest ? "featureRequest" : "feedback";
}

// These names are written into documents and matched exactly, case included, by
// userFeedbackStatusFromString. Changing one makes documents already stored under the old name
// read as open.
std::string toName(UserFeedbackStatus value) {
  switch (value) {
    case UserFeedbackStatus::done:
      return "done";
    case UserFeedbackStatus::closed:
      return "closed";
    case UserFeedbackStatus::open:
      break;
  }
  return "open";
}

std::string toName(FeedbackSource value) {
  switch (value) {
    case FeedbackSource::prompt:
      return "prompt";
    case FeedbackSource::shake:
      return "shake";
    case FeedbackSource::page:
      break;
  }
  return "page";
}

std::string toName(FeedbackPromptResult value) {
  return value == FeedbackPromptResult::submitted ? "submitted" : "skipped";
}

UserFeedbackType userFeedbackTypeFromString(const std::string& name) {
  return name == "featureRequest" ? UserFeedbackType::featureRequest : UserFeedbackType::feedback;
}

UserFeedbackStatus userFeedbackStatusFromString(const std::string& name) {
  if (name == "done") return UserFeedbackStatus::done;
  if (name == "closed") return UserFeedbackStatus::closed;
  return UserFeedbackStatus::open;
}

// Unlike the type and the status there is no default, so an unknown source stays unknown instead
// of being counted as the page.
std::optional<FeedbackSource> feedbackSourceFromString(const std::string& name) {
  if (name == "page") return FeedbackSource::page;
  if (name == "prompt") return FeedbackSource::prompt;
  if (name == "shake") return FeedbackSource::shake;
  return std::nullopt;
}

std::string toString(UserFeedbackType value) {
  return "UserFeedbackType." + toName(value);
}
std::string toString(UserFeedbackStatus value) {
  return "UserFeedbackStatus." + toName(value);
}
std::string toString(FeedbackSource value) {
  return "FeedbackSource." + toName(value);
}
std::string toString(FeedbackPromptResult value) {
  return "FeedbackPromptResult." + toName(value);
}

// Walks whole UTF-8 sequences and stops before the one that would exceed `n`. A four-byte sequence
// needs two UTF-16 units: with "a", an emoji and "b" and n = 2, the emoji would bring the count to
// 3, so only "a" is returned.
std::string cutUtf16(const std::string& text, std::size_t n) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = utf8SequenceLength(lead);
    const std::size_t cost = length == 4 ? 2 : 1;
    if (units + cost > n) break;
    units += cost;
    i += length;
  }
  // A text ending in the middle of a sequence can push `i` past its end, hence the bound.
  return text.substr(0, std::min(i, text.size()));
}

UserFeedbackModel UserFeedbackModel::fromFirestoreData(const std::string& id, const CloudJson& data,
                                                       TimePoint now) {
  UserFeedbackModel m;
  m.id = id;
  m.userId = readText(data, "userId");
  m.userEmail = readText(data, "userEmail");
  m.userName = readText(data, "userName");
  m.title = readText(data, "title");
  m.message = readText(data, "message");
  m.type = userFeedbackTypeFromString(readText(data, "type"));
  m.status = userFeedbackStatusFromString(readText(data, "status"));
  m.createdAt = readDate(field(data, "createdAt"), now);
  m.updatedAt = readDate(field(data, "updatedAt"), now);
  m.adminNote = readOptionalText(data, "adminNote");
  // Checked before readDate, which would otherwise turn a missing date into `now` and make open
  // feedback look resolved.
  if (const CloudJson* resolved = field(data, "resolvedAt")) m.resolvedAt = readDate(resolved, now);
  m.appVersion = readOptionalText(data, "appVersion");
  m.platform = readOptionalText(data, "platform");
  m.screen = readOptionalText(data, "screen");
  // Anything but an object is ignored, matching what toFirestore is willing to write.
  if (const CloudJson* e = field(data, "engagement"); e && e->is_object()) m.engagement = *e;
  m.rating = readRating(field(data, "rating"));
  if (const CloudJson* s = field(data, "source")) m.source = feedbackSourceFromString(textOf(*s));
  m.imageUrl = readNonEmpty(data, "imageUrl");
  m.imagePath = readNonEmpty(data, "imagePath");
  return m;
}

// The id is left out, so the caller has to keep it alongside the document. Optional texts that are
// empty are skipped like absent ones, so an empty adminNote comes back as no value after a round
// trip.
CloudJson UserFeedbackModel::toFirestore() const {
  CloudJson doc = CloudJson::object();
  doc["userId"] = userId;
  doc["userEmail"] = userEmail;
  doc["userName"] = userName;
  doc["type"] = toName(type);
  doc["title"] = title;
  doc["message"] = message;
  doc["status"] = toName(status);
  doc["createdAt"] = Timestamp{toMicros(createdAt)}.toJson();
  doc["updatedAt"] = Timestamp{toMicros(updatedAt)}.toJson();
  if (adminNote && !adminNote->empty()) doc["adminNote"] = *adminNote;
  if (resolvedAt) doc["resolvedAt"] = Timestamp{toMicros(*resolvedAt)}.toJson();
  if (appVersion && !appVersion->empty()) doc["appVersion"] = *appVersion;
  if (platform && !platform->empty()) doc["platform"] = *platform;
  // An empty object is left out too, so the key appears only when there is something in it.
  if (engagement && engagement->is_object() && !engagement->empty()) {
    doc["engagement"] = *engagement;
  }
  if (rating) doc["rating"] = *rating;
  if (screen && !screen->empty()) doc["screen"] = *screen;
  if (source) doc["source"] = toName(*source);
  if (imageUrl && !imageUrl->empty()) doc["imageUrl"] = *imageUrl;
  if (imagePath && !imagePath->empty()) doc["imagePath"] = *imagePath;
  return doc;
}

}  // namespace veltaro
