/*
 * Checks the rules that decide whether a user is asked for feedback, and the records kept when a
 * prompt opens and closes. The table tests call the decision function with every input given, so
 * no box or clock is involved. The fixture tests run the gate and the engagement tracker together:
 * both read one metadata box and one movable clock, and the tracker's app starts and taps must
 * come before the gate is asked to evaluate. A fake opener stands in for the sheet and holds its
 * answer until the test releases it.
 */
#include <gtest/gtest.h>

#include "app/core/platform/box_store.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/feedback/services/feedback_engagement_tracker.h"
#include "app/features/feedback/services/feedback_prompt_gate.h"
#include "tests/app/features/feedback/box_fixture.h"

namespace veltaro {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using TimePoint = std::chrono::system_clock::time_point;

// UTC time of a Nepal wall-clock time (UTC + 5:45) on a day of March 2026.
TimePoint nepal(int day, int hour, int minute) {
  using namespace std::chrono;
  // sys_days counts in UTC, so the date is midnight UTC and the offset of 20700 s (5 h 45 min) is
  // taken off afterwards. Friday 6 March 10:00 in Nepal becomes 04:15 UTC the same day.
  const sys_days date = year(2026) / March / day;
  return TimePoint(date) + hours(hour) + minutes(minute) - seconds(20700);
}
// Days of March 2026, passed as the first argument of nepal(). The 1st is a Sunday, so the 6th is
// a Friday and the 8th a Sunday.
constexpr int kFriday = 6;
constexpr int kSunday = 8;

// One row of the decision table. The defaults describe a user who passes every rule, so a row
// names just the fields it changes. Designated initialisers must follow declaration order, which
// is why reason stands last here and in the rows.
struct DecideCase {
  const char* name;
  FeedbackPromptConfig config;
  int declineStreak = 0;
  bool marketLive = false;
  TimePoint now = nepal(kFriday, 10, 0);
  // Ages are relative to now, so a row that moves the clock keeps the same install age. Exactly
  // five days is already old enough.
  std::optional<std::chrono::hours> installedAgo = hours(5 * 24);
  std::int64_t activeDays = 3;
  std::int64_t sessionActions = 2;
  // Left empty, this means the user has not been asked before; the same goes for lastSentAgo.
  std::optional<std::chrono::minutes> lastPromptAgo;
  std::optional<std::chrono::minutes> lastSentAgo;
  const char* reason;
};

TEST(FeedbackPromptEligibilityTest, DecisionOrder) {
  FeedbackPromptConfig off;
  off.enabled = false;
  FeedbackPromptConfig noDeclineRule;
  noDeclineRule.maxDeclines = 0;
  // With start and end both 12, no hour satisfies start <= hour < end, so even 12:00 sharp falls
  // outside.
  FeedbackPromptConfig noWindow;
  noWindow.windowStartHour = 12;
  noWindow.windowEndHour = 12;
  // Rows that break several rules at once pin the order: disabled is reported ahead of declines
  // and a live market, and declines ahead of a live market. The other rows mostly sit on the edge
  // of one rule, such as 20:59 against 21:00 or 89 days against 90.
  const DecideCase cases[] = {
      {.name = "eligible user on a Friday morning", .reason = "eligible"},
      {.name = "disabled wins over everything",
       .config = off,
       .declineStreak = 5,
       .marketLive = true,
       .reason = "disabled"},
      {.name = "two declines",
       .declineStreak = 2,
       .marketLive = true,
       .reason = "declined_too_often"},
      {.name = "max declines 0 turns the rule off",
       .config = noDeclineRule,
       .declineStreak = 9,
       .reason = "eligible"},
      {.name = "market live flag", .marketLive = true, .reason = "market_live"},
      {.name = "20:59 is inside", .now = nepal(kFriday, 20, 59), .reason = "eligible"},
      {.name = "21:00 is outside", .now = nepal(kFriday, 21, 0), .reason = "outside_hour_window"},
      {.name = "08:59 is outside", .now = nepal(kFriday, 8, 59), .reason = "outside_hour_window"},
      {.name = "09:00 is inside", .now = nepal(kFriday, 9, 0), .reason = "eligible"},
      {.name = "start equal to end leaves no window",
       .config = noWindow,
       .now = nepal(kFriday, 12, 0),
       .reason = "outside_hour_window"},
      {.name = "no install time", .installedAgo = std::nullopt, .reason = "too_new"},
      {.name = "one minute short of five days",
       .installedAgo = hours(5 * 24) - hours(1),
       .reason = "too_new"},
      {.name = "two active days", .activeDays = 2, .reason = "too_few_active_days"},
      {.name = "one page pushed", .sessionActions = 1, .reason = "not_enough_activity"},
      {.name = "sent 89 days ago", .lastSentAgo = hours(89 * 24), .reason = "sent_recently"},
      {.name = "sent 90 days ago", .lastSentAgo = hours(90 * 24), .reason = "eligible"},
      {.name = "asked 30 days less a minute ago",
       .lastPromptAgo = hours(30 * 24) - minutes(1),
       .reason = "asked_recently"},
      {.name = "asked exactly 30 days ago", .lastPromptAgo = hours(30 * 24), .reason = "eligible"},
  };
  for (const DecideCase& c : cases) {
    FeedbackEngagement e;
    // A row without an install age leaves installedAt at its default, which must be reported as
    // too_new and not as a very old install.
    if (c.installedAgo) e.installedAt = c.now - *c.installedAgo;
    e.distinctActiveDays = c.activeDays;
    e.sessionActions = c.sessionActions;
    std::optional<TimePoint> lastPrompt, lastSent;
    if (c.lastPromptAgo) lastPrompt = c.now - *c.lastPromptAgo;
    if (c.lastSentAgo) lastSent = c.now - *c.lastSentAgo;
    const auto decision = FeedbackPromptEligibility::decide(
        c.config, c.declineStreak, e, c.marketLive, lastPrompt, lastSent, c.now);
    EXPECT_EQ(decision.reason, c.reason) << c.name;
    // show must agree with the reason in both directions. The conversion to std::string makes this
    // compare text; two const char pointers would compare addresses.
    EXPECT_EQ(decision.show, std::string(c.reason) == "eligible") << c.name;
  }
}

// The trading session is half open: 11:00 counts as live and 15:00 no longer does. Friday at noon
// is not live, although the same hour on Sunday is.
TEST(FeedbackPromptEligibilityTest, MarketClockInNepalTime) {
  EXPECT_TRUE(FeedbackPromptEligibility::isMarketLiveByClock(nepal(kSunday, 12, 0)));
  EXPECT_TRUE(FeedbackPromptEligibility::isMarketLiveByClock(nepal(kSunday, 11, 0)));
  EXPECT_FALSE(FeedbackPromptEligibility::isMarketLiveByClock(nepal(kSunday, 15, 0)));
  EXPECT_FALSE(FeedbackPromptEligibility::isMarketLiveByClock(nepal(kSunday, 10, 59)));
  EXPECT_FALSE(FeedbackPromptEligibility::isMarketLiveByClock(nepal(kFriday, 12, 0)));
  // 00:10 Nepal time on Sunday is still Saturday in UTC.
  EXPECT_TRUE(FeedbackPromptEligibility::isNepalTradingWeekday(nepal(kSunday, 0, 10)));
  // Saturday 23:59 in Nepal is 18:14 UTC, while 00:10 on Sunday is 18:25 UTC, so both fall on the
  // same UTC day and just the Nepal date tells them apart.
  EXPECT_FALSE(FeedbackPromptEligibility::isNepalTradingWeekday(nepal(kSunday - 1, 23, 59)));
}

// Gives the gate and the tracker a fresh state, a shared box and a shared clock. Their state is
// static or in a singleton, so without the resets one test would leak into the next.
class GateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FeedbackPromptGate::resetForTesting();
    FeedbackEngagementTracker::instance().resetForTesting();
    // The box is looked up through the fixture at each call, so the gate and the tracker see what
    // the test writes into metadata.box.
    FeedbackPromptGate::setBoxForTesting([this] { return metadata.box; });
    FeedbackEngagementTracker::instance().setBoxForTesting([this] { return metadata.box; });
    // Captures the fixture, not a time: assigning to now moves the clock of both services at once.
    // The value is in milliseconds since the epoch, the unit the stored prompt time is compared
    // in.
    auto clock = [this] {
      return std::chrono::duration_cast<milliseconds>(now.time_since_epoch()).count();
    };
    FeedbackPromptGate::setClockForTesting(clock);
    FeedbackEngagementTracker::instance().setClockForTesting(clock);
  }
  // The hooks set in SetUp hold a pointer to this fixture, and the gate and tracker outlive it, so
  // they have to be dropped before the fixture is destroyed.
  void TearDown() override {
    FeedbackPromptGate::resetForTesting();
    FeedbackEngagementTracker::instance().resetForTesting();
  }
  // A user who qualifies: installed 5 days ago, 3 active days, 2 pages pushed this session.
  void makeEngaged() {
    // Rewinds the clock for the earlier starts and then restores it. With now at 6 March the
    // starts fall on the 1st, 2nd and 6th, which gives three distinct days and an install age of
    // exactly five. The two taps follow the last start so that they count for the current session.
    const TimePoint today = now;
    now = today - hours(5 * 24);
    FeedbackEngagementTracker::instance().onAppStart();
    now = today - hours(4 * 24);
    FeedbackEngagementTracker::instance().onAppStart();
    now = today;
    FeedbackEngagementTracker::instance().onAppStart();
    FeedbackEngagementTracker::instance().onMeaningfulTap();
    FeedbackEngagementTracker::instance().onMeaningfulTap();
  }
  std::int64_t stored(const char* key) { return readBoxInt(*metadata.box, key); }

  // An opener that keeps the sheet open until the test answers.
  FeedbackPromptSheetOpener opener() {
    return [this](const FeedbackPromptRequest& request, FeedbackPromptGate::Answer answer) {
      ++opened;
      lastRequest = request;
      // Storing the answer without calling it is what keeps the sheet open from the gate's point
      // of view.
      pending = std::move(answer);
    };
  }
  void closeSheet(std::optional<FeedbackPromptResult> result) {
    // The answer is moved out and pending cleared before the call, because a moved-from callable
    // need not be empty and the answer may itself lead to another open that stores a new one.
    auto answer = std::move(pending);
    pending = {};
    answer(Outcome<std::optional<FeedbackPromptResult>>::success(result));
  }

  test::MetadataBox metadata;
  TimePoint now = nepal(kFriday, 10, 0);
  int opened = 0;
  FeedbackPromptRequest lastRequest;
  FeedbackPromptGate::Answer pending;
};

TEST_F(GateTest, AutomaticPromptClosedWithoutSendingCountsADecline) {
  makeEngaged();
  // The outer optional tells whether the callback ran, the inner one whether the sheet gave a
  // result.
  std::optional<std::optional<FeedbackPromptResult>> answered;
  FeedbackPromptGate::maybeShow(opener(), false, [&](auto r) { answered = r.value(); });
  ASSERT_EQ(opened, 1);
  EXPECT_TRUE(FeedbackPromptGate::isShowing);
  // The count and the time are written when the sheet opens, before any answer, so a prompt that
  // is never answered still counts as asked.
  EXPECT_EQ(stored("feedback_prompt_count"), 1);
  EXPECT_EQ(stored("feedback_prompt_last_prompt_at"),
            std::chrono::duration_cast<milliseconds>(now.time_since_epoch()).count());

  closeSheet(FeedbackPromptResult::skipped);
  ASSERT_TRUE(answered.has_value());
  EXPECT_EQ(*answered, FeedbackPromptResult::skipped);
  EXPECT_FALSE(FeedbackPromptGate::isShowing);
  EXPECT_EQ(stored("feedback_prompt_decline_streak"), 1);

  // The next prompt is a month away.
  EXPECT_EQ(FeedbackPromptGate::evaluate(false).reason, "asked_recently");
  // Thirty days after Friday 6 March is Sunday 5 April, still at 10:00: inside the hour window and
  // before the 11:00 market opening. The single decline stays below the two that stop prompts.
  now += hours(30 * 24);
  FeedbackEngagementTracker::instance().onAppStart();
  FeedbackEngagementTracker::instance().onMeaningfulTap();
  FeedbackEngagementTracker::instance().onMeaningfulTap();
  EXPECT_EQ(FeedbackPromptGate::evaluate(false).reason, "eligible");
}

TEST_F(GateTest, ASecondShowWhileOneIsOpenRecordsNothing) {
  bool firstAnswered = false;
  FeedbackPromptGate::showNow(opener(), "shake",
                              {.screen = "/stock/NABIL", .source = FeedbackSource::shake},
                              [&](auto) { firstAnswered = true; });
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(lastRequest.source, FeedbackSource::shake);
  EXPECT_EQ(lastRequest.screen, "/stock/NABIL");

  std::optional<std::optional<FeedbackPromptResult>> second;
  // The refused call answers before showNow returns, with success and an empty result, so the
  // caller is not left waiting.
  FeedbackPromptGate::showNow(opener(), "shake", {}, [&](auto r) { second = r.value(); });
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(second->has_value());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(stored("feedback_prompt_count"), 1);

  // A submission made in the sheet: no decline, and a send resets the streak.
  metadata.box->put("feedback_prompt_decline_streak", 1);
  // The streak was set to 1 above, so the 0 read at the end can only come from a reset. The
  // submission is recorded while the sheet is still open, and closing with no result afterwards
  // must not add a decline.
  FeedbackPromptGate::lastSubmission = FeedbackSubmission{true, false, 4};
  FeedbackPromptGate::recordSubmitted();
  closeSheet(std::nullopt);
  EXPECT_TRUE(firstAnswered);
  EXPECT_EQ(stored("feedback_prompt_decline_streak"), 0);
}

TEST_F(GateTest, SheetFailureClearsTheShowingFlag) {
  std::exception_ptr error;
  // This opener fails from inside the call, so the error has to reach the callback and the flag
  // has to be cleared by the time showNow returns. A flag left set would turn away later prompts
  // as if a sheet were open.
  FeedbackPromptGate::showNow(
      [](const FeedbackPromptRequest&, FeedbackPromptGate::Answer answer) {
        answer(Outcome<std::optional<FeedbackPromptResult>>::failure(
            std::make_exception_ptr(std::runtime_error("no window"))));
      },
      "shake", {}, [&](auto r) { error = r.error(); });
  EXPECT_TRUE(error);
  EXPECT_FALSE(FeedbackPromptGate::isShowing);
}

TEST_F(GateTest, StoredTimesAndMissingBox) {
  makeEngaged();
  const TimePoint tenDaysAgo = now - hours(10 * 24);
  // The time is stored as ISO text here, not as a number of milliseconds. Ten days lies inside the
  // 30-day pause, and makeEngaged opens no prompt, so this key alone causes the refusal.
  metadata.box->put("feedback_prompt_last_interaction_at",
                    DateTime::fromMicros(std::chrono::duration_cast<std::chrono::microseconds>(
                                             tenDaysAgo.time_since_epoch())
                                             .count(),
                                         true)
                        .toIso8601());
  EXPECT_EQ(FeedbackPromptGate::evaluate(false).reason, "asked_recently");
  // Text that cannot be parsed is treated as no time at all, so a damaged entry does not block
  // prompts.
  metadata.box->put("feedback_prompt_last_interaction_at", "not a date");
  EXPECT_EQ(FeedbackPromptGate::evaluate(false).reason, "eligible");

  // Without the box automatic prompts count as too new; a shake prompt still shows.
  FeedbackPromptGate::setBoxForTesting([]() -> std::shared_ptr<Box> { return nullptr; });
  FeedbackEngagementTracker::instance().resetForTesting();
  FeedbackEngagementTracker::instance().setBoxForTesting(
      []() -> std::shared_ptr<Box> { return nullptr; });
  EXPECT_EQ(FeedbackPromptGate::evaluate(false).reason, "too_new");
  FeedbackPromptGate::showNow(opener(), "shake", {}, [](auto) {});
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace veltaro
