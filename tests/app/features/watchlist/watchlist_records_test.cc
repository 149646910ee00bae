/*
 * Checks how watchlist and item records pass between JSON and the app's types. Reading is tested
 * first: what may be missing, what is converted and what is refused with std::invalid_argument.
 * Copying is next, where leaving a field alone and emptying it must stay apart. Last, records are
 * written with toJson and read back with fromJson, and the two must compare equal, so a field
 * added to one side alone breaks the round trip once it holds a value other than its default.
 */
#include <gtest/gtest.h>

#include "app/features/watchlist/models/watchlist.h"
#include "app/features/watchlist/models/watchlist_item.h"

namespace veltaro {
namespace {

using nlohmann::json;

TEST(WatchlistRecordsTest, ListsReadStrictlyWithDefaults) {
  const Watchlist least = Watchlist::fromJson(json{{"id", "w1"}, {"name", "Main"}});
  EXPECT_EQ(least, (Watchlist{"w1", "Main", false, 0, std::nullopt, std::nullopt}));

  struct Position {
    // Held as json so that one table can mix reals, a whole number and null.
    json value;
    std::int64_t expected;
  };
  // A fractional position is cut toward zero, so -1.5 gives -1 where rounding down would give -2.
  // Null reads as 0, the same as a missing key.
  for (const Position& p : std::vector<Position>{{2.9, 2}, {-1.5, -1}, {7, 7}, {nullptr, 0}}) {
    EXPECT_EQ(Watchlist::fromJson(json{{"id", "w"}, {"name", "n"}, {"position", p.value}}).position,
              p.expected)
        << p.value;
  }
  // A value of the wrong kind fails the whole list.
  for (const json& bad :
       {json{{"id", 5}, {"name", "n"}}, json{{"name", "n"}},
        json{{"id", "w"}, {"name", "n"}, {"isDefault", "true"}},
        json{{"id", "w"}, {"name", "n"}, {"position", "1"}},
        json{{"id", "w"}, {"name", "n"}, {"createdAt", "yesterday"}}, json::array()}) {
    EXPECT_THROW(Watchlist::fromJson(bad), std::invalid_argument) << bad;
  }
}

TEST(WatchlistRecordsTest, ItemsReadAlertTypesExactlyAndNamesLeniently) {
  const json base = {{"watchlistId", "w9"}, {"symbol", "NABIL"}};
  WatchlistItem least = WatchlistItem::fromJson(base);
  EXPECT_EQ(least.alertType, AlertType::none);
  EXPECT_EQ(least.stockName, "");
  EXPECT_EQ(least.key(), "w9_NABIL");
  // The underscore is written even when the list id is empty, so the key does not shrink to the
  // bare symbol.
  EXPECT_EQ(WatchlistItem{.symbol = "NABIL"}.key(), "_NABIL");

  json named = base;
  named["stockName"] = nullptr;
  // A JSON whole number is accepted for a real field: 450 is read as 450.0.
  named["lastTradedPrice"] = 450;
  named["alertType"] = "priceBelow";
  const WatchlistItem item = WatchlistItem::fromJson(named);
  EXPECT_EQ(item.stockName, "");
  EXPECT_EQ(item.lastTradedPrice, 450.0);
  EXPECT_EQ(item.alertType, AlertType::priceBelow);
  EXPECT_STREQ(alertTypeLabel(item.alertType), "Price Below");

  // The first two differ from "priceAbove" in case alone. An unknown type throws and does not fall
  // back to none, which is kept for a missing key.
  for (const char* wrongCase : {"PRICEABOVE", "priceabove", "above"}) {
    json bad = base;
    bad["alertType"] = wrongCase;
    EXPECT_THROW(WatchlistItem::fromJson(bad), std::invalid_argument) << wrongCase;
  }
  json badPrice = base;
  // A number in quotes is not parsed, even when its text is a valid number.
  badPrice["high"] = "12";
  EXPECT_THROW(WatchlistItem::fromJson(badPrice), std::invalid_argument);
}

TEST(WatchlistRecordsTest, CopyTellsAnUnnamedValueFromAClearedOne) {
  WatchlistItem item{.watchlistId = "w1", .symbol = "NICA", .alertValue = 5.0};
  // The fourth argument has two layers of optional. An empty outer layer means "leave alertValue
  // as it is"; a filled outer layer holding an empty inner one means "clear it". A bare
  // std::nullopt here would be the first, so the inner type has to be spelled out.
  EXPECT_NE(item, item.copyWith(std::nullopt, std::nullopt, std::nullopt,
                                std::optional<double>(std::nullopt)));
  EXPECT_EQ(
      item.copyWith(std::nullopt, std::nullopt, std::nullopt, std::optional<double>(std::nullopt))
          .alertValue,
      std::nullopt);
  // With the fourth argument left out, 5.0 survives. The key follows the new list id because it is
  // built from the fields.
  EXPECT_EQ(item.copyWith("w2").alertValue, 5.0);
  EXPECT_EQ(item.copyWith("w2").key(), "w2_NICA");
}

// The stamps as the app holds them (`readStoredInstant`, `DateTime::now`): written as the instant
// in UTC, read back as the same moment.
TEST(WatchlistRecordsTest, WritingAndReadingBackGivesTheSameRecord) {
  const Watchlist list{"w1",
                       "Banks",
                       true,
                       3,
                       readStoredInstant("2026-01-05T09:15:00.123Z"),
                       readStoredInstant("2026-01-06T10:00:00")};
  EXPECT_EQ(Watchlist::fromJson(list.toJson()), list);
  EXPECT_EQ(list.toJson()["createdAt"], "2026-01-05T09:15:00.123Z");

  WatchlistItem item{.watchlistId = "w1",
                     .symbol = "NABIL",
                     .stockName = "Nabil Bank",
                     .sector = "Banking",
                     .lastTradedPrice = 512.5,
                     .changePercent = -1.25,
                     .alertEnabled = true,
                     .alertType = AlertType::percentageChange,
                     .alertValue = 3,
                     .lastTriggeredAt = readStoredInstant("2026-01-05T09:15:00.123456Z"),
                     .position = 4};
  // Stored as plain json, which sorts its keys; that is fine for lookups by name but useless for
  // checking order.
  const json written = item.toJson();
  EXPECT_EQ(written.size(), 19u);
  // The keys go out in field order, not sorted.
  std::vector<std::string> keys;
  // Keeps the type toJson returns, and with it the key order. It also needs a name: items() refers
  // to the object it is called on, so a temporary would be gone while the loop runs.
  const auto ordered = item.toJson();
  for (const auto& [key, value] : ordered.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"watchlistId", "symbol", "stockName", "sector",
                                            "lastTradedPrice", "previousClose", "high", "low",
                                            "change", "changePercent", "alertEnabled", "alertType",
                                            "alertValue", "alertTriggered", "lastTriggeredAt",
                                            "isFavorite", "position", "createdAt", "updatedAt"}));
  // Unset stamps are written as null, not left out.
  EXPECT_EQ((Watchlist{.id = "w1", .name = "Main"}.toJson().dump()),
            R"({"id":"w1","name":"Main","isDefault":false,"position":0,"createdAt":null,)"
            R"("updatedAt":null})");
  EXPECT_EQ(written["alertType"], "percentageChange");
  EXPECT_TRUE(written["high"].is_null());
  // The stamp above has microseconds, so a writer that stopped at milliseconds would fail here.
  EXPECT_EQ(WatchlistItem::fromJson(written), item);
  EXPECT_EQ(item.toString().rfind("WatchlistItem(watchlistId: w1, symbol: NABIL", 0), 0u);

  // Reals print whole ones with ".0" and stay out of exponent form up to 1e21.
  const std::string text = WatchlistItem{.watchlistId = "w1",
                                         .symbol = "X",
                                         .lastTradedPrice = 450,
                                         .change = 0.00001,
                                         .alertValue = 1e16}
                               .toString();
  // The commas on both sides pin the whole number, so "450.05" or "1450.0" would not match.
  EXPECT_NE(text.find(", lastTradedPrice: 450.0, "), std::string::npos) << text;
  EXPECT_NE(text.find(", change: 0.00001, "), std::string::npos) << text;
  EXPECT_NE(text.find(", alertValue: 10000000000000000.0, "), std::string::npos) << text;
}

}  // namespace
}  // namespace veltaro
