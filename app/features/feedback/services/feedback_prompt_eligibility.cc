/*
 * Decides from plain values whether the automatic prompt may appear, without reading a clock or
 * storage. decide runs its checks in a fixed order and returns the first reason that applies; the
 * clock helpers shift a time by the Nepal offset before taking its day or minute.
 */
#include "app/features/feedback/services/feedback_prompt_eligibility.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

namespace {

constexpr std::chrono::seconds kNepalOffset = MarketTime::kNepalOffset;
constexpr std::chrono::hours kDay(24);

FeedbackPromptDecision skip(const char* reason) {
  return {false, reason};
}

}  // namespace

int FeedbackPromptEligibility::nepalMinuteOfDay(TimePoint time) {
  using namespace std::chrono;
  // The offset is added before the day is cut off: 20:00 UTC becomes 01:45 the next day, so the
  // result is 105.
  const auto local = time + kNepalOffset;
  const auto sinceMidnight = local - floor<days>(local);
  return static_cast<int>(duration_cast<minutes>(sinceMidnight).count());
}

bool FeedbackPromptEligibility::isNepalTradingWeekday(TimePoint time) {
  using namespace std::chrono;
  const weekday day(floor<days>(time + kNepalOffset));
  return day != Friday && day != Saturday;
}

bool FeedbackPromptEligibility::isMarketLiveByClock(TimePoint time) {
  const int m = nepalMinuteOfDay(time);
  return isNepalTradingWeekday(time) && m >= 660 && m < 900;
}

FeedbackPromptDecision FeedbackPromptEligibility::decide(
    const FeedbackPromptConfig& config, int declineStreak, const FeedbackEngagement& engagement,
    bool isMarketLive, std::optional<TimePoint> lastPromptAt,
    std::optional<TimePoint> lastSubmittedAt, TimePoint now) {
  if (!config.enabled) return skip("disabled");
  // A maxDeclines below 1 turns this check off.
  if (config.maxDeclines >= 1 && declineStreak >= config.maxDeclines) {
    return skip("declined_too_often");
  }
  if (isMarketLive) return skip("market_live");
  const int m = nepalMinuteOfDay(now);
  // The end hour is exclusive, and a window cannot cross midnight: with start 20 and end 8, no
  // minute passes.
  if (m < config.windowStartHour * 60 || m >= config.windowEndHour * 60) {
    return skip("outside_hour_window");
  }
  // An unknown install time counts as too new.
  if (!engagement.installedAt || now - *engagement.installedAt < config.minInstallDays * kDay) {
    return skip("too_new");
  }
  if (engagement.distinctActiveDays < config.minActiveDays) return skip("too_few_active_days");
  if (engagement.sessionActions < config.minSessionActions) return skip("not_enough_activity");
  if (lastSubmittedAt && now - *lastSubmittedAt < config.afterSendDays * kDay) {
    return skip("sent_recently");
  }
  // Exactly promptGapDays * 24 hours after the last prompt is enough.
  if (!lastPromptAt || now - *lastPromptAt >= config.promptGapDays * kDay) {
    return {true, "eligible"};
  }
  return skip("asked_recently");
}

}  // namespace veltaro
