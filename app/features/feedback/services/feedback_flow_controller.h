#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/features/feedback/models/feedback_image.h"
#include "app/features/feedback/models/user_feedback_model.h"
#include "app/features/feedback/repositories/feedback_repository.h"

namespace veltaro {

// What a host gives the feedback flow.
struct FeedbackFlowOptions {
  std::function<void(const FeedbackSubmission&)> onSubmitted;
  std::function<void()> onDone;
  std::function<void(bool)> onDirtyChanged;
  std::function<void(bool)> onSendingChanged;
  std::string doneLabel;
  int maxLength = 2000;
  std::optional<FeedbackSource> source;
  std::optional<std::string> screen;
  std::optional<FeedbackImage> initialImage;
};

// What the flow uses of the rest of the app (the screens wire the real ones).
struct FeedbackFlowServices {
  std::function<std::string()> newFeedbackId;
  std::function<void(SubmitFeedbackArgs, std::function<void(Outcome<void>)>)> submitFeedback;
  std::function<bool()> isSignedIn;  // may throw: counts as signed out
  std::function<std::optional<FeedbackSender>()> sender;
  std::function<CloudJson()> engagementSummary;
  // Lets the person choose a picture: a screenshot, nothing when cancelled, or an error.
  std::function<void(std::function<void(Outcome<std::optional<FeedbackImage>>)>)> pickImage;
  std::function<void()> recordSubmitted;
  std::function<void(const std::string& reason, bool hasImage)> logSendFailed;
};

// The state of the one feedback form: a star rating, then an optional message and screenshot,
// then a send. The page and the prompt sheet draw it; it holds no widget.
class FeedbackFlowController {
 public:
  FeedbackFlowController(FeedbackFlowOptions options, FeedbackFlowServices services);

  // Called after every change of what the flow shows.
  std::function<void()> onChanged;

  int rating() const { return rating_; }
  const std::string& message() const { return message_; }
  const std::optional<FeedbackImage>& image() const { return image_; }
  bool canAttach();
  bool picking() const { return picking_; }
  bool sending() const { return sending_; }
  bool sent() const { return sent_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::optional<std::string>& feedbackId() const { return feedbackId_; }
  const FeedbackFlowOptions& options() const { return options_; }
  bool canSend() const { return rating_ >= 1 && !sending_; }
  bool isDirty() const;

  void setRating(int stars);
  void setMessage(const std::string& text);
  void submit();
  void pickImage();
  void removeImage();
  void done();
  // The flow left the screen: later answers change nothing here.
  void detach() { lifetime_.end(); }

  // "Report a problem" for a shake, else the rating question.
  std::string title() const;
  static std::string titleForRating(int stars);
  static std::string hintForRating(int stars);
  static UserFeedbackType typeForRating(int stars);
  // The first of a fixed list of words found in the error's text, else "other".
  static std::string failureReason(const std::string& errorText);

 private:
  void changed();
  void reportDirty();

  FeedbackFlowOptions options_;
  FeedbackFlowServices services_;
  int rating_ = 0;
  std::string message_;
  std::optional<FeedbackImage> image_;
  std::optional<bool> canAttach_;
  bool picking_ = false;
  bool sending_ = false;
  bool sent_ = false;
  std::optional<std::string> error_;
  std::optional<std::string> feedbackId_;
  bool lastDirty_ = false;
  Lifetime lifetime_;
};

}  // namespace veltaro
