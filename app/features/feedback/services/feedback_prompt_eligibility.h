#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "app/core/services/remote_config_service.h"
#include "app/features/feedback/models/feedback_engagement.h"

namespace veltaro {

// Whether to ask for feedback, and why (or why not): "eligible", or one of the skip reasons
// "disabled", "declined_too_often", "market_live", "outside_hour_window", "too_new",
// "too_few_active_days", "not_enough_activity", "sent_recently", "asked_recently".
struct FeedbackPromptDecision {
  bool show = false;
  std::string reason;

  bool operator==(const FeedbackPromptDecision&) const = default;
};

// The rules of the automatic feedback prompt, as pure functions. Nepal time is UTC + 5:45.
class FeedbackPromptEligibility {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static FeedbackPromptDecision decide(const FeedbackPromptConfig& config, int declineStreak,
                                       const FeedbackEngagement& engagement, bool isMarketLive,
                                       std::optional<TimePoint> lastPromptAt,
                                       std::optional<TimePoint> lastSubmittedAt, TimePoint now);
  // Sunday to Thursday, Nepal time.
  static bool isNepalTradingWeekday(TimePoint time);
  // A trading weekday from 11:00 up to (not including) 15:00, Nepal time.
  static bool isMarketLiveByClock(TimePoint time);
  // Minutes since midnight, Nepal time.
  static int nepalMinuteOfDay(TimePoint time);
};

}  // namespace veltaro
