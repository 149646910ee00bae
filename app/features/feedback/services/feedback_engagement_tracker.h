#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/router/router.h"
#include "app/features/feedback/models/feedback_engagement.h"

namespace veltaro {

class Box;

// Counts how much the user uses the app: durable counters in the "cache_metadata" box and the
// running session in memory. The home page reports start, resume and background; the router's
// observer reports pushed pages. Without the box every report does nothing.
class FeedbackEngagementTracker {
 public:
  static FeedbackEngagementTracker& instance();

  void onAppStart();
  void onForeground();
  void onBackground();
  void onMeaningfulTap();
  FeedbackEngagement snapshot(std::optional<FeedbackEngagement::TimePoint> now = std::nullopt);

  // Tests: a clock in milliseconds since the epoch, a box of their own, and a fresh session.
  void setClockForTesting(std::function<std::int64_t()> nowMs);
  void setBoxForTesting(std::function<std::shared_ptr<Box>()> box);
  void resetForTesting();

 private:
  FeedbackEngagementTracker();
  std::shared_ptr<Box> box();
  std::int64_t nowMs() const;
  void flushForeground(Box& box, std::int64_t t);
  void startSession(Box& box, std::int64_t t);

  std::function<std::int64_t()> clock_;
  std::function<std::shared_ptr<Box>()> boxSource_;
  std::shared_ptr<Box> box_;
  std::int64_t sessionForegroundMs_ = 0;
  std::int64_t sessionActions_ = 0;
  std::optional<std::int64_t> foregroundStart_;
  std::int64_t lastBackgroundMs_ = 0;
};

// Reads an integer counter of a box: 0 when missing or not a whole number.
std::int64_t readBoxInt(const Box& box, const std::string& key);
// Adds `by` to an integer counter of a box.
void addBoxInt(Box& box, const std::string& key, std::int64_t by);

// Counts pushed full pages (with a page below them) as meaningful actions; dialogs, sheets, the
// first page, pops and replacements count nothing. The app's router lists it among its
// observers.
class FeedbackMomentObserver : public RouteObserver {
 public:
  void didPush(const RouteMatch& route, const RouteMatch* previous) override;
  // The rule itself: a full page pushed on top of another counts.
  static void countPush(bool isPageRoute, bool hasPreviousRoute);
};
extern FeedbackMomentObserver feedbackMomentObserver;

}  // namespace veltaro
