#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// One notification of the user's inbox, as the backend stores it. The client never changes one.
struct AppNotification {
  std::string id;
  std::string title;
  std::string body;
  std::string type;  // lower-case wire string, e.g. "stock_detail", "news", "broadcast"
  nlohmann::json data = nlohmann::json::object();  // extra values (symbol, docId, ...)
  std::optional<std::string> topic;
  std::optional<std::string> userId;
  std::optional<DateTime> readAt;  // none: unread
  DateTime createdAt;

  bool operator==(const AppNotification&) const = default;
  bool isRead() const { return readAt.has_value(); }

  // Throws std::invalid_argument naming the key when a required key is missing or a value has
  // the wrong type, or a date is not ISO 8601 text.
  static AppNotification fromJson(const nlohmann::json& json);
  nlohmann::json toJson() const;
  std::string toString() const;
};

// One page of the inbox.
struct NotificationPage {
  std::vector<AppNotification> items;
  std::optional<std::string> nextCursor;  // none on the last page

  bool operator==(const NotificationPage&) const = default;
  bool hasMore() const { return nextCursor.has_value(); }
};

}  // namespace veltaro
