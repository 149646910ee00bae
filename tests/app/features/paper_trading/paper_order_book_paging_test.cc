// The order book's completed orders, page by page: full pages ask for more, a short or empty one
// ends the paging, one next page at a time, a refresh starts again and drops the page it
// overtook, a failed read stops the paging as an error.
#include "app/features/paper_trading/notifiers/paper_order_book_paging.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

namespace veltaro {
namespace {

// A store of `count` orders, newest first, answering reads only when told to.
struct FakeOrders {
  int count = 0;
  bool portfolio = true;
  bool failNext = false;
  std::vector<std::optional<std::string>> asked;  // the cursor of every read
  std::deque<std::function<void()>> waiting;

  PaperOrderBookPaging make(int* changes) {
    return PaperOrderBookPaging(
        [this](std::function<void(std::optional<std::string>)> done) {
          done(portfolio ? std::optional<std::string>("p1") : std::nullopt);
        },
        [this](const std::string&, std::optional<DocumentSnapshot> after,
               std::function<void(Outcome<PaperTransactionsPage>)> done) {
          asked.push_back(after ? std::optional(after->id) : std::nullopt);
          const bool fail = failNext;
          failNext = false;
          waiting.push_back([this, after, done, fail] {
            if (fail) {
              return done(Outcome<PaperTransactionsPage>::failure(
                  std::make_exception_ptr(std::runtime_error("offline"))));
            }
            PaperTransactionsPage page;
            const int from = after ? std::stoi(after->id) + 1 : 0;
            for (int i = from; i < count && i < from + 15; ++i) {
              page.transactions.push_back({.id = std::to_string(i), .symbol = "S"});
              page.lastDoc = DocumentSnapshot{
                  .path = "t/" + std::to_string(i), .id = std::to_string(i), .exists = true};
            }
            page.hasMore = page.transactions.size() == 15;
            done(Outcome<PaperTransactionsPage>::success(std::move(page)));
          });
        },
        [changes] { ++*changes; });
  }
  void answerAll() {
    while (!waiting.empty()) {
      auto next = std::move(waiting.front());
      waiting.pop_front();
      next();
    }
  }
};

TEST(PaperOrderBookPaging, FullPagesAskForMoreUntilAShortOrEmptyOne) {
  struct Case {
    int orders;
    std::vector<std::optional<std::string>> reads;  // cursors, in order
    std::size_t shown;
  };
  const std::vector<Case> cases = {
      {5, {std::nullopt}, 5},
      {15, {std::nullopt, "14"}, 15},  // a full last page asks once more, for nothing
      {32, {std::nullopt, "14", "29"}, 32},
      {0, {std::nullopt}, 0},
  };
  for (const Case& c : cases) {
    FakeOrders store{.count = c.orders};
    int changes = 0;
    PaperOrderBookPaging paging = store.make(&changes);
    paging.loadFirst();
    EXPECT_FALSE(paging.state().firstPageLoaded);
    store.answerAll();
    ASSERT_TRUE(paging.state().firstPageLoaded);
    for (int i = 0; i < 5; ++i) {
      paging.loadMore();
      store.answerAll();
    }
    EXPECT_EQ(store.asked, c.reads) << c.orders;
    EXPECT_EQ(paging.state().orders.size(), c.shown) << c.orders;
    EXPECT_FALSE(paging.state().hasMore);
    EXPECT_FALSE(paging.state().loadingMore);
    EXPECT_EQ(paging.state().error, nullptr);
    if (c.shown > 0) {
      EXPECT_EQ(paging.state().orders.back().id, std::to_string(c.shown - 1));
    }
  }
}

TEST(PaperOrderBookPaging, OneNextPageAtATimeAndNoneBeforeTheFirst) {
  FakeOrders store{.count = 40};
  int changes = 0;
  PaperOrderBookPaging paging = store.make(&changes);
  paging.loadMore();  // no page read yet: no cursor
  EXPECT_TRUE(store.asked.empty());
  paging.loadFirst();
  store.answerAll();
  paging.loadMore();
  EXPECT_TRUE(paging.state().loadingMore);
  paging.loadMore();
  paging.loadMore();
  EXPECT_EQ(store.asked.size(), 2u);
  store.answerAll();
  EXPECT_FALSE(paging.state().loadingMore);
  EXPECT_EQ(paging.state().orders.size(), 30u);
}

TEST(PaperOrderBookPaging, ARefreshEmptiesTheListAndDropsThePageItOvertook) {
  FakeOrders store{.count = 40};
  int changes = 0;
  PaperOrderBookPaging paging = store.make(&changes);
  paging.loadFirst();
  store.answerAll();
  paging.loadMore();  // in flight when the refresh comes
  bool refreshed = false;
  paging.refresh([&] { refreshed = true; });
  EXPECT_TRUE(paging.state().orders.empty());
  EXPECT_FALSE(paging.state().firstPageLoaded);
  EXPECT_TRUE(paging.state().hasMore);
  EXPECT_FALSE(paging.state().loadingMore);
  store.answerAll();  // the old second page, then the new first page
  EXPECT_TRUE(refreshed);
  EXPECT_EQ(paging.state().orders.size(), 15u);
  EXPECT_EQ(paging.state().orders.front().id, "0");
  EXPECT_EQ(paging.state().orders.back().id, "14");
}

TEST(PaperOrderBookPaging, AFailedReadStopsThePagingAsAnError) {
  FakeOrders store{.count = 40, .failNext = true};
  int changes = 0;
  PaperOrderBookPaging paging = store.make(&changes);
  paging.loadFirst();
  store.answerAll();
  EXPECT_TRUE(paging.state().firstPageLoaded);
  EXPECT_NE(paging.state().error, nullptr);
  EXPECT_FALSE(paging.state().hasMore);
  // A refresh reads again; a later page that fails keeps what was loaded.
  paging.refresh();
  store.answerAll();
  EXPECT_EQ(paging.state().error, nullptr);
  store.failNext = true;
  paging.loadMore();
  store.answerAll();
  EXPECT_EQ(paging.state().orders.size(), 15u);
  EXPECT_NE(paging.state().error, nullptr);
  EXPECT_FALSE(paging.state().hasMore);
  EXPECT_FALSE(paging.state().loadingMore);
}

TEST(PaperOrderBookPaging, WithoutAPortfolioNothingIsRead) {
  FakeOrders store{.count = 40, .portfolio = false};
  int changes = 0;
  PaperOrderBookPaging paging = store.make(&changes);
  bool done = false;
  paging.loadFirst([&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_TRUE(store.asked.empty());
  EXPECT_FALSE(paging.state().firstPageLoaded);
}

TEST(PaperOrderBookPaging, NearTheEndIsWithin200Px) {
  EXPECT_TRUE(PaperOrderBookPaging::nearTheEnd(800, 1000));
  EXPECT_TRUE(PaperOrderBookPaging::nearTheEnd(1000, 1000));
  EXPECT_FALSE(PaperOrderBookPaging::nearTheEnd(799, 1000));
  EXPECT_TRUE(PaperOrderBookPaging::nearTheEnd(0, 0));  // a list shorter than the view
}

}  // namespace
}  // namespace veltaro
