/*
 * Turns raw usage counters into the figures that go with feedback: install age, average session, a
 * score and a JSON summary of them. Nothing is cached, so each call reflects the current fields,
 * and the score and the summary both build on averageSession().
 */
#include "app/features/feedback/models/feedback_engagement.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

namespace {

// Nearest integer, halves away from zero.
std::int64_t roundHalfAway(double value) {
  return static_cast<std::int64_t>(std::round(value));
}

}  // namespace

std::int64_t FeedbackEngagement::daysSinceInstall(TimePoint now) const {
  if (!installedAt) return 0;
  // The division drops the remainder, so 47 hours after the install still counts as 1 day.
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - *installedAt);
  return elapsed.count() / (24LL * 3600 * 1000);
}

std::chrono::milliseconds FeedbackEngagement::averageSession() const {
  if (totalSessions < 1) return std::chrono::milliseconds(0);
  return std::chrono::milliseconds(
      roundHalfAway(static_cast<double>(totalForegroundMs) / static_cast<double>(totalSessions)));
}

int FeedbackEngagement::engagementScore() const {
  // Each part is capped at 1, so a surplus in one cannot make up for another. With 4 active days,
  // a 120000 ms average and 3 taps per session the parts are 0.5, 0.5 and 0.25, giving 22.5 + 17.5
  // + 5 = 45.
  const double a = std::min(static_cast<double>(distinctActiveDays) / 8.0, 1.0);
  const double b = std::min(static_cast<double>(averageSession().count()) / 240000.0, 1.0);
  const double tapsPerSession =
      totalSessions > 0 ? static_cast<double>(totalTaps) / static_cast<double>(totalSessions) : 0.0;
  const double c = std::min(tapsPerSession / 12.0, 1.0);
  const std::int64_t score = roundHalfAway(100.0 * (0.45 * a + 0.35 * b + 0.2 * c));
  return static_cast<int>(std::clamp<std::int64_t>(score, 0, 100));
}

nlohmann::json FeedbackEngagement::toSummaryMap(TimePoint now) const {
  nlohmann::json map = nlohmann::json::object();
  map["daysSinceInstall"] = daysSinceInstall(now);
  map["distinctActiveDays"] = distinctActiveDays;
  map["totalSessions"] = totalSessions;
  map["totalForegroundSec"] = roundHalfAway(static_cast<double>(totalForegroundMs) / 1000.0);
  // Rounded a second time from whole milliseconds: 2999 ms over 2 sessions averages 1500 ms and is
  // reported as 2 seconds.
  map["avgSessionSec"] = roundHalfAway(static_cast<double>(averageSession().count()) / 1000.0);
  map["totalTaps"] = totalTaps;
  map["engagementScore"] = engagementScore();
  return map;
}

}  // namespace veltaro
