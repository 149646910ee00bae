/*
 * Reads the app review collection and folds it into one summary of counts, average and
 * distribution. A failed query and a document that cannot be parsed both end in the same catch
 * block, which logs the cause and hands the caller a failed outcome.
 */
#include "app/features/review/repositories/review_repository.h"

#include <stdexcept>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/features/review/models/app_review_model.h"

namespace veltaro {

const Provider<std::shared_ptr<ReviewRepository>> reviewRepositoryProvider(
    "reviewRepositoryProvider",
    [](Ref& ref) {
      return std::make_shared<ReviewRepository>(ref.read(cloudServicesProvider).documents);
    },
    {.autoDispose = true});

void ReviewRepository::getReviewStats(std::function<void(Outcome<ReviewStats>)> done) {
  // The callback captures `done` but not `this`, so a reply does not depend on the auto-disposed
  // repository still being there.
  documents_->query(Query::collection("app_reviews"), [done](CloudResult<QuerySnapshot> result) {
    try {
      if (!result.ok()) throw std::runtime_error(result.error().toString());
      ReviewStats stats;
      std::int64_t sum = 0;
      for (const DocumentSnapshot& doc : result.value().docs) {
        const AppReviewModel review = AppReviewModel::fromFirestore(doc.id, doc.data);
        stats.total += 1;
        sum += review.rating;
        stats.distribution[review.rating] += 1;
        if (review.isNativeReview) stats.nativeCount += 1;
        if (review.feedback && !review.feedback->empty()) stats.feedbackCount += 1;
      }
      // The sum stays an integer and is divided once: ratings 5, 4 and 4 give 13 / 3, about 4.33.
      // With no reviews the average keeps its 0.0.
      if (stats.total > 0) stats.average = static_cast<double>(sum) / stats.total;
      done(Outcome<ReviewStats>::success(std::move(stats)));
    } catch (const std::exception& e) {
      AppLogger::e("Error fetching review stats", e.what());
      done(Outcome<ReviewStats>::failure(std::make_exception_ptr(
          std::runtime_error(std::string("Failed to fetch review stats: ") + e.what()))));
    }
  });
}

}  // namespace veltaro
