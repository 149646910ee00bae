/*
 * Reads an inbox notification from backend JSON, writes it back and prints it. RecordReader
 * handles access to the keys, while dates go through one helper so that a bad one is reported
 * under its key.
 */
#include "app/core/models/app_notification.h"

#include <stdexcept>

#include "app/core/models/record_reader.h"

namespace veltaro {

namespace {

// Rethrows the parser's error with the record and key in the message, since the parser sees just
// the text and cannot name them.
DateTime parseDate(const std::string& text, const char* key) {
  try {
    return parseBackendDateTimeText(text);
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument(std::string("AppNotification: \"") + key +
                                "\" is not an ISO 8601 date");
  }
}

std::string textOrNull(const std::optional<std::string>& value) {
  return value ? *value : "null";
}

}  // namespace

AppNotification AppNotification::fromJson(const nlohmann::json& json) {
  const RecordReader in(json, "AppNotification");
  AppNotification n;
  in.texts({{"id", &n.id}, {"title", &n.title}, {"body", &n.body}, {"type", &n.type}});
  // Without a value here, data keeps its default, an empty object.
  if (const nlohmann::json* data = in.find("data")) {
    if (!data->is_object()) in.fail("data", "an object");
    n.data = *data;
  }
  n.topic = in.optionalText("topic");
  n.userId = in.optionalText("userId");
  // An absent readAt stays empty, which is what isRead() takes as unread; text that is present
  // must parse, or the whole read fails.
  if (auto readAt = in.optionalText("readAt")) n.readAt = parseDate(*readAt, "readAt");
  n.createdAt = parseDate(in.text("createdAt"), "createdAt");
  return n;
}

nlohmann::json AppNotification::toJson() const {
  nlohmann::json json = nlohmann::json::object();
  json["id"] = id;
  json["title"] = title;
  json["body"] = body;
  json["type"] = type;
  json["data"] = data;
  // Empty optionals are written as null, so the output has the same nine keys for each
  // notification.
  json["topic"] = topic ? nlohmann::json(*topic) : nlohmann::json(nullptr);
  json["userId"] = userId ? nlohmann::json(*userId) : nlohmann::json(nullptr);
  json["readAt"] = readAt ? nlohmann::json(readAt->toIso8601()) : nlohmann::json(nullptr);
  json["createdAt"] = createdAt.toIso8601();
  return json;
}

std::string AppNotification::toString() const {
  return "AppNotification(id: " + id + ", title: " + title + ", body: " + body + ", type: " + type +
         ", data: " + data.dump() + ", topic: " + textOrNull(topic) +
         ", userId: " + textOrNull(userId) +
         ", readAt: " + (readAt ? readAt->toIso8601() : "null") +
         ", createdAt: " + createdAt.toIso8601() + ")";
}

}  // namespace veltaro
