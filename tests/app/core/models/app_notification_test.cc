/*
 * Checks that a notification decodes from JSON, survives a round trip, and rejects missing or
 * malformed fields with std::invalid_argument.
 */
#include "app/core/models/app_notification.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// Parsed anew on each call, so a test can change its copy freely.
nlohmann::json sample() {
  return nlohmann::json::parse(R"({
    "id": "n1", "title": "NABIL crossed 600", "body": "Your alert fired", "type": "watchlist_alert",
    "data": {"symbol": "NABIL", "levels": [1, 2, {"a": true}]},
    "topic": null, "userId": "u1", "readAt": null, "createdAt": "2026-01-05T09:15:00Z"})");
}

TEST(AppNotification, DecodesAndRoundTrips) {
  auto n = AppNotification::fromJson(sample());
  EXPECT_EQ(n.id, "n1");
  EXPECT_EQ(n.data["symbol"], "NABIL");
  EXPECT_FALSE(n.isRead());
  EXPECT_EQ(n.topic, std::nullopt);
  EXPECT_EQ(n.userId, "u1");
  // 09:15 UTC on that day, in microseconds; the LL suffix keeps the product in 64 bits.
  EXPECT_EQ(n.createdAt.microsecondsSinceEpoch, 1767604500LL * 1000000);
  EXPECT_EQ(AppNotification::fromJson(n.toJson()), n);

  auto read = sample();
  // An offset is accepted as well as Z; 15:00 at +05:45 is the same instant as createdAt.
  read["readAt"] = "2026-01-05T15:00:00+05:45";
  EXPECT_TRUE(AppNotification::fromJson(read).isRead());
}

TEST(AppNotification, MissingDataIsEmptyAndKeyOrderInDataDoesNotMatter) {
  auto json = sample();
  // An absent key and an explicit null both give empty data, but the string "x" in the last test
  // is an error.
  json.erase("data");
  EXPECT_TRUE(AppNotification::fromJson(json).data.empty());
  json["data"] = nullptr;
  EXPECT_TRUE(AppNotification::fromJson(json).data.empty());

  auto a = sample();
  auto b = sample();
  a["data"] = nlohmann::json::parse(R"({"symbol": "NABIL", "docId": "d1"})");
  b["data"] = nlohmann::json::parse(R"({"docId": "d1", "symbol": "NABIL"})");
  EXPECT_EQ(AppNotification::fromJson(a), AppNotification::fromJson(b));
}

TEST(AppNotification, RequiredKeysAndDatesFailTheDecode) {
  // data, topic, userId and readAt are not in this list; data, for one, may be missing.
  for (const char* key : {"id", "title", "body", "type", "createdAt"}) {
    auto json = sample();
    json.erase(key);
    EXPECT_THROW(AppNotification::fromJson(json), std::invalid_argument) << key;
  }
  // readAt may be null, meaning unread, but text that is not a date fails instead of counting as
  // unread.
  for (auto [key, value] : std::vector<std::pair<std::string, nlohmann::json>>{
           {"createdAt", "yesterday"}, {"readAt", "soon"}, {"id", 5}, {"data", "x"}}) {
    auto json = sample();
    json[key] = value;
    EXPECT_THROW(AppNotification::fromJson(json), std::invalid_argument) << key;
  }
}

}  // namespace
}  // namespace veltaro
