#pragma once

// The feedback queue's and the review list's decisions: labels, the count tiles, the badges'
// tones, the origin line and the review list's query and figures.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/features/feedback/models/user_feedback_model.h"
#include "app/features/review/models/app_review_model.h"
#include "app/features/review/repositories/review_repository.h"

namespace veltaro {

// "Open", "Done", "Closed"; "Feedback", "Feature Request"; "Feedback page", "Feedback prompt",
// "Shake to report".
std::string feedbackStatusLabel(UserFeedbackStatus status);
std::string feedbackTypeLabel(UserFeedbackType type);
std::string feedbackSourceLabel(FeedbackSource source);

// The three tiles: open, done and the sum of every count.
struct FeedbackTiles {
  std::int64_t open = 0;
  std::int64_t done = 0;
  std::int64_t total = 0;
  bool operator==(const FeedbackTiles&) const = default;
};
FeedbackTiles feedbackTiles(const std::map<UserFeedbackStatus, std::int64_t>& counts);

// The tone of a rating badge: loss for 1 and 2, amber for 3, gain for 4 and 5.
enum class RatingTone { loss, amber, gain };
RatingTone ratingTone(int rating);

// "<source>  ·  <screen>", either alone; none when the record has neither.
std::optional<std::string> feedbackOriginLine(const UserFeedbackModel& record);
// The sender line: the e-mail, or the name when the e-mail is empty.
std::string feedbackSender(const UserFeedbackModel& record);
// "Feedback marked Done."
std::string feedbackMarkedText(UserFeedbackStatus status);

inline constexpr std::size_t kReviewPageSize = 20;

// `app_reviews` newest first, only `rating` when given, 20 after `cursor`.
Query reviewsPageQuery(std::optional<int> rating, const std::optional<DocumentSnapshot>& cursor);
// The reviews of a reply; a document that does not read fails the page (as the statistics do).
std::vector<AppReviewModel> reviewsOf(const QuerySnapshot& docs);

// The filter chips: "All", "5 Stars" ... "1 Star".
struct ReviewFilterChip {
  std::string label;
  std::optional<int> rating;
};
const std::vector<ReviewFilterChip>& reviewFilterChips();

// The share of one distribution bar, 0 when there are no reviews.
double distributionShare(std::int64_t count, std::int64_t total);
// "4.5": the average with one decimal.
std::string reviewAverageText(const ReviewStats& stats);

}  // namespace veltaro
