/*
 * Checks how usage is counted into sessions, foreground time, taps and active days, and how those
 * totals become a score and a summary map. The first tests fill the totals by hand; the fixture's
 * tests send app events to the one shared tracker, with a clock they move themselves. Results are
 * read both from the stored box values and from a snapshot, because the snapshot also includes
 * foreground time that is not yet stored.
 */
#include <gtest/gtest.h>

#include "app/core/platform/box_store.h"
#include "app/features/feedback/services/feedback_engagement_tracker.h"
#include "tests/app/features/feedback/box_fixture.h"

namespace veltaro {
namespace {

using std::chrono::milliseconds;

TEST(FeedbackEngagementTest, ScoreExamples) {
  struct Case {
    std::int64_t days, sessions, foregroundMs, taps;
    int score;
  };
  // Eight active days earn the full 45 points, a 240000 ms average session the full 35 and 12 taps
  // per session the full 20. Below that a part grows in proportion, so 60000 ms gives 35 / 4 =
  // 8.75. The sum is rounded once, at the end.
  const Case cases[] = {
      {8, 10, 10 * 240000, 120, 100},  // everything in full
      {20, 1, 900000, 40, 100},        // beyond full is held at full
      {4, 10, 10 * 120000, 60, 50},    // halves: 22.5 + 17.5 + 10
      {1, 1, 60000, 0, 14},            // 5.625 + 8.75 + 0 = 14.375
      {0, 0, 0, 0, 0},                 // no sessions: no average, no taps per session
  };
  for (const Case& c : cases) {
    FeedbackEngagement e;
    e.distinctActiveDays = c.days;
    e.totalSessions = c.sessions;
    e.totalForegroundMs = c.foregroundMs;
    e.totalTaps = c.taps;
    EXPECT_EQ(e.engagementScore(), c.score) << c.days << " days, " << c.sessions << " sessions";
  }
}

TEST(FeedbackEngagementTest, SummaryMapRoundsAndLeavesOutSessionActions) {
  FeedbackEngagement e;
  const auto now = std::chrono::system_clock::time_point(milliseconds(1'800'000'000'000));
  e.installedAt = now - std::chrono::hours(24 * 3 + 23);  // 3 whole days
  e.distinctActiveDays = 2;
  e.totalSessions = 3;
  e.totalForegroundMs = 10'001;  // average 3333.67 ms -> 3334 ms -> 3 s
  e.totalTaps = 5;
  e.sessionActions = 9;
  const auto map = e.toSummaryMap(now);
  EXPECT_EQ(map.size(), 7u);
  EXPECT_EQ(map["daysSinceInstall"], 3);
  EXPECT_EQ(map["totalForegroundSec"], 10);
  EXPECT_EQ(map["avgSessionSec"], 3);
  EXPECT_EQ(e.averageSession(), milliseconds(3334));
  EXPECT_FALSE(map.contains("sessionActions"));
}

class TrackerTest : public ::testing::Test {
 protected:
  // The tracker outlives a single test, so its state is reset before and after. The clock lambda
  // reads the fixture's field on every call, which lets a test pass time by adding to it.
  void SetUp() override {
    tracker().resetForTesting();
    tracker().setBoxForTesting([this] { return metadata.box; });
    tracker().setClockForTesting([this] { return now; });
  }
  void TearDown() override { tracker().resetForTesting(); }
  static FeedbackEngagementTracker& tracker() { return FeedbackEngagementTracker::instance(); }
  // Needs a box that opened, since the pointer is dereferenced without a check.
  std::int64_t stored(const char* key) { return readBoxInt(*metadata.box, key); }
  FeedbackEngagement snap() {
    return tracker().snapshot(std::chrono::system_clock::time_point(milliseconds(now)));
  }

  test::MetadataBox metadata;
  // 2026-03-01 10:00:00 UTC
  std::int64_t now = 1772359200000;
};

TEST_F(TrackerTest, ShortAbsenceContinuesTheSessionLongOneStartsANewOne) {
  tracker().onAppStart();
  tracker().onMeaningfulTap();
  now += 60000;
  tracker().onBackground();  // one minute in the foreground
  // One millisecond short of the 300000 ms limit, so the session count stays at 1 and the tap made
  // earlier still belongs to it.
  now += 299999;             // 4:59.999 away
  tracker().onForeground();
  EXPECT_EQ(stored("feedback_engagement_total_sessions"), 1);
  EXPECT_EQ(snap().sessionActions, 1);

  now += 30000;
  tracker().onBackground();  // the session now holds 90 s
  EXPECT_EQ(stored("feedback_engagement_total_fg_ms"), 90000);
  now += 300000;  // exactly five minutes away
  tracker().onForeground();
  EXPECT_EQ(stored("feedback_engagement_total_sessions"), 2);
  // The finished session's 60000 + 30000 ms are kept as the last session's time when the new one
  // begins.
  EXPECT_EQ(stored("feedback_engagement_last_session_fg_ms"), 90000);
  EXPECT_EQ(snap().sessionActions, 0);
  EXPECT_EQ(stored("feedback_engagement_total_fg_ms"), 90000);  // nothing added for the absence
}

TEST_F(TrackerTest, SnapshotCountsPendingForegroundTimeOnlyInTheForeground) {
  tracker().onAppStart();
  now += 5000;
  EXPECT_EQ(snap().totalForegroundMs, 5000);
  tracker().onBackground();
  now += 7000;
  EXPECT_EQ(snap().totalForegroundMs, 5000);
  tracker().onBackground();  // a second report adds nothing
  EXPECT_EQ(snap().totalForegroundMs, 5000);
}

TEST_F(TrackerTest, ActiveDaysFollowTheUtcDateAtAppStartOnly) {
  tracker().onAppStart();
  now += 3600000;  // same UTC day
  // A start opens a new session however short the gap, while the day is counted once per UTC date.
  tracker().onAppStart();
  EXPECT_EQ(stored("feedback_engagement_active_days"), 1);
  EXPECT_EQ(stored("feedback_engagement_total_sessions"), 2);

  // 23:59 UTC, then back from a long absence after midnight: a new session, no new day.
  now = 1772409540000;
  tracker().onBackground();
  // Ten minutes away leads to 00:09 on 2 March, past both midnight and the five-minute limit.
  now += 600000;
  tracker().onForeground();
  EXPECT_EQ(stored("feedback_engagement_active_days"), 1);
  EXPECT_EQ(stored("feedback_engagement_total_sessions"), 3);
  tracker().onAppStart();  // a start after midnight UTC counts the day
  EXPECT_EQ(stored("feedback_engagement_active_days"), 2);
  // The install time stays that of the first start; later starts leave it alone.
  EXPECT_EQ(snap().installedAt, std::chrono::system_clock::time_point(milliseconds(1772359200000)));
}

TEST_F(TrackerTest, WithoutTheBoxEveryReportDoesNothing) {
  tracker().setBoxForTesting([]() -> std::shared_ptr<Box> { return nullptr; });
  tracker().onAppStart();
  tracker().onMeaningfulTap();
  EXPECT_EQ(snap(), FeedbackEngagement{});
}

TEST_F(TrackerTest, PushedPagesCountButNotTheFirstPageOrDialogs) {
  tracker().onAppStart();
  FeedbackMomentObserver::countPush(true, true);
  FeedbackMomentObserver::countPush(true, false);  // the first page
  FeedbackMomentObserver::countPush(false, true);  // a dialog or a sheet
  EXPECT_EQ(snap().sessionActions, 1);
  // The one counted push raises the session's count and the stored total together.
  EXPECT_EQ(stored("feedback_engagement_total_taps"), 1);
}

}  // namespace
}  // namespace veltaro
