#include "app/core/models/app_notification.h"

#include <stdexcept>

namespace veltaro {

namespace {

std::string requiredText(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_string()) {
    throw std::invalid_argument(std::string("AppNotification: \"") + key + "\" must be text");
  }
  return it->get<std::string>();
}

std::optional<std::string> optionalText(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    throw std::invalid_argument(std::string("AppNotification: \"") + key +
                                "\" must be text or null");
  }
  return it->get<std::string>();
}

DateTime parseDate(const std::string& text, const char* key) {
  try {
    return parseDateTimeText(text);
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
  if (!json.is_object()) throw std::invalid_argument("AppNotification: not an object");
  AppNotification n;
  n.id = requiredText(json, "id");
  n.title = requiredText(json, "title");
  n.body = requiredText(json, "body");
  n.type = requiredText(json, "type");
  if (auto it = json.find("data"); it != json.end() && !it->is_null()) {
    if (!it->is_object())
      throw std::invalid_argument("AppNotification: \"data\" must be an object");
    n.data = *it;
  }
  n.topic = optionalText(json, "topic");
  n.userId = optionalText(json, "userId");
  if (auto readAt = optionalText(json, "readAt")) n.readAt = parseDate(*readAt, "readAt");
  n.createdAt = parseDate(requiredText(json, "createdAt"), "createdAt");
  return n;
}

nlohmann::json AppNotification::toJson() const {
  nlohmann::json json = nlohmann::json::object();
  json["id"] = id;
  json["title"] = title;
  json["body"] = body;
  json["type"] = type;
  json["data"] = data;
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
