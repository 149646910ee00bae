#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/features/feedback/models/feedback_image.h"
#include "app/features/feedback/models/user_feedback_model.h"

namespace veltaro {

// No account is signed in.
class FeedbackSignedOutException : public std::runtime_error {
 public:
  FeedbackSignedOutException() : std::runtime_error("Please sign in to send feedback.") {}
};

// The screenshot could not be uploaded.
class FeedbackUploadException : public std::runtime_error {
 public:
  FeedbackUploadException()
      : std::runtime_error(
            "Could not upload the screenshot. Check your connection, or remove it and send "
            "without it.") {}
};

// One page of feedback for the operator console.
struct FeedbackPageResult {
  std::vector<UserFeedbackModel> items;
  std::optional<DocumentSnapshot> lastDocument;  // the cursor of the next page
  bool hasMore = false;
};

// The loaded profile of the sender: what the feedback record takes from it.
struct FeedbackSender {
  std::string email;
  std::string fullName;
};

struct SubmitFeedbackArgs {
  CloudJson engagement = CloudJson::object();
  std::string id;
  std::optional<FeedbackImage> image;
  std::string message;
  std::optional<int> rating;
  std::optional<std::string> screen;
  std::optional<FeedbackSource> source;
  std::string title;
  UserFeedbackType type = UserFeedbackType::feedback;
  std::optional<FeedbackSender> user;
};

// Writes new feedback (with an optional screenshot in file storage) and reads and updates it
// for the operator console. A send is reported as sent only once the store has acknowledged the
// document; a write that is not acknowledged within the write time-out is reported as failed,
// and sending again with the same id neither uploads the screenshot again nor writes twice.
// The store clients keep no queue of pending writes of their own (the REST client sends each
// write once, with no retry after the connection returns), so a write that is not acknowledged
// in time may never be stored: reporting it as sent would tell the user a lost feedback arrived.
class FeedbackRepository : public std::enable_shared_from_this<FeedbackRepository> {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  struct Options {
    std::chrono::milliseconds writeTimeout{20000};
    std::chrono::milliseconds uploadTimeout{60000};
    std::chrono::milliseconds urlCheckTimeout{20000};
    std::shared_ptr<TimerSource> timers;  // default: the main loop's
    std::string appVersion;               // default: the installed version
  };

  explicit FeedbackRepository(CloudServices services);
  FeedbackRepository(CloudServices services, Options options);

  // A fresh document id of `feedback`; nothing is written.
  std::string newFeedbackId() const;

  // Completes once the store has acknowledged the document. Fails with
  // FeedbackSignedOutException, FeedbackUploadException or a general error whose message begins
  // "Failed to submit feedback: ".
  void submitFeedback(SubmitFeedbackArgs args, std::function<void(Outcome<void>)> done);

  void fetchFeedbackPage(std::optional<DocumentSnapshot> startAfter,
                         std::optional<UserFeedbackStatus> status,
                         std::function<void(Outcome<FeedbackPageResult>)> done);
  void getStatusCounts(
      std::function<void(Outcome<std::map<UserFeedbackStatus, std::int64_t>>)> done);
  void updateStatus(const std::string& id, UserFeedbackStatus status,
                    std::function<void(Outcome<void>)> done);

 private:
  struct Upload {
    std::string path;
    std::string url;
  };
  void upload(const std::string& path, const FeedbackImage& image,
              std::function<void(Outcome<std::string>)> done);
  void startUpload(const std::string& path, const FeedbackImage& image,
                   std::function<void(Outcome<std::string>)> done);
  // Writes `record`; `sentFor` names the id the caller sent with when the record goes under
  // another one (the edits of a send whose first write landed late).
  void write(UserFeedbackModel record, std::function<void(Outcome<void>)> done,
             std::optional<std::string> sentFor = std::nullopt);

  CloudServices services_;
  Options options_;
  std::map<std::string, Upload> uploadCache_;
  std::set<std::string> startedUploads_;
  // Ids whose write was acknowledged only after its time-out had been reported, with what that
  // write held (type, title, message, rating, screen, whether it had a screenshot). The store lets
  // nobody but an operator change a sent feedback, so a later send of that id with other content
  // goes as a new document.
  std::map<std::string, CloudJson> deliveredLate_;
};

extern const Provider<std::shared_ptr<FeedbackRepository>> feedbackRepositoryProvider;

}  // namespace veltaro
