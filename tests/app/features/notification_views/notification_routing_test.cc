/*
 * Checks where a notification leads: the phone's action on a tap, the label of the desktop's
 * button, the target opened from a desktop banner, and the refresh of the desktop inbox. One table
 * feeds the same notification to the phone and the desktop functions, which shows where the two
 * differ. The later tests change process-wide state, a story opener and a set of inbox hooks, and
 * put it back at their end. The inbox test talks to a scripted server and counts its requests.
 */
#include "app/features/notification_views/utils/notification_routing.h"

#include <gtest/gtest.h>

#include "app/features/notifications/notifiers/paginated_notifications.h"
#include "app/shell/desktop/desk_notification_inbox.h"
#include "app/shell/desktop/desk_notifications_controller.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using Kind = NotificationTapAction::Kind;

// Data defaults to an empty object, which stands for a notification that carries no symbol or
// document id.
AppNotification make(std::string type, nlohmann::json data = nlohmann::json::object()) {
  AppNotification n;
  n.id = "n1";
  n.type = std::move(type);
  n.data = std::move(data);
  return n;
}

// One notification and both expected answers; a label of nullopt means that the desktop offers no
// action for it.
struct Case {
  const char* type;
  nlohmann::json data;
  NotificationTapAction tap;
  std::optional<std::string> label;
};

TEST(NotificationRoutingTest, TypeAndDataDecideTheTapAndTheDesktopAction) {
  const nlohmann::json none = nlohmann::json::object();
  // The location keeps the symbol as sent and only encodes it, so " nica " becomes "+nica+", while
  // the label is trimmed to "View nica". In a path the slashes are encoded too: "d/../x" stays one
  // segment as "d%2F..%2Fx". An id that is empty or not a string counts as missing and leads to
  // the detail sheet.
  const std::vector<Case> cases = {
      {"news", none, {Kind::news, ""}, "Read the news"},
      {"news_digest", none, {Kind::newsRecap, ""}, "Play top stories"},
      {"stock_detail",
       {{"symbol", "NABIL"}},
       {Kind::push, "/stock-detail?symbol=NABIL"},
       "View NABIL"},
      // No symbol: nothing happens. Blank: the phone pushes it, the desktop has no action.
      {"stock_detail", none, {Kind::nothing, ""}, std::nullopt},
      {"stock_detail", {{"symbol", "  "}}, {Kind::push, "/stock-detail?symbol=++"}, std::nullopt},
      {"watchlist_alert",
       {{"symbol", " nica "}},
       {Kind::push, "/stock-detail?symbol=+nica+"},
       "View nica"},
      {"watchlist_alert", none, {Kind::detailSheet, ""}, std::nullopt},
      // A symbol is one query value and a document id one path segment, whatever they hold.
      {"stock_detail",
       {{"symbol", "A&B=1"}},
       {Kind::push, "/stock-detail?symbol=A%26B%3D1"},
       "View A&B=1"},
      {"nepse_news",
       {{"docId", "d/../x"}},
       {Kind::push, "/nepse-news/d%2F..%2Fx"},
       "Read the full update"},
      {"nepse_news", {{"docId", ""}}, {Kind::detailSheet, ""}, std::nullopt},
      {"breakout_alert",
       {{"docId", "b7"}},
       {Kind::push, "/breakout-alert/b7"},
       "Open breakout alert"},
      {"breakout_alert", {{"docId", 7}}, {Kind::detailSheet, ""}, std::nullopt},
      {"target_alert", none, {Kind::push, "/target-alerts"}, "Open price alerts"},
      {"weekly_watchlist", none, {Kind::push, "/watchlist"}, "Open watchlist"},
      {"portfolio", none, {Kind::portfolio, ""}, "Open portfolio"},
      {"ipo_alert", none, {Kind::push, "/ipo-alerts"}, "Open IPO alerts"},
      {"breakout_alerts", none, {Kind::push, "/breakable-resistance"}, "Open breakable resistance"},
      {"tradeable_stock", none, {Kind::push, "/tradeable-stocks"}, "Open tradeable stocks"},
      {"tradable_stocks", none, {Kind::push, "/tradeable-stocks"}, "Open tradeable stocks"},
      {"education_articles", none, {Kind::push, "/education"}, "Open learning"},
      {"premium", none, {Kind::push, "/premium-insights"}, "Open premium insights"},
      {"broadcast", none, {Kind::detailSheet, ""}, std::nullopt},
      {"market_daily_summary", none, {Kind::detailSheet, ""}, std::nullopt},
      {"nepse_affecting_news", none, {Kind::detailSheet, ""}, std::nullopt},
      // Types compare exactly.
      {"Target_Alert", none, {Kind::detailSheet, ""}, std::nullopt},
      {"something_new", none, {Kind::detailSheet, ""}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Both functions below get this same object, so a difference between phone and desktop comes
    // from their rules and not from the input.
    const AppNotification n = make(c.type, c.data);
    const NotificationTapAction tap = notificationTapAction(n);
    EXPECT_EQ(tap.kind, c.tap.kind) << c.type << " " << c.data.dump();
    EXPECT_EQ(tap.location, c.tap.location) << c.type << " " << c.data.dump();
    EXPECT_EQ(deskNotificationActionLabel(n), c.label) << c.type << " " << c.data.dump();
  }
}

TEST(NotificationRoutingTest, DesktopOpensOnlyTypesWithADirectTarget) {
  // No root navigator in this test: a type with a target counts as handled, the others are
  // left to the inbox. Until the news pages lend their opener, news goes to the inbox.
  EXPECT_TRUE(deskOpenNotificationTarget(make("target_alert")));
  EXPECT_TRUE(deskOpenNotificationTarget(make("stock_detail", {{"symbol", "NABIL"}})));
  // The desktop treats a blank symbol as no target, although the phone's table row still pushes a
  // page for it.
  EXPECT_FALSE(deskOpenNotificationTarget(make("stock_detail", {{"symbol", " "}})));
  EXPECT_FALSE(deskOpenNotificationTarget(make("broadcast")));
  EXPECT_FALSE(deskOpenNotificationTarget(make("market_status")));
  EXPECT_FALSE(deskOpenNotificationTarget(make("news")));
  EXPECT_FALSE(deskOpenNotificationTarget(make("news_digest")));

  // With the opener, news and digests are the banner's own targets; without a navigator
  // nothing opens yet.
  std::vector<std::string> opened;
  // The opener captures a local vector by reference, so it must be cleared before this test
  // returns.
  setNotificationStoryOpener([&](const AppNotification& n) { opened.push_back(n.type); });
  EXPECT_TRUE(deskOpenNotificationTarget(make("news")));
  EXPECT_TRUE(deskOpenNotificationTarget(make("news_digest")));
  // Lending the opener covers just the two news types above; this one still goes to the inbox.
  EXPECT_FALSE(deskOpenNotificationTarget(make("nepse_affecting_news")));
  // True above means that the banner took the notification, not that a story was shown: the opener
  // has not been called.
  EXPECT_TRUE(opened.empty());
  setNotificationStoryOpener({});
}

TEST(NotificationRoutingTest, TheShellRefreshesAnInboxThatExistsAndNeverMakesOne) {
  // The hooks are shared by the process and replaced on the next line, so the old set is kept for
  // the end of the test.
  const DeskInboxHooks saved = deskInboxHooks();
  installNotificationInbox();
  test::ScriptedServer server;
  // An empty page without a next cursor is enough, since only the number of requests matters here.
  server.set("GET /api/notifications", {200, R"({"items": [], "nextCursor": null})"});
  ProviderContainer container({veltaroApiClientProvider.overrideWithValue(server.client())});
  deskInboxHooks().refreshList(container);
  // The condition is never true, so this simply runs the loop for the full time and gives an
  // unwanted request the chance to show up before the count is checked.
  test::pumpUntil([] { return false; }, 200);
  EXPECT_FALSE(container.exists(paginatedNotificationsProvider));
  EXPECT_EQ(server.count("GET", "/api/notifications"), 0u);

  // Listening is what creates the list, and its first load is request number one. The same refresh
  // that did nothing before must now cause the second.
  auto sub = container.listen(paginatedNotificationsProvider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return server.count("GET", "/api/notifications") == 1; }));
  deskInboxHooks().refreshList(container);
  EXPECT_TRUE(test::pumpUntil([&] { return server.count("GET", "/api/notifications") == 2; }));
  // A broadcast has no target of its own, so the hook reports it as not opened.
  EXPECT_FALSE(deskInboxHooks().openTarget(container, make("broadcast")));
  setDeskInboxHooks(saved);
}

}  // namespace
}  // namespace veltaro
