/*
 * Drives the news list through a first page, next pages, refreshes and failures, and checks what
 * it holds after each step. A held repository stores requests by index, and a fixture builds a
 * provider container around it and keeps the list listened to. Tests wait for call 0, then answer
 * or fail calls by number, so one more request from the list would shift the later indexes. The
 * last test overrides the API client instead and lets a scripted server answer the HTTP request.
 */
#include <gtest/gtest.h>

#include <deque>

#include "app/core/errors/app_exception.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/features/news/notifiers/news_notifier.h"
#include "app/features/news/repository/news_repository.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

NewsModel item(const std::string& id) {
  NewsModel n;
  n.id = id;
  n.title = "Story " + id;
  // The same time for each item, so the order the tests expect is the order of the replies.
  n.publishedAt = DateTime::fromMicros(1'800'000'000'000'000, true);
  return n;
}

NewsListResult page(std::vector<std::string> ids, std::optional<std::string> next) {
  NewsListResult r;
  for (const auto& id : ids) r.items.push_back(item(id));
  r.nextCursor = std::move(next);
  return r;
}

// Holds every request until the test answers it, in any order.
class HeldNewsRepository : public NewsRepository {
 public:
  HeldNewsRepository() : NewsRepository(nullptr) {}
  struct Call {
    std::optional<std::string> cursor;
    std::function<void(Outcome<NewsListResult>)> done;
  };
  // Answers nothing by itself: it stores the cursor and a wrapped callback. The wrapper asks the
  // owner's token first, so an answer that comes after the owner is gone never reaches the list.
  void getNews(int, const std::optional<std::string>& cursor, const std::optional<std::string>&,
               const std::optional<std::string>&, LifetimeToken owner,
               std::function<void(Outcome<NewsListResult>)> done) const override {
    calls.push_back({cursor, [owner, done](Outcome<NewsListResult> r) {
                       if (owner.alive()) done(std::move(r));
                     }});
  }
  void answer(size_t i, NewsListResult r) {
    calls[i].done(Outcome<NewsListResult>::success(std::move(r)));
  }
  void fail(size_t i) {
    calls[i].done(
        Outcome<NewsListResult>::failure(std::make_exception_ptr(AppException::fromStatus(503))));
  }
  // Answered calls stay in, so an index keeps naming the same request. Appending to a deque leaves
  // its elements in place, so a callback may ask for another page while it runs from here. Mutable
  // because getNews() is const.
  mutable std::deque<Call> calls;
};

std::vector<std::string> idsOf(const NewsListState& s) {
  std::vector<std::string> ids;
  if (s.value()) {
    for (const auto& n : *s.value()) ids.push_back(n.id);
  }
  return ids;
}

// Member order matters: the container takes the repository, and the subscription takes the
// container and the query. They are torn down in reverse, so the subscription goes before what it
// listens to.
struct Feed {
  std::shared_ptr<HeldNewsRepository> repo = std::make_shared<HeldNewsRepository>();
  ProviderContainer container{{newsRepositoryProvider.overrideWithValue(repo)}};
  NewsQuery query;
  ProviderSubscription sub = container.listen(newsProvider(query), [](const NewsListState&) {});
  News& news() { return container.notifier(newsProvider(query)); }
  NewsListState state() { return container.read(newsProvider(query)); }
  void waitCalls(size_t n) {
    ASSERT_TRUE(test::pumpUntil([&] { return repo->calls.size() >= n; }));
  }
};

TEST(NewsFeedTest, PagesAppendOnlyNewItemsAndStopAtTheLastPage) {
  Feed f;
  f.waitCalls(1);
  f.repo->answer(0, page({"a", "b"}, "b"));
  EXPECT_EQ(idsOf(f.state()), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(f.news().hasMore());

  f.news().loadMore();
  f.news().loadMore();  // one next page at a time
  ASSERT_EQ(f.repo->calls.size(), 2u);
  EXPECT_TRUE(f.news().loadingMore());
  EXPECT_EQ(f.repo->calls[1].cursor, "b");
  // New items are compared with the list as it stood before the page, not with each other: "b" is
  // dropped, yet both "c" stay, which makes four.
  f.repo->answer(1, page({"b", "c", "c"}, "c"));  // repeats of the list are left out
  EXPECT_EQ(idsOf(f.state()), (std::vector<std::string>{"a", "b", "c", "c"}));
  EXPECT_FALSE(f.news().loadingMore());

  // A failed next page changes nothing; the next call asks for the same page again.
  f.news().loadMore();
  // Call 2 is the page after "c". Its failure must clear the loading mark, or the next loadMore()
  // would send nothing and call 3 would not exist.
  f.repo->fail(2);
  EXPECT_EQ(idsOf(f.state()), (std::vector<std::string>{"a", "b", "c", "c"}));
  f.news().loadMore();
  ASSERT_EQ(f.repo->calls.size(), 4u);
  EXPECT_EQ(f.repo->calls[3].cursor, "c");
  f.repo->answer(3, page({"a"}, std::nullopt));  // only repeats: the cursor still ends
  EXPECT_EQ(idsOf(f.state()).size(), 4u);
  EXPECT_FALSE(f.news().hasMore());
  f.news().loadMore();
  EXPECT_EQ(f.repo->calls.size(), 4u);
}

TEST(NewsFeedTest, ARefreshKeepsTheListOnFailureAndDropsANextPageThatLandsAfterIt) {
  Feed f;
  f.waitCalls(1);
  f.repo->answer(0, page({"a", "b"}, "b"));

  f.news().loadMore();  // call 1: the next page of the old list
  f.news().refresh();   // call 2
  EXPECT_FALSE(f.news().loadingMore());
  f.news().loadMore();  // the list is read from its start again: no next page meanwhile
  EXPECT_EQ(f.repo->calls.size(), 3u);
  // Still the answer of the old list, whose cursor was "b"; the refresh has not landed yet.
  EXPECT_TRUE(f.news().hasMore());
  f.repo->answer(2, page({"z", "a"}, "a"));
  f.repo->answer(1, page({"c"}, "c"));  // lands after the refresh: dropped
  EXPECT_EQ(idsOf(f.state()), (std::vector<std::string>{"z", "a"}));
  f.news().loadMore();
  EXPECT_EQ(f.repo->calls.back().cursor, "a");

  // A refresh that fails keeps the list and notes the error.
  bool done = false;
  f.news().refresh([&] { done = true; });
  // The loadMore() above is call 3 and still unanswered, so the refresh is the last call, number
  // 4.
  f.repo->fail(f.repo->calls.size() - 1);
  EXPECT_TRUE(done);
  EXPECT_TRUE(f.state().hasError());
  EXPECT_EQ(idsOf(f.state()), (std::vector<std::string>{"z", "a"}));
}

TEST(NewsFeedTest, AFirstPageThatFailsIsTheErrorState) {
  Feed f;
  f.waitCalls(1);
  f.repo->fail(0);
  EXPECT_TRUE(f.state().hasError());
  // With no earlier list to keep there is no value at all, unlike a failed refresh; idsOf() checks
  // for null for this state.
  EXPECT_EQ(f.state().value(), nullptr);
}

TEST(NewsFeedTest, AsksTheBackendForTheQueryAndSharesEqualQueries) {
  test::ScriptedServer server;
  server.set("GET /api/news", {404, "{}"});
  ProviderContainer container({veltaroApiClientProvider.overrideWithValue(server.client())});
  const NewsQuery query{.symbol = "NABIL", .source = NewsSource::sharesansar};
  auto a = container.listen(newsProvider(query), [](const NewsListState&) {});
  auto b = container.listen(newsProvider(NewsQuery{"NABIL", NewsSource::sharesansar}),
                            [](const NewsListState&) {});
  // A 404 counts as an empty last page, not as an error.
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(newsProvider(query)).hasData(); }));
  EXPECT_TRUE(container.read(newsProvider(query)).value()->empty());
  EXPECT_FALSE(container.notifier(newsProvider(query)).hasMore());
  // Two listeners with separately built but equal queries share one provider, hence one request.
  ASSERT_EQ(server.count("GET", "/api/news"), 1u);
  EXPECT_EQ(query.toString(), "NewsQuery(symbol: NABIL, source: sharesansar)");
  EXPECT_EQ(NewsQuery{}.toString(), "NewsQuery(symbol: null, source: null)");
}

}  // namespace
}  // namespace veltaro
