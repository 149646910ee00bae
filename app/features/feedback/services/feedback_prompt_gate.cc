/*
 * Runs one feedback prompt at a time and stores what later decisions need. maybeShow asks
 * evaluate, which gathers the stored times, the engagement snapshot and the remote config for the
 * eligibility rules; if they agree it goes on to showNow, which can also be called directly and
 * then skips those rules. showNow records the prompt, opens the sheet and, when the sheet answers,
 * logs the outcome. The static isShowing and lastSubmission link the open sheet to that answer.
 */
#include "app/features/feedback/services/feedback_prompt_gate.h"

#include <stdexcept>

#include "app/core/platform/box_store.h"
#include "app/core/services/analytics_service.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/feedback/services/feedback_engagement_tracker.h"

namespace veltaro {

namespace {

constexpr const char* kCount = "feedback_prompt_count";
constexpr const char* kLastPromptAt = "feedback_prompt_last_prompt_at";
constexpr const char* kLastInteractionAt = "feedback_prompt_last_interaction_at";
constexpr const char* kLastSubmittedAt = "feedback_prompt_last_submitted_at";
constexpr const char* kDeclineStreak = "feedback_prompt_decline_streak";

// Held in a function so that the override is built on first use, whatever the order in which
// static objects are initialised.
std::function<std::int64_t()>& clockFn() {
  static std::function<std::int64_t()> fn;
  return fn;
}

std::function<std::shared_ptr<Box>()>& boxFn() {
  static std::function<std::shared_ptr<Box>()> fn;
  return fn;
}

std::int64_t toMs(FeedbackPromptGate::TimePoint t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace

bool FeedbackPromptGate::isShowing = false;
std::optional<FeedbackSubmission> FeedbackPromptGate::lastSubmission;

void FeedbackPromptGate::setClockForTesting(std::function<std::int64_t()> nowMs) {
  clockFn() = std::move(nowMs);
}

void FeedbackPromptGate::setBoxForTesting(std::function<std::shared_ptr<Box>()> box) {
  boxFn() = std::move(box);
}

void FeedbackPromptGate::resetForTesting() {
  clockFn() = {};
  boxFn() = {};
  isShowing = false;
  lastSubmission.reset();
}

FeedbackPromptGate::TimePoint FeedbackPromptGate::now() {
  if (clockFn()) return TimePoint(std::chrono::milliseconds(clockFn()()));
  return std::chrono::system_clock::now();
}

// Gives null, after a log line, when the box is absent or getting it throws. Callers then read no
// history and write nothing, so storage trouble does not stop a prompt.
std::shared_ptr<Box> FeedbackPromptGate::box() {
  try {
    auto box = boxFn() ? boxFn()() : BoxCacheService::metadataBox();
    if (!box) throw std::runtime_error("the box is not open");
    return box;
  } catch (...) {
    AppLogger::w("FeedbackPromptGate: cache_metadata not available", std::current_exception());
    return nullptr;
  }
}

std::optional<FeedbackPromptGate::TimePoint> FeedbackPromptGate::readStoredTime(
    const std::shared_ptr<Box>& box, const std::string& key) {
  if (!box) return std::nullopt;
  auto value = box->get(key);
  if (!value) return std::nullopt;
  if (value->is_number_integer()) {
    return TimePoint(std::chrono::milliseconds(value->get<std::int64_t>()));
  }
  if (value->is_string()) {
    try {
      // A text without a zone is a Nepal wall time, not the computer's.
      const DateTime parsed = readStoredInstant(value->get<std::string>());
      return TimePoint(std::chrono::duration_cast<TimePoint::duration>(
          std::chrono::microseconds(parsed.microsecondsSinceEpoch)));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

bool FeedbackPromptGate::isMarketLive(const std::optional<std::string>& marketStatus) {
  if (marketStatus && *marketStatus == "open") return true;
  return FeedbackPromptEligibility::isMarketLiveByClock(now());
}

FeedbackPromptDecision FeedbackPromptGate::evaluate(bool isMarketLive) {
  // One instant serves both the engagement snapshot and the rules, so a day or minute change in
  // between cannot make them disagree.
  const TimePoint t = now();
  auto b = box();
  const FeedbackEngagement engagement = FeedbackEngagementTracker::instance().snapshot(t);
  const int streak = b ? static_cast<int>(readBoxInt(*b, kDeclineStreak)) : 0;
  auto lastPrompt = readStoredTime(b, kLastPromptAt);
  // Falls back to the interaction time when no prompt time can be read; the code here reads that
  // key but does not write it.
  if (!lastPrompt) lastPrompt = readStoredTime(b, kLastInteractionAt);
  const auto lastSubmitted = readStoredTime(b, kLastSubmittedAt);
  FeedbackPromptConfig config;
  try {
    config = FeedbackPromptConfig::fromRemoteConfig();
  } catch (...) {
    // If reading the remote config throws, the rules run with the struct's default values.
    config = FeedbackPromptConfig{};
  }
  return FeedbackPromptEligibility::decide(config, streak, engagement, isMarketLive, lastPrompt,
                                           lastSubmitted, t);
}

void FeedbackPromptGate::maybeShow(const FeedbackPromptSheetOpener& opener, bool isMarketLive,
                                   Answer done) {
  if (isShowing || !opener) {
    done(Outcome<std::optional<FeedbackPromptResult>>::success(std::nullopt));
    return;
  }
  const FeedbackPromptDecision decision = evaluate(isMarketLive);
  if (decision.show) {
    showNow(opener, "home_return", FeedbackShowOptions{.automatic = true}, std::move(done));
    return;
  }
  AppLogger::d("FeedbackPromptGate: skip (" + decision.reason + ")");
  AnalyticsService::instance().logFeedbackPromptSkipped(decision.reason);
  done(Outcome<std::optional<FeedbackPromptResult>>::success(std::nullopt));
}

void FeedbackPromptGate::showNow(const FeedbackPromptSheetOpener& opener,
                                 const std::string& trigger, FeedbackShowOptions options,
                                 Answer done) {
  if (isShowing || !opener) {
    done(Outcome<std::optional<FeedbackPromptResult>>::success(std::nullopt));
    return;
  }
  // Raised before the opener runs, so a second trigger arriving while the sheet is open is
  // answered with nothing.
  isShowing = true;
  {
    // Read before recordShown adds one, so the event carries the number of earlier prompts: 0 for
    // the first.
    auto b = box();
    const int count = b ? static_cast<int>(readBoxInt(*b, kCount)) : 0;
    AnalyticsService::instance().logFeedbackPromptShown(trigger, count);
  }
  recordShown();
  // Must be cleared before the sheet opens; otherwise a submission from an earlier prompt would be
  // reported as this one's and would hide a decline.
  lastSubmission.reset();
  FeedbackPromptRequest request{options.initialImage, options.screen, options.source};
  const bool automatic = options.automatic;
  try {
    opener(
        request, [trigger, automatic, done](Outcome<std::optional<FeedbackPromptResult>> answer) {
          // A failed answer is passed on without a decline or a closed event, but the flag still
          // has to drop or no further prompt could show.
          if (!answer.ok()) {
            isShowing = false;
            done(std::move(answer));
            return;
          }
          const std::optional<FeedbackSubmission> submission = lastSubmission;
          // Closing without a submission adds to the decline streak just for automatic prompts, so
          // backing out of one opened by a shake does not push the app towards
          // "declined_too_often".
          if (!submission && automatic) recordDeclined();
          // A submission outranks the sheet's own answer: if something was sent, the outcome is
          // "submitted" whatever value came back. Without either, it stays "dismissed".
          std::string outcome = "dismissed";
          if (submission) {
            outcome = "submitted";
          } else if (answer.value()) {
            outcome = toName(*answer.value());
          }
          AnalyticsService::instance().logFeedbackPromptClosed(
              trigger, outcome, submission ? std::optional<int>(submission->rating) : std::nullopt,
              submission ? std::optional<bool>(submission->hasText) : std::nullopt,
              submission ? std::optional<bool>(submission->hasImage) : std::nullopt);
          // Lowered before `done`, so the callback may itself open another prompt.
          isShowing = false;
          done(std::move(answer));
        });
  } catch (...) {
    // An opener that throws must not leave the flag up. The prompt has already been counted and
    // timed by recordShown, so the gap before the next automatic one applies all the same.
    isShowing = false;
    done(Outcome<std::optional<FeedbackPromptResult>>::failure(std::current_exception()));
  }
}

void FeedbackPromptGate::recordShown() {
  auto b = box();
  if (!b) return;
  // Stored as integer milliseconds, the form readStoredTime takes first.
  b->put(kLastPromptAt, toMs(now()));
  addBoxInt(*b, kCount, 1);
}

void FeedbackPromptGate::recordDeclined() {
  auto b = box();
  if (!b) return;
  addBoxInt(*b, kDeclineStreak, 1);
}

void FeedbackPromptGate::recordSubmitted() {
  auto b = box();
  if (!b) return;
  b->put(kLastSubmittedAt, toMs(now()));
  // Sending feedback ends the run of declines, so the streak starts again from 0.
  b->put(kDeclineStreak, 0);
}

}  // namespace veltaro
