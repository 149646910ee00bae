/*
 * Sends feedback to the document store, its screenshot going to file storage first, and gives
 * operators paged reading, status counts and status changes. submitFeedback builds the record,
 * settles which id it goes under, gets an image URL through upload or startUpload when needed, and
 * hands over to write. The cloud calls of a send run through timed, which turns silence into a
 * failure. uploadCache_, startedUploads_ and deliveredLate_ live in memory and let a repeated send
 * pick up where the earlier one stopped. The object must be owned by a shared_ptr, since pending
 * callbacks hold it through shared_from_this.
 */
#include "app/features/feedback/repositories/feedback_repository.h"
#include "app/core/utils/text.h"

#include <utility>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/analytics_service.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/app_update_service.h"

namespace veltaro {

namespace {

// Serves both as the query limit and as the full-page test behind hasMore, so the two cannot drift
// apart.
constexpr int kPageSize = 20;

// `sentence` brings its own colon and space: "Failed to submit feedback: " with "invalid feedback
// id" gives "Failed to submit feedback: invalid feedback id".
std::exception_ptr general(const std::string& sentence, const std::string& cause) {
  return std::make_exception_ptr(std::runtime_error(sentence + cause));
}

// Runs one cloud call and answers with its result, or with nothing when it has not answered
// within `timeout`. `late` then receives the result whenever it comes.
template <typename T>
void timed(const std::shared_ptr<TimerSource>& timers, std::chrono::milliseconds timeout,
           const std::function<void(CloudCallback<T>)>& start,
           std::function<void(std::optional<CloudResult<T>>)> done,
           std::function<void(CloudResult<T>)> late = {}) {
  // Shared by the timer and the cloud callback: either may come first, and the other must still
  // find `settled` after timed has returned.
  struct State {
    bool settled = false;
    TimerSource::TimerId timer = 0;
    std::function<void(std::optional<CloudResult<T>>)> done;
    std::function<void(CloudResult<T>)> late;
  };
  auto state = std::make_shared<State>();
  state->done = std::move(done);
  state->late = std::move(late);
  // The timer is armed before the call starts, so that a call answering at once finds a timer id
  // to cancel.
  state->timer = timers->startTimer(timeout, [state] {
    if (state->settled) return;
    state->settled = true;
    // Moving the callback out frees what it captured once it has run, though the state may live on
    // in a pending cloud callback.
    auto fn = std::move(state->done);
    fn(std::nullopt);
  });
  start([state, timers](CloudResult<T> result) {
    // `done` has already run and must not run twice; without a `late` handler the result is
    // dropped.
    if (state->settled) {
      if (state->late) state->late(std::move(result));
      return;
    }
    state->settled = true;
    timers->cancelTimer(state->timer);
    auto fn = std::move(state->done);
    fn(std::move(result));
  });
}

}  // namespace

// One repository for the app's life: its upload cache must outlive every feedback flow.
const Provider<std::shared_ptr<FeedbackRepository>> feedbackRepositoryProvider(
    "feedbackRepositoryProvider",
    [](Ref& ref) { return std::make_shared<FeedbackRepository>(ref.read(cloudServicesProvider)); });

FeedbackRepository::FeedbackRepository(CloudServices services)
    : FeedbackRepository(std::move(services), Options{}) {}

FeedbackRepository::FeedbackRepository(CloudServices services, Options options)
    : services_(std::move(services)), options_(std::move(options)) {
  // Options left out get their real values here, because the timed calls use the timers without a
  // null check.
  if (!options_.timers) options_.timers = TimerSource::app();
  if (options_.appVersion.empty()) options_.appVersion = installedAppVersion();
}

namespace {

// What a feedback says, as a later send of the same id is compared with it.
CloudJson deliveredContent(const UserFeedbackModel& record, bool hasImage) {
  // The timestamps stay out of the comparison: they are taken anew at each send, so two sends
  // would not match. Of the screenshot only its presence counts, not its bytes;
  // FeedbackFlowController drops its id when the image changes.
  const CloudJson data = record.toFirestore();
  CloudJson content = {{"hasImage", hasImage}};
  for (const char* key : {"type", "title", "message", "rating", "screen"}) {
    // An absent field stays absent, so a record without a rating differs from one that has a
    // rating.
    if (data.contains(key)) content[key] = data[key];
  }
  return content;
}

}  // namespace

std::string FeedbackRepository::newFeedbackId() const {
  return services_.documents->newDocumentId();
}

void FeedbackRepository::submitFeedback(SubmitFeedbackArgs args,
                                        std::function<void(Outcome<void>)> done) {
  const TimePoint now = std::chrono::system_clock::now();
  auto fail = [done](std::exception_ptr error) { done(Outcome<void>::failure(error)); };
  // The id becomes part of the document path and of the screenshot path, so a bad one is refused
  // before either is built.
  if (!cloud_path::isValidSegment(args.id)) {
    AppLogger::e("Error submitting feedback", "invalid feedback id");
    fail(general("Failed to submit feedback: ", "invalid feedback id"));
    return;
  }
  auto account = services_.auth->currentUser();
  if (!account) {
    fail(std::make_exception_ptr(FeedbackSignedOutException()));
    return;
  }
  UserFeedbackModel record;
  record.id = args.id;
  record.userId = account->uid;
  // The profile wins over the account field by field: a profile with a name but an empty email
  // gives the profile's name with the account's email.
  std::string email = args.user && !args.user->email.empty() ? args.user->email : account->email;
  std::string name =
      args.user && !args.user->fullName.empty() ? args.user->fullName : account->displayName;
  record.userEmail = cutUtf16(email, 320);
  record.userName = cutUtf16(name, 200);
  record.type = args.type;
  // Trimming comes before cutting, so blanks around the text do not use up the 120 or 2000 units
  // allowed.
  record.title = cutUtf16(trimmed(args.title), 120);
  record.message = cutUtf16(trimmed(args.message), 2000);
  record.status = UserFeedbackStatus::open;
  record.createdAt = now;
  record.updatedAt = now;
  record.appVersion = cutUtf16(options_.appVersion, 40);
  record.platform = "linux";
  if (args.engagement.is_object()) record.engagement = args.engagement;
  record.rating = args.rating;
  if (args.screen) record.screen = cutUtf16(*args.screen, 500);
  record.source = args.source;

  // An earlier send of this id reached the store after its time-out was reported.
  std::optional<std::string> sentFor;
  if (auto late = deliveredLate_.find(args.id); late != deliveredLate_.end()) {
    // The stored document already holds these contents, so the send succeeds without a second
    // write, and the kept upload has no further use.
    if (deliveredContent(record, args.image.has_value()) == late->second) {
      uploadCache_.erase(args.id);
      AppLogger::i("Feedback submitted: " + args.id);
      done(Outcome<void>::success());
      return;
    }
    // The send carries edits the stored one lacks: they go as a new feedback.
    sentFor = args.id;
    record.id = newFeedbackId();
    AppLogger::i("Feedback " + args.id + " is already stored; its edits go as " + record.id);
    // The finished upload moves to the new id, so the edits do not send the picture again. The
    // file itself stays at the path built from the old id.
    if (auto cached = uploadCache_.find(args.id); cached != uploadCache_.end()) {
      uploadCache_[record.id] = cached->second;
      uploadCache_.erase(args.id);
    }
    // The cache lookup and the screenshot path below go by args.id, which must therefore match
    // record.id.
    args.id = record.id;
  }

  if (!args.image) {
    write(std::move(record), std::move(done), sentFor);
    return;
  }
  // An earlier send got as far as the upload but its write was not confirmed; its path and URL are
  // used again.
  if (auto cached = uploadCache_.find(args.id); cached != uploadCache_.end()) {
    record.imagePath = cached->second.path;
    record.imageUrl = cached->second.url;
    write(std::move(record), std::move(done), sentFor);
    return;
  }
  // Account u1, id f7 and extension jpg give "feedback/u1/f7.jpg". The same id and extension give
  // the same path again, which is how upload recognises a repeated attempt.
  const std::string path = "feedback/" + account->uid + "/" + args.id + "." + args.image->extension;
  auto self = shared_from_this();
  upload(path, *args.image,
         [self, path, record = std::move(record), done, sentFor](Outcome<std::string> url) mutable {
           // A failed upload ends the send: no document is written without the screenshot it was
           // meant to have.
           if (!url.ok()) {
             done(Outcome<void>::failure(url.error()));
             return;
           }
           // Stored before the write starts, so that a failed write does not cost the next send
           // another upload.
           self->uploadCache_[record.id] = Upload{path, url.value()};
           record.imagePath = path;
           record.imageUrl = url.value();
           self->write(std::move(record), std::move(done), sentFor);
         });
}

void FeedbackRepository::write(UserFeedbackModel record, std::function<void(Outcome<void>)> done,
                               std::optional<std::string> sentFor) {
  auto self = shared_from_this();
  const std::string id = record.id;
  // What a later send of the caller's id is compared with, once this write is stored.
  const std::string sentId = sentFor.value_or(id);
  const CloudJson content = deliveredContent(record, record.imagePath.has_value());
  const std::string path = "feedback/" + id;
  const bool hasImage = record.imagePath.has_value();
  CloudJson data = record.toFirestore();
  auto docs = services_.documents;
  timed<CloudDone>(
      options_.timers, options_.writeTimeout,
      [docs, path, data](CloudStatusCallback cb) { docs->set(path, data, false, cb); },
      [self, id, sentId, content, done](std::optional<CloudStatus> result) {
        // The upload cache entry stays, as it does on a rejected write, so a repeat with the same
        // id goes straight to the write. The late handler below still hears of an acknowledgement
        // that comes after this.
        if (!result) {
          AppLogger::w("Feedback " + id + " was not acknowledged in time; reported as not sent");
          AppLogger::e("Error submitting feedback", "the write was not acknowledged in time");
          done(Outcome<void>::failure(
              general("Failed to submit feedback: ", "the write was not acknowledged in time")));
          return;
        }
        if (!result->ok()) {
          AppLogger::e("Error submitting feedback", result->error().toString());
          done(Outcome<void>::failure(
              general("Failed to submit feedback: ", result->error().toString())));
          return;
        }
        self->uploadCache_.erase(id);
        // A send of the caller's id with these contents is delivered; other edits go anew.
        if (self->deliveredLate_.count(sentId)) self->deliveredLate_[sentId] = content;
        AppLogger::i("Feedback submitted: " + id);
        done(Outcome<void>::success());
      },
      [self, id, sentId, content, hasImage](CloudStatus late) {
        if (late.ok()) {
          // From here on submitFeedback answers a send of `sentId` with equal contents as
          // delivered, and gives one with other contents a new id.
          self->deliveredLate_[sentId] = content;
          AppLogger::i("Feedback " + id + " reached the store late");
          return;
        }
        // The caller was already told that the send failed, so a late rejection is just logged and
        // counted.
        AppLogger::e("Queued feedback " + id + " was rejected", late.error().toString());
        AnalyticsService::instance().logFeedbackSendFailed("late_rejected", hasImage);
      });
}

void FeedbackRepository::upload(const std::string& path, const FeedbackImage& image,
                                std::function<void(Outcome<std::string>)> done) {
  // A path not tried since this repository was created needs no check and is uploaded at once.
  if (!startedUploads_.count(path)) {
    startUpload(path, image, std::move(done));
    return;
  }
  // An earlier attempt started this upload: it may have finished.
  auto self = shared_from_this();
  auto files = services_.files;
  timed<std::string>(
      options_.timers, options_.urlCheckTimeout,
      [files, path](CloudCallback<std::string> cb) { files->getDownloadUrl(path, cb); },
      [self, path, image, done](std::optional<CloudResult<std::string>> result) {
        if (result && result->ok()) {
          done(Outcome<std::string>::success(result->value()));
        } else if (result && result->error().code == "object-not-found") {
          self->startUpload(path, image, done);
        } else {
          done(Outcome<std::string>::failure(std::make_exception_ptr(FeedbackUploadException())));
        }
      });
}

void FeedbackRepository::startUpload(const std::string& path, const FeedbackImage& image,
                                     std::function<void(Outcome<std::string>)> done) {
  // Recorded before the outcome is known, because an upload reported as timed out may still
  // finish. A later attempt then asks for the URL first.
  startedUploads_.insert(path);
  auto files = services_.files;
  auto bytes = image.bytes;
  // One time-out covers both the transfer and the URL request that follows it. No late handler is
  // given: a URL that comes too late is found by the check in upload.
  timed<std::string>(
      options_.timers, options_.uploadTimeout,
      [files, path, bytes](CloudCallback<std::string> cb) {
        files->putData(path, bytes, "image/jpeg", "",
                       [files, path, cb](CloudResult<CloudFileMetadata> put) {
                         if (!put.ok()) {
                           cb(put.error());
                           return;
                         }
                         files->getDownloadUrl(path, cb);
                       });
      },
      [done](std::optional<CloudResult<std::string>> result) {
        if (result && result->ok()) {
          done(Outcome<std::string>::success(result->value()));
          return;
        }
        AppLogger::w("Feedback screenshot upload failed: " +
                     (result ? result->error().toString() : std::string("timed out")));
        done(Outcome<std::string>::failure(std::make_exception_ptr(FeedbackUploadException())));
      });
}

void FeedbackRepository::fetchFeedbackPage(std::optional<DocumentSnapshot> startAfter,
                                           std::optional<UserFeedbackStatus> status,
                                           std::function<void(Outcome<FeedbackPageResult>)> done) {
  Query q = Query::collection("feedback").orderBy("createdAt", true);
  if (status) q = q.whereEqualTo("status", toName(*status));
  if (startAfter) q = q.startAfter(*startAfter);
  q = q.limit(kPageSize);
  services_.documents->query(q, [done](CloudResult<QuerySnapshot> result) {
    if (!result.ok()) {
      AppLogger::e("Error fetching feedback", result.error().toString());
      done(Outcome<FeedbackPageResult>::failure(
          general("Failed to fetch feedback: ", result.error().toString())));
      return;
    }
    FeedbackPageResult page;
    for (const DocumentSnapshot& doc : result.value().docs) {
      page.items.push_back(UserFeedbackModel::fromFirestoreData(doc.id, doc.data));
    }
    // The cursor is the raw snapshot, not the parsed model, because startAfter takes a
    // DocumentSnapshot. An empty page leaves it unset.
    if (!result.value().docs.empty()) page.lastDocument = result.value().docs.back();
    // A full page is taken to mean that more may follow. With 40 documents the second page still
    // reports more, and the third comes back empty with hasMore false. With 25 the second page
    // holds 5 and ends the list.
    page.hasMore = result.value().docs.size() == static_cast<std::size_t>(kPageSize);
    done(Outcome<FeedbackPageResult>::success(std::move(page)));
  });
}

void FeedbackRepository::getStatusCounts(
    std::function<void(Outcome<std::map<UserFeedbackStatus, std::int64_t>>)> done) {
  using Counts = std::map<UserFeedbackStatus, std::int64_t>;
  services_.documents->query(
      Query::collection("feedback"), [done](CloudResult<QuerySnapshot> result) {
        if (!result.ok()) {
          AppLogger::e("Error fetching feedback counts", result.error().toString());
          done(Outcome<Counts>::failure(
              general("Failed to fetch feedback counts: ", result.error().toString())));
          return;
        }
        // Starting from zeros gives the caller an entry for these statuses even when no document
        // has them.
        Counts counts{{UserFeedbackStatus::open, 0},
                      {UserFeedbackStatus::done, 0},
                      {UserFeedbackStatus::closed, 0}};
        for (const DocumentSnapshot& doc : result.value().docs) {
          // The status is read through the model, so the counts follow the same parsing as the
          // pages of fetchFeedbackPage.
          const auto s = UserFeedbackModel::fromFirestoreData(doc.id, doc.data).status;
          counts[s] += 1;
        }
        done(Outcome<Counts>::success(std::move(counts)));
      });
}

void FeedbackRepository::updateStatus(const std::string& id, UserFeedbackStatus status,
                                      std::function<void(Outcome<void>)> done) {
  auto path = cloud_path::join({"feedback", id});
  if (!path) {
    AppLogger::e("Error updating feedback status", "invalid feedback id");
    done(Outcome<void>::failure(general("Failed to update feedback status: ", "invalid id")));
    return;
  }
  // Taken once, so that updatedAt and resolvedAt are equal when a feedback is resolved.
  const CloudJson now = Timestamp::now().toJson();
  CloudJson fields = {{"status", toName(status)}, {"updatedAt", now}};
  // Reopening clears the resolution time; setting another status stamps it anew, even if the
  // feedback was resolved before.
  fields["resolvedAt"] = status == UserFeedbackStatus::open ? CloudJson(nullptr) : now;
  services_.documents->update(*path, fields, [done](CloudStatus result) {
    if (!result.ok()) {
      AppLogger::e("Error updating feedback status", result.error().toString());
      done(Outcome<void>::failure(
          general("Failed to update feedback status: ", result.error().toString())));
      return;
    }
    done(Outcome<void>::success());
  });
}

}  // namespace veltaro
