#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace veltaro {

// A snapshot of how much the user uses the app: read by the feedback prompt and attached to
// every feedback record as a short summary.
struct FeedbackEngagement {
  using TimePoint = std::chrono::system_clock::time_point;

  std::optional<TimePoint> installedAt;
  std::int64_t distinctActiveDays = 0;
  std::int64_t totalSessions = 0;
  std::int64_t totalForegroundMs = 0;
  std::int64_t totalTaps = 0;
  std::int64_t sessionActions = 0;

  bool operator==(const FeedbackEngagement&) const = default;

  // Whole days from the install to `now`; 0 without an install time.
  std::int64_t daysSinceInstall(TimePoint now = std::chrono::system_clock::now()) const;
  // Foreground time per session, to the nearest millisecond; zero without sessions.
  std::chrono::milliseconds averageSession() const;
  // 0..100: active days (8 count in full), average session (4 minutes count in full) and
  // actions per session (12 count in full), weighted 45 : 35 : 20.
  int engagementScore() const;
  // The summary stored with feedback: whole-number values under fixed keys.
  nlohmann::json toSummaryMap(TimePoint now = std::chrono::system_clock::now()) const;
};

}  // namespace veltaro
