#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

// The summary of every app review.
struct ReviewStats {
  std::int64_t total = 0;
  double average = 0.0;
  // Count per rating; 1..5 always present, a rating outside them adds its own entry.
  std::map<int, std::int64_t> distribution{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
  std::int64_t nativeCount = 0;
  std::int64_t feedbackCount = 0;

  bool operator==(const ReviewStats&) const = default;
};

// Reads the app reviews (the app writes none).
class ReviewRepository {
 public:
  explicit ReviewRepository(std::shared_ptr<CloudDocuments> documents)
      : documents_(std::move(documents)) {}

  // Reads the whole collection each time. Fails with "Failed to fetch review stats: " and the
  // cause when the read or any document fails.
  void getReviewStats(std::function<void(Outcome<ReviewStats>)> done);

 private:
  std::shared_ptr<CloudDocuments> documents_;
};

extern const Provider<std::shared_ptr<ReviewRepository>> reviewRepositoryProvider;

}  // namespace veltaro
