#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/async.h"
#include "app/features/feedback/models/feedback_image.h"
#include "app/features/feedback/models/user_feedback_model.h"
#include "app/features/feedback/services/feedback_prompt_eligibility.h"

namespace veltaro {

class Box;

// What the prompt sheet is opened with.
struct FeedbackPromptRequest {
  std::optional<FeedbackImage> initialImage;
  std::optional<std::string> screen;
  FeedbackSource source = FeedbackSource::prompt;
};

// Opens the prompt sheet and answers how it ended (nothing when it was dismissed without an
// answer). The screens give the one that shows the sheet on their window.
using FeedbackPromptSheetOpener =
    std::function<void(const FeedbackPromptRequest&,
                       std::function<void(Outcome<std::optional<FeedbackPromptResult>>)>)>;

struct FeedbackShowOptions {
  bool automatic = false;
  std::optional<FeedbackImage> initialImage;
  std::optional<std::string> screen;
  FeedbackSource source = FeedbackSource::prompt;
};

// Decides when the app asks for feedback on its own, shows the prompt through the sheet opener
// and keeps the prompt's bookkeeping in the "cache_metadata" box.
class FeedbackPromptGate {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using Answer = std::function<void(Outcome<std::optional<FeedbackPromptResult>>)>;

  // A prompt is being shown (from the start of showNow until its sheet has closed).
  static bool isShowing;
  // The submission made in the open prompt sheet, if any.
  static std::optional<FeedbackSubmission> lastSubmission;

  // True for the status "open", otherwise by the trading clock.
  static bool isMarketLive(const std::optional<std::string>& marketStatus);
  static FeedbackPromptDecision evaluate(bool isMarketLive);

  // The automatic prompt on returning home: shows it when the rules allow, else logs and
  // reports the skip; answers nothing when skipped or already showing.
  static void maybeShow(const FeedbackPromptSheetOpener& opener, bool isMarketLive, Answer done);
  // Shows the prompt now (trigger "home_return" or "shake"). A second call while one shows
  // answers nothing at once and records nothing.
  static void showNow(const FeedbackPromptSheetOpener& opener, const std::string& trigger,
                      FeedbackShowOptions options, Answer done);

  static void recordShown();
  static void recordDeclined();
  static void recordSubmitted();

  // Tests: a clock in milliseconds since the epoch, a box of their own, cleared flags.
  static void setClockForTesting(std::function<std::int64_t()> nowMs);
  static void setBoxForTesting(std::function<std::shared_ptr<Box>()> box);
  static void resetForTesting();

  // A stored time: integer milliseconds (UTC) or ISO-8601 text; anything else is absent.
  static std::optional<TimePoint> readStoredTime(const std::shared_ptr<Box>& box,
                                                 const std::string& key);

 private:
  static std::shared_ptr<Box> box();
  static TimePoint now();
};

}  // namespace veltaro
