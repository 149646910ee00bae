/*
 * Runs the query for published articles, converts the returned documents and reports one Outcome
 * to the caller. The provider at the end builds the repository on the shared cloud document
 * service.
 */
#include "app/features/trade_tools/repositories/education_repository.h"

#include <exception>
#include <stdexcept>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

Query EducationRepository::publishedQuery() {
  return Query::collection(kEducationCollection)
      .whereEqualTo("isPublished", true)
      .orderBy("order")
      .orderBy("createdAt", true);
}

void EducationRepository::fetchArticles(
    std::function<void(Outcome<std::vector<EducationArticle>>)> done) {
  using Result = Outcome<std::vector<EducationArticle>>;
  // The callback captures done and not this, so an answer that arrives after the auto-disposed
  // repository has gone still reaches its caller.
  documents_->query(publishedQuery(), [done](CloudResult<QuerySnapshot> snap) {
    if (!snap.ok()) {
      AppLogger::e("EducationRepository: query failed: " + snap.error().toString());
      return done(Result::failure(std::make_exception_ptr(
          std::runtime_error("Failed to load articles: " + snap.error().message))));
    }
    // Of five documents with one unreadable, four are delivered and the read still succeeds. An
    // empty snapshot is also a success, with an empty list.
    std::vector<EducationArticle> articles;
    for (const auto& doc : snap.value().docs) {
      try {
        articles.push_back(EducationArticle::fromDocument(doc));
      } catch (const std::exception& e) {
        // One bad document hides only itself.
        AppLogger::w("EducationRepository: skipped article " + doc.id + ": " + e.what());
      }
    }
    done(Result::success(std::move(articles)));
  });
}

const Provider<std::shared_ptr<EducationRepository>> educationRepositoryProvider(
    "educationRepositoryProvider",
    [](Ref& ref) {
      return std::make_shared<EducationRepository>(ref.read(cloudServicesProvider).documents);
    },
    {.autoDispose = true});

}  // namespace veltaro
