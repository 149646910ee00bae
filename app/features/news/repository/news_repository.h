#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/news/models/news_model.h"

namespace veltaro {

class VeltaroApiClient;

// One page of the news feed.
struct NewsListResult {
  std::vector<NewsModel> items;
  std::optional<std::string> nextCursor;  // none on the last page

  bool operator==(const NewsListResult&) const = default;
};

// Reads a reply of GET /api/news: a 200 reply with an object gives its items (elements that are
// not objects skipped) and cursor; any other accepted reply gives the empty page. Throws
// std::invalid_argument when an item or the cursor cannot be read.
NewsListResult readNewsReply(int statusCode, const nlohmann::json& body);

// The market news of the backend, newest first.
class NewsRepository {
 public:
  explicit NewsRepository(std::shared_ptr<VeltaroApiClient> client) : client_(std::move(client)) {}
  virtual ~NewsRepository() = default;

  // GET /api/news with "limit" and, when given, "cursor", "symbol" and "source" (the outlet's
  // wire key). A transport failure arrives as the app's error; so does an unreadable item.
  virtual void getNews(int limit, const std::optional<std::string>& cursor,
                       const std::optional<std::string>& symbol,
                       const std::optional<std::string>& source, LifetimeToken owner,
                       std::function<void(Outcome<NewsListResult>)> done) const;

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<NewsRepository>> newsRepositoryProvider;

}  // namespace veltaro
