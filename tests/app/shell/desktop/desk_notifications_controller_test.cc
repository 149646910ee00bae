/*
 * Drives the notification poller on a fake clock, with fake timers and scripted replies, so hours
 * of polling run at once and in a fixed order. A test queues replies, attaches the controller and
 * calls runPending, which fires the waiting poll; the poll takes one reply and schedules the next.
 * Results are read from the unread count, the collected arrivals and the stored preferences. The
 * last tests cover the banner settings and the banner's text helpers without the poller.
 */
#include "app/shell/desktop/desk_notifications_controller.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/features/notifications/repositories/desk_prefs.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// Timers fire only when a test takes them from the list and calls them. Ids rise from 1 and are
// not reused, so cancelling an old id cannot hit a newer timer.
class FakeTimers : public TimerSource {
 public:
  struct Pending {
    TimerId id;
    std::chrono::milliseconds delay;
    std::function<void()> fn;
  };
  std::vector<Pending> pending;
  TimerId startTimer(std::chrono::milliseconds delay, std::function<void()> fn) override {
    pending.push_back({next_, delay, std::move(fn)});
    return next_++;
  }
  void cancelTimer(TimerId id) override {
    std::erase_if(pending, [id](const Pending& p) { return p.id == id; });
  }

 private:
  TimerId next_ = 1;
};

// A poller on a fake clock with a scripted inbox.
class PollerFixture : public ::testing::Test {
 protected:
  // The overrides capture the fixture and read the clock, user and replies at call time, so a test
  // can change them between polls.
  PollerFixture()
      : container({
            deskPollClockProvider.overrideWithValue(DeskPollClock{timers, [this] { return now; }}),
            deskPrefsProvider.overrideWithValue(prefs),
            deskNotificationsUserProvider.overrideWithValue(DeskUserIdFn([this] { return uid; })),
            deskNotificationsFetchProvider.overrideWithValue(DeskNotificationsFetch(
                [this](LifetimeToken, std::function<void(Outcome<NotificationPage>)> done) {
                  ++fetches;
                  // An empty queue stands for being offline: a test scripts a failure by queuing
                  // nothing.
                  if (replies.empty()) {
                    return done(Outcome<NotificationPage>::failure(
                        std::make_exception_ptr(std::runtime_error("offline"))));
                  }
                  // The page is copied out before pop_front, which destroys the element, and
                  // before done, which may run further code.
                  auto page = replies.front();
                  replies.pop_front();
                  done(Outcome<NotificationPage>::success(NotificationPage{page, std::nullopt}));
                })),
        }) {
    sub = container.listen(deskNotificationsProvider, [](int) {});
    arrivalsSub =
        controller().arrivals().listen([this](const auto& list) { arrivals.push_back(list); });
  }

  DeskNotificationsController& controller() {
    return container.notifier(deskNotificationsProvider);
  }
  int unread() { return container.read(deskNotificationsProvider); }

  // The age counts from the clock at the call. Items built before runPending are therefore older
  // by the poll's delay once it fires.
  AppNotification item(std::string id, std::chrono::seconds ago) {
    AppNotification n;
    n.id = std::move(id);
    n.title = "t";
    n.createdAt = DateTime::fromMicros(
        std::chrono::duration_cast<std::chrono::microseconds>((now - ago).time_since_epoch())
            .count(),
        true);
    return n;
  }
  // Runs the one pending poll (the fake clock moves by its delay) and returns that delay.
  long long runPending() {
    EXPECT_EQ(timers->pending.size(), 1u);
    // The timer is taken out before its callback runs, because the callback schedules the next
    // poll into the same list. The clock moves first, so the poll sees the time at which it was
    // due.
    auto p = timers->pending.front();
    timers->pending.erase(timers->pending.begin());
    now += p.delay;
    p.fn();
    return p.delay.count();
  }

  std::shared_ptr<FakeTimers> timers = std::make_shared<FakeTimers>();
  std::shared_ptr<MemoryDeskPrefs> prefs = std::make_shared<MemoryDeskPrefs>();
  Clock::time_point now = Clock::time_point(std::chrono::seconds(1'800'000'000));
  std::optional<std::string> uid = "u1";
  std::deque<std::vector<AppNotification>> replies;
  int fetches = 0;
  std::vector<std::vector<AppNotification>> arrivals;
  // Member order matters: the overrides copy timers and prefs, so these must be built before the
  // container, and the subscriptions come after it so that they are released first.
  ProviderContainer container;
  ProviderSubscription sub;
  Subscription arrivalsSub;
};

TEST_F(PollerFixture, FailuresBackOffToFifteenMinutesAndOneSuccessReturnsToAMinute) {
  controller().attach();
  EXPECT_EQ(runPending(), 0);  // first poll at once; fails (no reply scripted)
  std::vector<long long> waits;
  // Each value is the wait set by the failure before it: 2, 4 and 8 minutes, then 15 where
  // doubling would give 16, and 15 again.
  for (int i = 0; i < 5; ++i) waits.push_back(runPending());
  EXPECT_EQ(waits, (std::vector<long long>{120'000, 240'000, 480'000, 900'000, 900'000}));
  replies.push_back({});
  runPending();
  EXPECT_EQ(controller().failures(), 0);
  EXPECT_EQ(timers->pending.front().delay, 60s);
}

TEST_F(PollerFixture, FirstPollOfAnAccountRaisesNoBannerAndCountsTheLastDayAsUnread) {
  replies.push_back({item("a", 2h), item("b", 30h), item("c", 10min)});
  controller().attach();
  runPending();
  EXPECT_TRUE(arrivals.empty());
  EXPECT_EQ(unread(), 2);
  // The seen mark was set 24 hours back and stored.
  const auto stored = prefs->values["desk_notifications_seen_at_u1"].get<std::int64_t>();
  // The first poll has no delay, so the clock still shows the time the mark was computed from. Of
  // the ages 2 h, 30 h and 10 min, only 30 h lies behind it.
  EXPECT_EQ(stored,
            std::chrono::duration_cast<std::chrono::milliseconds>((now - 24h).time_since_epoch())
                .count());
  // The 10-minute-old item came last in the reply, so the list is sorted newest first.
  EXPECT_EQ(controller().items().front().id, "c");
}

TEST_F(PollerFixture, ArrivalsAreNewIdsNoOlderThanTheNewestSeen) {
  prefs->values["desk_notifications_seen_at_u1"] =
      std::chrono::duration_cast<std::chrono::milliseconds>((now - 1h).time_since_epoch()).count();
  // The inbox feature's hooks: a list refresh per poll with arrivals, and its own targets.
  int refreshes = 0;
  std::vector<std::string> opened;
  setDeskInboxHooks({.openTarget =
                         [&](ProviderContainer&, const AppNotification& n) {
                           // Returning true reports the target as handled, which is why the inbox
                           // focus stays empty below.
                           opened.push_back(n.id);
                           return true;
                         },
                     .refreshList = [&](ProviderContainer&) { ++refreshes; }});
  replies.push_back({item("a", 30min)});
  controller().attach();
  runPending();
  EXPECT_EQ(unread(), 1);
  EXPECT_EQ(refreshes, 0);  // the first page of an account raises nothing

  // 60 s later: two new ones, and a new id back-dated before the newest already received.
  replies.push_back({item("a", 31min), item("n1", 0s), item("n2", 5s), item("old", 2h + 60s),
                     item("mid", 45min)});
  // The newest item received so far is "a", 30 minutes old at the first poll. "n1" and "n2" are
  // newer and become arrivals; "mid" and "old" have new ids but are older than it.
  runPending();
  ASSERT_EQ(arrivals.size(), 1u);
  std::vector<std::string> ids;
  for (const auto& n : arrivals[0]) ids.push_back(n.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"n1", "n2"}));
  // "mid" raised no banner but is newer than the seen mark.
  EXPECT_EQ(unread(), 4);
  EXPECT_EQ(refreshes, 1);

  // A banner whose notification has its own target opens it, not the inbox.
  controller().open(arrivals[0].front());
  EXPECT_EQ(opened, std::vector<std::string>{"n1"});
  EXPECT_EQ(container.read(deskNotificationFocusProvider), std::nullopt);
  // The hooks are global and capture this test's locals by reference, so they must be cleared
  // before it ends.
  setDeskInboxHooks({});
}

TEST_F(PollerFixture, AnEmptyFirstPageMakesEveryLaterIdAnArrival) {
  replies.push_back({});
  controller().attach();
  runPending();
  replies.push_back({item("x", 3h)});
  // After an empty page there is no newest item to compare with, so even a three-hour-old one is
  // an arrival.
  runPending();
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].front().id, "x");
}

TEST_F(PollerFixture, TheNotificationsPageMarksEverythingSeen) {
  replies.push_back({item("a", 10min)});
  controller().attach();
  runPending();
  ASSERT_EQ(unread(), 1);
  // Entering the page clears the count at once, without waiting for a poll, and items fetched
  // while it is open do not raise it.
  controller().setOnNotificationsPage(true);
  EXPECT_EQ(unread(), 0);
  const AppNotification newest = item("b", 0s);
  replies.push_back({newest, item("a", 10min)});
  runPending();
  EXPECT_EQ(unread(), 0);
  // The seen mark moved to the newest item.
  EXPECT_EQ(prefs->values["desk_notifications_seen_at_u1"].get<std::int64_t>(),
            newest.createdAt.microsecondsSinceEpoch / 1000);
}

TEST_F(PollerFixture, ForegroundPollIsThrottledToOnePerFifteenSeconds) {
  replies.push_back({});
  controller().attach();
  runPending();
  now += 10s;
  // Ten seconds after the last poll the request is dropped; at twenty seconds it passes the
  // fifteen-second limit and fetches.
  controller().pollNow();
  EXPECT_EQ(fetches, 1);
  now += 10s;
  replies.push_back({});
  controller().pollNow();
  EXPECT_EQ(fetches, 2);
  EXPECT_EQ(timers->pending.size(), 1u);  // one pending poll, never two
}

TEST_F(PollerFixture, SignOutForgetsTheUserAndRetriesEveryMinute) {
  replies.push_back({item("a", 10min)});
  controller().attach();
  runPending();
  ASSERT_EQ(unread(), 1);
  uid.reset();
  EXPECT_EQ(runPending(), 60'000);
  EXPECT_EQ(unread(), 0);
  EXPECT_FALSE(controller().knowsUser());
  // No reply is queued, so a fetch would have failed; the zero shows that being signed out is not
  // counted as a failure.
  EXPECT_EQ(controller().failures(), 0);
}

TEST_F(PollerFixture, LookupByIdKeepsTheNewest120) {
  std::vector<AppNotification> page;
  for (int i = 0; i < 130; ++i)
    page.push_back(item("n" + std::to_string(i), std::chrono::seconds(i)));
  replies.push_back(page);
  controller().attach();
  runPending();
  EXPECT_EQ(controller().byIdSize(), 120u);
}

TEST_F(PollerFixture, DetachStopsPollingAndAReattachWaitsOutTheThrottle) {
  replies.push_back({});
  controller().attach();
  runPending();
  controller().detach();
  EXPECT_TRUE(timers->pending.empty());
  now += 5s;
  controller().attach();
  // Five of the fifteen seconds have passed since the last poll, so ten remain.
  EXPECT_EQ(timers->pending.front().delay, 10s);
}

TEST(DeskNotificationSettings, StoredValuesLoadAndAChangeMadeFirstWins) {
  auto prefs = std::make_shared<MemoryDeskPrefs>();
  prefs->values["desk_notifications_banners"] = false;
  ProviderContainer container({deskPrefsProvider.overrideWithValue(prefs)});
  EXPECT_EQ(container.read(deskNotificationSettingsProvider),
            (DeskNotificationSettings{false, true}));
  auto& n = container.notifier(deskNotificationSettingsProvider);
  n.setBanners(true);
  EXPECT_EQ(prefs->values["desk_notifications_banners"], true);
  // Starts unlike the expected result, so the test also fails if the callback does not run.
  DeskNotificationSettings seen{false, false};
  n.current([&](DeskNotificationSettings s) { seen = s; });
  EXPECT_EQ(seen, (DeskNotificationSettings{true, true}));
}

TEST(DeskBannerText, TimeLabelAndPlainText) {
  // One fixed time is passed to each call, so the ages are exact. Under a minute, or in the
  // future, reads "now"; 61 seconds rounds down to one minute.
  const auto now = Clock::now();
  EXPECT_EQ(deskBannerTime(now - 59s, now), "now");
  EXPECT_EQ(deskBannerTime(now + 30s, now), "now");
  EXPECT_EQ(deskBannerTime(now - 61s, now), "1m ago");
  EXPECT_EQ(deskBannerTime(now - 59min, now), "59m ago");
  EXPECT_EQ(deskBannerTime(now - 400 * 24h, now).find("ago"), std::string::npos);
  EXPECT_EQ(deskBannerPlain("  NABIL \n crossed\t\t its  target "), "NABIL crossed its target");
}

}  // namespace
}  // namespace veltaro
