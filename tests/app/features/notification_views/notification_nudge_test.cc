/*
 * Checks when the sheet asking for notification permission may open, what each answer to it leaves
 * in storage, which texts it shows, and how notifications are grouped by day. The service is a
 * single shared instance, so the fixture lends it a box in a temporary directory and takes it back
 * after each test. Times are passed in as plain numbers, which lets the tests hit the limits
 * exactly without waiting. The rules for paths and texts and the grouping by day need no box and
 * run outside the fixture.
 */
#include "app/features/notification_views/permission_nudge/notification_nudge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/core/platform/box_store.h"
#include "app/features/notifications/utils/notification_days.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Reports whatever state the test sets and starts as denied, the state in which the sheet has a
// reason to open. Requests and the way to system settings do not succeed.
class FakePermissions : public PushPermissions {
 public:
  NotificationPermissionState state = NotificationPermissionState::denied;
  NotificationPermissionState check() override { return state; }
  bool request() override { return false; }
  bool openSystemSettings() override { return false; }
};

class NotificationNudgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<Outcome<std::shared_ptr<Box>>> opened;
    store_.openBox("cache_metadata", [&](auto r) { opened.emplace(std::move(r)); });
    ASSERT_TRUE(test::pumpUntil([&] { return opened.has_value(); }));
    box_ = opened->value();
    // Must be set before a test touches the service, so that its marks go to this test's box.
    service().setBoxForTesting([this] { return box_; });
  }
  // The function lent in SetUp captures the fixture, while the service outlives it, so it has to
  // be withdrawn here.
  void TearDown() override { service().setBoxForTesting({}); }
  static NotificationNudgeService& service() { return NotificationNudgeService::instance(); }
  // Gives 0 for a missing key and for a value that is not a number, so a check against 0 would not
  // prove that the key exists.
  std::int64_t intAt(const std::string& key) {
    auto v = box_->get(key);
    return v && v->is_number() ? v->get<std::int64_t>() : 0;
  }

  // Declared before store_, which is built from its path; members are destroyed in reverse, so the
  // directory also outlasts the store.
  test::TempDir dir_;
  BoxStore store_{dir_.path()};
  std::shared_ptr<Box> box_;
  FakePermissions permissions_;
};

// Time is the test's own: milliseconds it passes in.
TEST_F(NotificationNudgeTest, TheSheetMayOpenOncePerSurfaceEveryThirtySeconds) {
  const std::int64_t t0 = 1'700'000'000'000;
  struct Step {
    std::int64_t at;
    const char* surface;
    bool shows;
  };
  EXPECT_TRUE(service().shouldShow(t0, "/stock-alerts", permissions_));
  service().markShown(t0, "/stock-alerts");
  // No step marks a sheet as shown, so each is measured from the one mark at t0. 29'999 ms later
  // is still too early and 30'000 is enough: the limit itself counts as passed.
  const Step steps[] = {
      {t0 + 1'000, "/stock-alerts", false},  // within 30 s of its last sheet
      {t0 + 29'999, "/stock-alerts", false},
      {t0 + 1'000, "/target-alerts", true},  // another surface
      {t0 + 30'000, "/stock-alerts", true},
      {t0, "/ai-watchlist", false},  // not a required-feature path
      {t0, "", false},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(service().shouldShow(s.at, s.surface, permissions_), s.shows)
        << s.surface << " +" << s.at - t0;
  }
  // Allowed permission never shows, whatever the surface.
  permissions_.state = NotificationPermissionState::provisional;
  EXPECT_FALSE(service().shouldShow(t0 + 60'000, "/stock-alerts", permissions_));
}

TEST_F(NotificationNudgeTest, MarksCountAnswersAndOldStateIsMigrated) {
  box_->put("notif_nudge_policy_version", 1);
  box_->put("notif_nudge_multiplier_step", 3);
  box_->put("notif_nudge_passive_shown_day", "2024-01-01");
  // Called for its side effect, not its answer: the first question brings version 1 state up to
  // version 2 and drops the keys that are no longer used.
  service().shouldShow(5, "/watchlist", permissions_);
  EXPECT_EQ(intAt("notif_nudge_policy_version"), 2);
  EXPECT_FALSE(box_->containsKey("notif_nudge_multiplier_step"));
  EXPECT_FALSE(box_->containsKey("notif_nudge_passive_shown_day"));

  service().markShown(10, "/stock-alerts");
  service().markDeniedOrDismissed(20, "/stock-alerts");
  // Showing and then refusing count as one turn of the texts, not two, and the surface's time
  // moves from 10 to that of the refusal.
  EXPECT_EQ(service().copyRotation(), 1);
  EXPECT_EQ(service().denyCount(), 1);
  EXPECT_EQ(intAt("notif_nudge_surface_last_ms_stock_alerts"), 20);
  // Putting the question off renews the time of the last sheet but is not a refusal, so the count
  // stays at 1.
  service().markDeferredNoEscalation(30, "/stock-alerts");
  EXPECT_EQ(service().denyCount(), 1);
  EXPECT_EQ(intAt("notif_nudge_last_shown_ms"), 30);
  // An empty surface stamps no surface time.
  service().markShown(40, "");
  EXPECT_FALSE(box_->containsKey("notif_nudge_surface_last_ms_unknown"));

  // "Don't ask me again" is offered from the fifth refusal on.
  for (int i = 0; i < 3; ++i) service().markDeniedOrDismissed(50, "/alerts");
  EXPECT_FALSE(service().shouldOfferNeverAgain());
  service().markDeniedOrDismissed(60, "/alerts");
  EXPECT_TRUE(service().shouldOfferNeverAgain());
  service().markNeverAgain();
  EXPECT_EQ(box_->get("notif_nudge_never_again"), true);
  EXPECT_EQ(box_->get("notif_nudge_user_opted_out"), true);
}

TEST(NotificationNudgeRules, SurfaceKeysPathsAndTexts) {
  EXPECT_EQ(NotificationNudgeService::surfaceKey("/stock-alerts"), "stock_alerts");
  // Letters are lowered, a run of dashes becomes one underscore and the slashes at the ends go. A
  // path of slashes alone leaves nothing and falls back to "unknown", as below.
  EXPECT_EQ(NotificationNudgeService::surfaceKey("/Target--Alerts/"), "target_alerts");
  EXPECT_EQ(NotificationNudgeService::surfaceKey(""), "unknown");
  EXPECT_EQ(NotificationNudgeService::surfaceKey("///"), "unknown");
  EXPECT_TRUE(isRequiredFeaturePath("/alerts"));
  EXPECT_FALSE(isHighIntentActionPath("/alerts"));
  EXPECT_TRUE(isHighIntentActionPath("/promoter-unlock"));
  EXPECT_TRUE(isMultiplierRoutePath("/live-nepse-sector"));
  EXPECT_FALSE(isMultiplierRoutePath(""));

  using C = NotificationNudgeContext;
  struct Case {
    C context;
    bool open;
    int rotation;
    const char* title;
    const char* cta;
  };
  // Generic texts depend on the market being open and on the rotation; the closed market has one
  // for rotation 3 as well. A named feature keeps its title whatever the rotation.
  const Case cases[] = {
      {C::generic, true, 0, "NEPSE is live right now", "Enable Notifications"},
      {C::generic, true, 1, "Stay one step ahead", "Enable Notifications"},
      {C::generic, true, 2, "Don't watch the screen all day", "Enable Notifications"},
      {C::generic, false, 0, "Be ready before the bell", "Enable Notifications"},
      {C::generic, false, 2, "Never miss an IPO again", "Enable Notifications"},
      {C::generic, false, 3, "Your edge, delivered", "Enable Notifications"},
      {C::stockAlerts, true, 1, "Enable Stock Alerts", "Enable Stock Alerts"},
      {C::targetAlerts, false, 0, "Enable Target Alerts", "Enable Target Alerts"},
      {C::watchlistAlerts, false, 5, "Enable Watchlist Alerts", "Enable Watchlist Alerts"},
      {C::ipoAlerts, true, 2, "Enable IPO Alerts", "Enable IPO Alerts"},
  };
  for (const Case& c : cases) {
    const NudgeCopy copy = NotificationNudgeCopy::pick(c.context, c.open, c.rotation);
    EXPECT_EQ(copy.title, c.title) << c.rotation;
    EXPECT_EQ(copy.ctaLabel, c.cta);
    EXPECT_EQ(copy.bullets.size(), 3u);
  }
}

// Takes microseconds, unlike the millisecond times of the nudge tests above.
AppNotification at(const char* id, std::int64_t micros) {
  AppNotification n;
  n.id = id;
  n.createdAt = DateTime::fromMicros(micros, true);
  return n;
}

TEST(NotificationDays, GroupsByLocalDayInFirstSeenOrder) {
  const char* old = std::getenv("TZ");
  // Copied before setenv, which may invalidate the text that getenv returned; old then only tells
  // whether TZ was set.
  const std::string saved = old ? old : "";
  setenv("TZ", "Asia/Kathmandu", 1);
  tzset();
  // 2025-03-05 10:00 local (04:15 UTC).
  const std::int64_t now = 1741148100LL * 1000000;
  const std::int64_t hour = 3600LL * 1000000;
  // Ten hours before 10:00 is midnight, still today, so the extra minute puts "b" at 23:59 on the
  // day before. "d" comes last but joins the group that "a" opened.
  const auto groups = groupNotificationsByDay(
      {at("a", now - hour), at("b", now - 10 * hour - 60 * 1000000),  // yesterday 23:59
       at("c", now - 2 * 24 * hour), at("d", now - 2 * hour)},
      now);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].first, "Today");
  ASSERT_EQ(groups[0].second.size(), 2u);
  EXPECT_EQ(groups[0].second[1].id, "d");
  EXPECT_EQ(groups[1].first, "Yesterday");
  EXPECT_EQ(groups[2].first, "Mar 03, 2025");
  EXPECT_EQ(notificationTimeText(DateTime::fromMicros(now, true)), "10:00 AM");
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    // An empty TZ is not the same as none, so a variable that was absent is removed.
    unsetenv("TZ");
  }
  // The C library keeps the zone it has read, so it must be told again for the tests that follow.
  tzset();
}

}  // namespace
}  // namespace veltaro
