/*
 * Turns feedback and review values into the texts, tones, counts and store queries that the admin
 * views work with. No function keeps state that changes between calls. The status and source
 * labels are built into longer lines, so rewording one also changes the marked message or the
 * origin line. For reviews, reviewsPageQuery describes a page and reviewsOf converts its reply in
 * the same order.
 */
#include "app/features/admin/models/admin_feedback_queue.h"
#include "app/core/utils/plain_number.h"

#include <stdexcept>

namespace veltaro {

std::string feedbackStatusLabel(UserFeedbackStatus status) {
  switch (status) {
    case UserFeedbackStatus::open:
      return "Open";
    case UserFeedbackStatus::done:
      return "Done";
    case UserFeedbackStatus::closed:
      return "Closed";
  }
  // Reached only by a value outside the three enumerators, for example one cast from a number.
  return "Open";
}

std::string feedbackTypeLabel(UserFeedbackType type) {
  return type == UserFeedbackType::featureRequest ? "Feature Request" : "Feedback";
}

std::string feedbackSourceLabel(FeedbackSource source) {
  switch (source) {
    case FeedbackSource::page:
      return "Feedback page";
    case FeedbackSource::prompt:
      return "Feedback prompt";
    case FeedbackSource::shake:
      return "Shake to report";
  }
  return "Feedback page";
}

FeedbackTiles feedbackTiles(const std::map<UserFeedbackStatus, std::int64_t>& counts) {
  FeedbackTiles t;
  for (const auto& [status, n] : counts) {
    if (status == UserFeedbackStatus::open) t.open = n;
    if (status == UserFeedbackStatus::done) t.done = n;
    // Closed has no tile of its own but still counts here: open 4, done 3 and closed 2 give a
    // total of 9.
    t.total += n;
  }
  return t;
}

RatingTone ratingTone(int rating) {
  // The range is not checked: 0 falls under loss and 6 under gain.
  if (rating <= 2) return RatingTone::loss;
  if (rating == 3) return RatingTone::amber;
  return RatingTone::gain;
}

std::optional<std::string> feedbackOriginLine(const UserFeedbackModel& record) {
  // A screen that is set but empty counts as absent, so the separator never ends a line.
  const bool hasScreen = record.screen && !record.screen->empty();
  if (!record.source && !hasScreen) return std::nullopt;
  if (!record.source) return *record.screen;
  const std::string source = feedbackSourceLabel(*record.source);
  return hasScreen ? source + "  \u00b7  " + *record.screen : source;
}

std::string feedbackSender(const UserFeedbackModel& record) {
  return record.userEmail.empty() ? record.userName : record.userEmail;
}

std::string feedbackMarkedText(UserFeedbackStatus status) {
  return "Feedback marked " + feedbackStatusLabel(status) + ".";
}

Query reviewsPageQuery(std::optional<int> rating, const std::optional<DocumentSnapshot>& cursor) {
  Query q = Query::collection("app_reviews");
  if (rating) q = q.whereEqualTo("rating", *rating);
  q = q.orderBy("createdAt", true).limit(static_cast<std::int64_t>(kReviewPageSize));
  return cursor ? q.startAfter(*cursor) : q;
}

std::vector<AppReviewModel> reviewsOf(const QuerySnapshot& docs) {
  std::vector<AppReviewModel> out;
  // An exception from one document leaves the function, so the caller gets no partial list.
  for (const auto& doc : docs.docs) out.push_back(AppReviewModel::fromFirestore(doc.id, doc.data));
  return out;
}

const std::vector<ReviewFilterChip>& reviewFilterChips() {
  static const std::vector<ReviewFilterChip> chips = {{"All", std::nullopt}, {"5 Stars", 5},
                                                      {"4 Stars", 4},        {"3 Stars", 3},
                                                      {"2 Stars", 2},        {"1 Star", 1}};
  return chips;
}

double distributionShare(std::int64_t count, std::int64_t total) {
  // Keeps a zero total away from the division; 3 of 12 gives 0.25.
  if (total < 1) return 0.0;
  return static_cast<double>(count) / static_cast<double>(total);
}

std::string reviewAverageText(const ReviewStats& stats) {
  return plainFixed(stats.average, 1);
}

}  // namespace veltaro
