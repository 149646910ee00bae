#pragma once

// The reader of the education articles: the published documents of `education`, by `order`
// and then newest first, read once. A document that does not read as an article is left out
// and logged; a query the store cannot answer fails the read. Callbacks run on the main loop.

#include <functional>
#include <memory>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/trade_tools/models/education_article.h"

namespace veltaro {

class EducationRepository {
 public:
  explicit EducationRepository(std::shared_ptr<CloudDocuments> documents)
      : documents_(std::move(documents)) {}
  virtual ~EducationRepository() = default;

  virtual void fetchArticles(std::function<void(Outcome<std::vector<EducationArticle>>)> done);

  // The query of the published articles.
  static Query publishedQuery();

 private:
  std::shared_ptr<CloudDocuments> documents_;
};

extern const Provider<std::shared_ptr<EducationRepository>> educationRepositoryProvider;

}  // namespace veltaro
