#pragma once

#include <compare>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/news/models/news_model.h"

namespace veltaro {

// Which news a list shows: one stock, one outlet, both or neither (all news).
struct NewsQuery {
  std::optional<std::string> symbol;
  std::optional<NewsSource> source;

  auto operator<=>(const NewsQuery&) const = default;
  bool operator==(const NewsQuery&) const = default;
  std::string toString() const;
};

using NewsListState = AsyncValue<std::vector<NewsModel>>;

// The growing news list of one query, page after page.
class News : public Notifier<NewsListState> {
 public:
  static constexpr int kPageSize = 20;

  explicit News(NewsQuery query) : query_(std::move(query)) {}

  NewsListState build() override;
  // Appends the next page when there is one and none is loading. Items already listed are left
  // out. A failure leaves the list and the cursor as they were, so the next call asks again.
  void loadMore();
  // Loads the first page again; the list stays shown meanwhile. Success replaces the list; a
  // failure keeps it and records the error. A next page still loading is dropped when it lands.
  void refresh(std::function<void()> done = {});

  bool hasMore() const { return hasMore_; }
  bool loadingMore() const { return loadingMore_; }
  const NewsQuery& query() const { return query_; }

 private:
  void loadFirstPage(std::function<void()> done);

  NewsQuery query_;
  std::optional<std::string> cursor_;
  bool hasMore_ = true;
  bool loadingMore_ = false;
  RequestGeneration firstPage_;
  RequestGeneration morePage_;
};

// One list per query, dropped when no screen watches it.
extern const NotifierProviderFamily<News, NewsQuery> newsProvider;

}  // namespace veltaro
