/*
 * Measures use as days, sessions, foreground time and actions, and hands the figures out as one
 * snapshot. onAppStart opens a session, onBackground banks the foreground time run up so far, and
 * onForeground either resumes the session or opens a new one after a long break. Foreground time
 * is a running span from foregroundStart_ that flushForeground adds to the session and to the
 * stored total. The route observer at the end feeds page pushes into the same singleton. Totals
 * live in the box and outlast the process, while the session fields do not.
 */
#include "app/features/feedback/services/feedback_engagement_tracker.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "app/core/platform/box_store.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/box_cache_service.h"

namespace veltaro {

namespace {

constexpr const char* kInstalledAt = "feedback_engagement_installed_at_ms";
constexpr const char* kLastActiveDay = "feedback_engagement_last_active_day";
constexpr const char* kActiveDays = "feedback_engagement_active_days";
constexpr const char* kTotalSessions = "feedback_engagement_total_sessions";
constexpr const char* kTotalForeground = "feedback_engagement_total_fg_ms";
constexpr const char* kTotalTaps = "feedback_engagement_total_taps";
constexpr const char* kLastSessionForeground = "feedback_engagement_last_session_fg_ms";

std::int64_t systemNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// "yyyy-MM-dd" of the UTC date at `ms`.
std::string utcDayKey(std::int64_t ms) {
  using namespace std::chrono;
  // Rounds down to the day, also before 1970: 86399999 gives "1970-01-01", 86400000 gives
  // "1970-01-02" and -1 gives "1969-12-31".
  const sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(ms)));
  const year_month_day ymd(day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

}  // namespace

std::int64_t readBoxInt(const Box& box, const std::string& key) {
  auto value = box.get(key);
  // A value of another type counts as 0, so the next addBoxInt replaces it with a fresh count.
  if (!value || !value->is_number_integer()) return 0;
  return value->get<std::int64_t>();
}

void addBoxInt(Box& box, const std::string& key, std::int64_t by) {
  box.put(key, readBoxInt(box, key) + by);
}

FeedbackEngagementTracker& FeedbackEngagementTracker::instance() {
  static FeedbackEngagementTracker tracker;
  return tracker;
}

FeedbackEngagementTracker::FeedbackEngagementTracker() {
  resetForTesting();
}

void FeedbackEngagementTracker::setClockForTesting(std::function<std::int64_t()> nowMs) {
  // An empty function brings the system clock back, so clock_ can be called without a check.
  clock_ = nowMs ? std::move(nowMs) : std::function<std::int64_t()>(systemNowMs);
}

void FeedbackEngagementTracker::setBoxForTesting(std::function<std::shared_ptr<Box>()> box) {
  boxSource_ = std::move(box);
  // Drops the box kept from the previous source; otherwise box() would go on returning it.
  box_.reset();
}

// The constructor runs this too, so a new tracker and a reset one start alike. Counters already
// stored in a box are not touched.
void FeedbackEngagementTracker::resetForTesting() {
  clock_ = systemNowMs;
  boxSource_ = {};
  box_.reset();
  sessionForegroundMs_ = 0;
  sessionActions_ = 0;
  foregroundStart_.reset();
  lastBackgroundMs_ = 0;
}

std::int64_t FeedbackEngagementTracker::nowMs() const {
  return clock_();
}

// The cache service's box is asked for on every use rather than kept: the service owns it and
// may reopen it, and a kept box would write through a store that is gone.
std::shared_ptr<Box> FeedbackEngagementTracker::box() {
  if (box_) return box_;
  std::shared_ptr<Box> box;
  try {
    box = boxSource_ ? boxSource_() : BoxCacheService::metadataBox();
    // A null box joins the thrown errors in the handler below, so callers have one case to check:
    // a null result.
    if (!box) throw std::runtime_error("the box is not open");
  } catch (...) {
    AppLogger::w("FeedbackEngagementTracker: cache_metadata unavailable", std::current_exception());
    return nullptr;
  }
  // Just a box from the test source is kept.
  if (boxSource_) box_ = box;
  return box;
}

void FeedbackEngagementTracker::flushForeground(Box& box, std::int64_t t) {
  if (foregroundStart_) {
    const std::int64_t d = t - *foregroundStart_;
    // A clock set back gives a zero or negative span, which is dropped so that the totals do not
    // shrink.
    if (d > 0) {
      sessionForegroundMs_ += d;
      addBoxInt(box, kTotalForeground, d);
    }
  }
  // Ends the span, so a second flush without a new start adds nothing.
  foregroundStart_.reset();
}

void FeedbackEngagementTracker::startSession(Box& box, std::int64_t t) {
  // Must come before the session total is saved and cleared, or the last open span would be
  // missing from the ended session.
  flushForeground(box, t);
  // The first session after a start has no predecessor in memory; the guard keeps its zero from
  // overwriting the stored value.
  if (sessionForegroundMs_ > 0) box.put(kLastSessionForeground, sessionForegroundMs_);
  sessionForegroundMs_ = 0;
  sessionActions_ = 0;
  foregroundStart_ = t;
  addBoxInt(box, kTotalSessions, 1);
}

void FeedbackEngagementTracker::onAppStart() {
  auto b = box();
  if (!b) return;
  const std::int64_t t = nowMs();
  // Written once and then left alone, so later starts keep the first time seen.
  if (!b->containsKey(kInstalledAt)) b->put(kInstalledAt, t);
  const std::string day = utcDayKey(t);
  auto last = b->get(kLastActiveDay);
  // Several starts on one UTC day count as one active day; a missing or non-text value counts as a
  // new day.
  if (!last || !last->is_string() || last->get<std::string>() != day) {
    b->put(kLastActiveDay, day);
    addBoxInt(*b, kActiveDays, 1);
  }
  startSession(*b, t);
}

void FeedbackEngagementTracker::onBackground() {
  auto b = box();
  if (!b) return;
  const std::int64_t t = nowMs();
  flushForeground(*b, t);
  lastBackgroundMs_ = t;
}

void FeedbackEngagementTracker::onForeground() {
  auto b = box();
  if (!b) return;
  const std::int64_t t = nowMs();
  // 300000 ms is five minutes. After going to the background at 1000000, a return at 1299999
  // resumes the session and one at 1300000 opens a new one. Zero means that no background has been
  // reported yet.
  if (lastBackgroundMs_ != 0 && t - lastBackgroundMs_ >= 300000) {
    startSession(*b, t);
  } else {
    foregroundStart_ = t;
  }
}

void FeedbackEngagementTracker::onMeaningfulTap() {
  auto b = box();
  if (!b) return;
  sessionActions_ += 1;
  addBoxInt(*b, kTotalTaps, 1);
}

FeedbackEngagement FeedbackEngagementTracker::snapshot(
    std::optional<FeedbackEngagement::TimePoint> now) {
  auto b = box();
  if (!b) return FeedbackEngagement{};
  const std::int64_t t =
      now ? std::chrono::duration_cast<std::chrono::milliseconds>(now->time_since_epoch()).count()
          : nowMs();
  std::int64_t pending = 0;
  // The open span is added to the answer but not stored, so taking a snapshot changes no counter.
  // With 60000 stored, a start at 1000 and now at 5000, the total is 64000.
  if (foregroundStart_) pending = std::max<std::int64_t>(0, t - *foregroundStart_);
  FeedbackEngagement e;
  auto installed = b->get(kInstalledAt);
  if (installed && installed->is_number_integer()) {
    e.installedAt =
        FeedbackEngagement::TimePoint(std::chrono::milliseconds(installed->get<std::int64_t>()));
  }
  e.distinctActiveDays = readBoxInt(*b, kActiveDays);
  e.totalSessions = readBoxInt(*b, kTotalSessions);
  e.totalTaps = readBoxInt(*b, kTotalTaps);
  e.totalForegroundMs = readBoxInt(*b, kTotalForeground) + pending;
  e.sessionActions = sessionActions_;
  return e;
}

FeedbackMomentObserver feedbackMomentObserver;

void FeedbackMomentObserver::countPush(bool isPageRoute, bool hasPreviousRoute) {
  // The app's first page has nothing below it and is not an action of the user.
  if (isPageRoute && hasPreviousRoute) FeedbackEngagementTracker::instance().onMeaningfulTap();
}

void FeedbackMomentObserver::didPush(const RouteMatch& /*route*/, const RouteMatch* previous) {
  // Every router entry is a full page; sheets and dialogs live in the overlay, not the router.
  countPush(true, previous != nullptr);
}

}  // namespace veltaro
