/*
 * Holds the state of one feedback flow: rating, message, optional image, and whether it is
 * sending, sent or showing an error. The setters change that state and tell the view through
 * changed() and the host through reportDirty(). submit turns the state into one SubmitFeedbackArgs
 * and waits for the outcome, after which the flow is either final or open for another try.
 * feedbackId_ ties those tries together, so that the service can recognise a repeat. Callbacks
 * that arrive after the flow is gone are held off by the lifetime token.
 */
#include "app/features/feedback/services/feedback_flow_controller.h"
#include "app/core/utils/text.h"

#include <array>

namespace veltaro {

namespace {

bool isBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

}  // namespace

FeedbackFlowController::FeedbackFlowController(FeedbackFlowOptions options,
                                               FeedbackFlowServices services)
    : options_(std::move(options)), services_(std::move(services)) {
  image_ = options_.initialImage;
}

std::string FeedbackFlowController::titleForRating(int stars) {
  if (stars <= 2) return "Something is wrong";
  if (stars == 3) return "Could be better";
  if (stars == 4) return "Almost there";
  return "Happy, wants more";
}

std::string FeedbackFlowController::hintForRating(int stars) {
  if (stars <= 2) return "What went wrong? (optional)";
  if (stars == 3) return "What could be better? (optional)";
  return "Anything you would like to add? (optional)";
}

// Ratings of 4 and 5 are filed as feature requests, 1 to 3 as plain feedback.
UserFeedbackType FeedbackFlowController::typeForRating(int stars) {
  return stars >= 4 ? UserFeedbackType::featureRequest : UserFeedbackType::feedback;
}

std::string FeedbackFlowController::failureReason(const std::string& errorText) {
  static const std::array<const char*, 7> words = {
      "permission-denied", "unauthorized", "unavailable", "network", "canceled", "quota", "upload"};
  // The first word in list order wins, not the first in the text: "upload quota reached" gives
  // "quota". The match is case-sensitive.
  for (const char* word : words) {
    if (errorText.find(word) != std::string::npos) return word;
  }
  return "other";
}

std::string FeedbackFlowController::title() const {
  return options_.source == FeedbackSource::shake ? "Report a problem"
                                                  : "How would you rate Veltaro?";
}

bool FeedbackFlowController::canAttach() {
  // Asked once and then remembered for the life of the flow, so signing in later does not change
  // the answer. A missing or throwing check counts as no.
  if (!canAttach_) {
    try {
      canAttach_ = services_.isSignedIn && services_.isSignedIn();
    } catch (...) {
      canAttach_ = false;
    }
  }
  return *canAttach_;
}

bool FeedbackFlowController::isDirty() const {
  if (sent_) return false;
  // An image the flow was opened with is not the user's work and does not count by itself.
  return rating_ >= 1 || !isBlank(message_) || (image_ && image_ != options_.initialImage);
}

void FeedbackFlowController::changed() {
  if (onChanged) onChanged();
}

void FeedbackFlowController::reportDirty() {
  const bool dirty = isDirty();
  // The host hears of changes alone: typing ten letters into an empty message reports dirty once.
  if (dirty != lastDirty_) {
    lastDirty_ = dirty;
    if (options_.onDirtyChanged) options_.onDirtyChanged(dirty);
  }
}

void FeedbackFlowController::setRating(int stars) {
  // Stars run from 1 to 5; rating_ 0 stands for no choice yet and keeps submit from starting.
  if (sending_ || stars < 1 || stars > 5) return;
  rating_ = stars;
  changed();
  reportDirty();
}

void FeedbackFlowController::setMessage(const std::string& text) {
  // The view is not notified here, unlike in setRating; just the dirty state is passed on.
  message_ = text;
  reportDirty();
}

void FeedbackFlowController::done() {
  if (options_.onDone) options_.onDone();
}

void FeedbackFlowController::submit() {
  if (sending_ || sent_ || rating_ == 0) return;  // a sent flow is final
  // Set before the host and the view are called, so a second submit from one of those callbacks
  // returns at once.
  sending_ = true;
  error_.reset();
  if (options_.onSendingChanged) options_.onSendingChanged(true);
  changed();

  const std::string message = trimmed(message_);
  std::optional<FeedbackImage> image = canAttach() ? image_ : std::nullopt;
  // Kept after a failed send: the next try goes out under the same id, which lets the repository
  // reuse the upload and recognise a write that landed late.
  if (!feedbackId_) {
    try {
      feedbackId_ = services_.newFeedbackId();
    } catch (...) {
      sending_ = false;
      if (options_.onSendingChanged) options_.onSendingChanged(false);
      error_ = "That did not go through. Check your connection and try again.";
      changed();
      return;
    }
  }
  SubmitFeedbackArgs args;
  args.engagement =
      services_.engagementSummary ? services_.engagementSummary() : CloudJson::object();
  args.id = *feedbackId_;
  args.image = image;
  args.message = message;
  args.rating = rating_;
  args.screen = options_.screen;
  args.source = options_.source;
  args.title = titleForRating(rating_);
  args.type = typeForRating(rating_);
  if (services_.sender) args.user = services_.sender();

  const FeedbackSubmission submission{image.has_value(), !message.empty(), rating_};
  // The answer may come after this object is destroyed. The token tells, and must be asked before
  // a member is touched; what is needed regardless is copied into the callback.
  auto token = lifetime_.token();
  // The host's callbacks may outlive this flow (the submission still counts then).
  auto onSubmitted = options_.onSubmitted;
  auto recordSubmitted = services_.recordSubmitted;
  auto logSendFailed = services_.logSendFailed;
  services_.submitFeedback(std::move(args), [this, token, submission, onSubmitted, recordSubmitted,
                                             logSendFailed](Outcome<void> result) {
    if (result.ok()) {
      // Recorded before the token is checked, so a feedback that was stored counts even when the
      // user has left the page.
      if (recordSubmitted) recordSubmitted();
      if (onSubmitted) onSubmitted(submission);
      if (!token.alive()) return;
      sending_ = false;
      if (options_.onSendingChanged) options_.onSendingChanged(false);
      // Must be set before reportDirty, which then sees a clean flow and tells the host that
      // nothing is left to lose.
      sent_ = true;
      changed();
      reportDirty();
      return;
    }
    std::string shown = "That did not go through. Check your connection and try again.";
    bool signedOut = false;
    bool upload = false;
    // Rethrowing is how the kind of failure is found: these two types carry a text meant for the
    // user, and other errors keep the general sentence.
    try {
      std::rethrow_exception(result.error());
    } catch (const FeedbackSignedOutException& e) {
      signedOut = true;
      shown = e.what();
    } catch (const FeedbackUploadException& e) {
      upload = true;
      shown = e.what();
    } catch (...) {
    }
    if (token.alive()) {
      sending_ = false;
      if (options_.onSendingChanged) options_.onSendingChanged(false);
      error_ = shown;
      changed();
    }
    // A missing sign-in is not logged as a failed send. The copied logger works without the flow,
    // and an error it throws is swallowed so that logging cannot disturb the outcome.
    if (!signedOut && logSendFailed) {
      try {
        logSendFailed(upload ? "upload" : failureReason(describeError(result.error())),
                      submission.hasImage);
      } catch (...) {
      }
    }
  });
}

void FeedbackFlowController::pickImage() {
  if (picking_ || sending_ || !services_.pickImage) return;
  picking_ = true;
  error_.reset();
  changed();
  auto token = lifetime_.token();
  services_.pickImage([this, token](Outcome<std::optional<FeedbackImage>> picked) {
    if (!token.alive()) return;
    picking_ = false;
    if (picked.ok()) {
      // An empty value means that nothing was picked; the current image and id stay as they are.
      if (picked.value()) {
        image_ = picked.value();
        // Uploads are remembered by id, so under the old one the repository would attach the
        // previous picture to the new send.
        feedbackId_.reset();
      }
    } else {
      try {
        std::rethrow_exception(picked.error());
      } catch (const FeedbackImageException& e) {
        error_ = e.what();
      } catch (...) {
        error_ = kFeedbackImageUnreadable;
      }
    }
    changed();
    reportDirty();
  });
}

void FeedbackFlowController::removeImage() {
  if (sending_) return;
  image_.reset();
  // The next send is a different feedback without the picture, so it takes a fresh id.
  feedbackId_.reset();
  changed();
  reportDirty();
}

}  // namespace veltaro
