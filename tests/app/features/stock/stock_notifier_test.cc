#include "app/features/stock/notifiers/stock_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/core/state/main_loop.h"
#include "app/features/stock/notifiers/stock_detail_notifier.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "app/features/stock/notifiers/top_turnover_volume_notifier.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

StockListPtr listOf(std::initializer_list<const char*> symbols) {
  std::vector<StockModel> list;
  for (const char* s : symbols) {
    StockModel m;
    m.symbol = s;
    list.push_back(m);
  }
  return std::make_shared<const std::vector<StockModel>>(std::move(list));
}

class FakeRepository : public StockRepository {
 public:
  ListStream<StockModel> getAllStocksStream() override {
    return ListStream<StockModel>(
        [this](ListStream<StockModel>::OnData onData, std::function<void()> onDone) {
          ++listens;
          return live.stream().listen(std::move(onData), std::move(onDone));
        },
        [this](const StockListPtr& list) -> std::optional<std::chrono::system_clock::time_point> {
          if (list != keptList) return std::nullopt;
          return keptAt;
        });
  }
  void fetchAllStocks(LifetimeToken owner,
                      std::function<void(Outcome<StockListPtr>)> done) override {
    ++fetches;
    Outcome<StockListPtr> next =
        replies.empty() ? Outcome<StockListPtr>::success(listOf({})) : replies.front();
    if (!replies.empty()) replies.pop_front();
    postToMainLoop(owner, [done, next] { done(next); });
  }
  void getStockBySymbol(const std::string&, LifetimeToken owner,
                        std::function<void(Outcome<std::optional<StockModel>>)> done) override {
    Outcome<std::optional<StockModel>> next = detailReplies.front();
    detailReplies.pop_front();
    postToMainLoop(owner, [done, next] { done(next); });
  }
  void readKeptStocks(LifetimeToken owner,
                      std::function<void(std::optional<KeptList<StockModel>>)> done) override {
    postToMainLoop(owner, [done, kept = keptOnDisk] { done(kept); });
  }
  BroadcastStream<StockListPtr> live;
  // The live list kept on disk by an earlier run.
  std::optional<KeptList<StockModel>> keptOnDisk;
  // The list the stream hands on from a copy kept on disk, and when it was kept.
  StockListPtr keptList;
  std::chrono::system_clock::time_point keptAt;
  std::deque<Outcome<StockListPtr>> replies;
  std::deque<Outcome<std::optional<StockModel>>> detailReplies;
  int fetches = 0;
  int listens = 0;
};

class FakeCache : public StockListCache {
 public:
  bool hasNoCache() override { return !stored; }
  void getCachedStocks(std::function<void(std::optional<std::vector<StockModel>>)> done) override {
    auto copy = stored ? std::optional<std::vector<StockModel>>(*stored) : std::nullopt;
    postToMainLoop([done, copy] { done(copy); });
  }
  bool isCacheFreshFor(const std::optional<std::string>& asOf) override {
    return asOf && !asOf->empty() && *asOf == storedAsOf;
  }
  std::optional<std::string> cachedAsOf() override { return storedAsOf; }
  void cacheStocks(StockListPtr stocks, const std::string& asOf) override {
    ++writes;
    stored = *stocks;
    storedAsOf = asOf;
  }
  std::optional<std::vector<StockModel>> stored;
  std::string storedAsOf;
  int writes = 0;
};

class StockNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
        stockRepositoryProvider.overrideWithValue(repo_),
        stockListCacheProvider.overrideWithValue(cache_),
        stockMarketSummaryProvider.overrideWith(
            [] { return std::make_unique<StockMarketSummaryFeed>(); }),
    });
  }
  void start() {
    sub_ = container_->listen(stockProvider, [this](const AppState<StockListPtr>&) { ++changes_; });
  }
  void summary(const char* status, std::optional<std::string> asOf) {
    container_->notifier(stockMarketSummaryProvider).set({status, std::move(asOf)});
  }
  const AppState<StockListPtr>& state() { return container_->read(stockProvider); }
  std::string firstSymbol() {
    const auto* data = state().data();
    return data && !(*data)->empty() ? (*data)->front().symbol : "";
  }
  void settle() {
    test::pumpUntil([] { return false; }, 50);
  }

  std::shared_ptr<FakeRepository> repo_ = std::make_shared<FakeRepository>();
  std::shared_ptr<FakeCache> cache_ = std::make_shared<FakeCache>();
  std::unique_ptr<ProviderContainer> container_;
  ProviderSubscription sub_;
  int changes_ = 0;
};

TEST_F(StockNotifierTest, DiskCopyFirstThenLiveWhileOpenThenStoredOnClose) {
  cache_->stored = *listOf({"DISK"});
  cache_->storedAsOf = "day1";
  start();
  EXPECT_TRUE(state().isLoading());
  ASSERT_TRUE(test::pumpUntil([&] { return firstSymbol() == "DISK"; }));

  summary("open", "day2");
  summary("open", "day2");
  settle();
  EXPECT_EQ(repo_->listens, 1);  // attached once
  repo_->live.add(listOf({"LIVE1"}));
  EXPECT_EQ(firstSymbol(), "LIVE1");
  EXPECT_EQ(repo_->fetches, 0);

  summary("closed", "day2");
  settle();
  EXPECT_FALSE(container_->notifier(stockProvider).streamActive());
  EXPECT_EQ(cache_->writes, 1);
  EXPECT_EQ(cache_->storedAsOf, "day2");
  repo_->live.add(listOf({"AFTER"}));
  EXPECT_EQ(firstSymbol(), "LIVE1");  // detached

  // The same stamp again: the copy is fresh and a list is shown, nothing is fetched.
  summary("closed", "day2");
  container_->notifier(stockMarketSummaryProvider).set({"closed", std::string("day2")});
  settle();
  EXPECT_EQ(repo_->fetches, 0);
}

// A summary kept as "open" (another run's) attaches the stream; the backend's "closed" drops it
// before it delivered anything: the list is fetched, not left loading.
TEST_F(StockNotifierTest, AStreamDroppedBeforeItsFirstListFetchesTheList) {
  repo_->replies.push_back(Outcome<StockListPtr>::success(listOf({"REST"})));
  start();
  summary("open", "day1");
  settle();
  EXPECT_EQ(repo_->listens, 1);
  summary("closed", "day1");
  ASSERT_TRUE(test::pumpUntil([&] { return firstSymbol() == "REST"; }));
  EXPECT_FALSE(container_->notifier(stockProvider).streamActive());
  EXPECT_EQ(repo_->fetches, 1);
  EXPECT_EQ(cache_->writes, 1);
}

TEST_F(StockNotifierTest, ClosedMarketFetchesOnceAndStoresUnderTheStamp) {
  repo_->replies.push_back(Outcome<StockListPtr>::success(listOf({"REST"})));
  start();
  summary("closed", "day1");
  ASSERT_TRUE(test::pumpUntil([&] { return firstSymbol() == "REST"; }));
  EXPECT_EQ(cache_->writes, 1);
  summary("pre-open", "day1");
  settle();
  EXPECT_EQ(repo_->fetches, 1);
  // A stamp that is none: never fresh, fetched again, never stored.
  repo_->replies.push_back(Outcome<StockListPtr>::success(listOf({"AGAIN"})));
  summary("closed", std::nullopt);
  ASSERT_TRUE(test::pumpUntil([&] { return firstSymbol() == "AGAIN"; }));
  EXPECT_EQ(cache_->writes, 1);
}

TEST_F(StockNotifierTest, AFailedReadKeepsTheShownListAndNeverStores) {
  cache_->stored = *listOf({"DISK"});
  cache_->storedAsOf = "old";
  repo_->replies.push_back(
      Outcome<StockListPtr>::failure(std::make_exception_ptr(StockReadError("status 404"))));
  start();
  ASSERT_TRUE(test::pumpUntil([&] { return firstSymbol() == "DISK"; }));
  summary("closed", "new");
  ASSERT_TRUE(test::pumpUntil([&] { return repo_->fetches == 1; }));
  settle();
  EXPECT_EQ(firstSymbol(), "DISK");
  EXPECT_EQ(cache_->writes, 0);
  EXPECT_EQ(cache_->storedAsOf, "old");

  // A refresh that fails keeps the list too; it reports its end once the read has answered.
  repo_->replies.push_back(
      Outcome<StockListPtr>::failure(std::make_exception_ptr(StockReadError("status 500"))));
  bool refreshed = false;
  container_->notifier(stockProvider).refresh([&] { refreshed = true; });
  EXPECT_FALSE(refreshed);
  ASSERT_TRUE(test::pumpUntil([&] { return refreshed; }));
  EXPECT_EQ(repo_->fetches, 2);
  EXPECT_EQ(firstSymbol(), "DISK");
}

// Whoever asks (a Refresh, a poll, a market decision), a failed read over a shown list marks it
// stale with the time it dates from; asking again marks it retrying; the next good read or live
// list makes it current. While the market is open a refresh also reads the list once, so a
// backend that cannot be reached says so, and that read never overwrites a newer live list nor
// is stored.
TEST_F(StockNotifierTest, AFailedRefreshMarksTheListStaleUntilTheNextGoodReplyOrPush) {
  auto health = [&] { return container_->read(stockListHealthProvider); };
  auto fail = [&](const char* why) {
    repo_->replies.push_back(
        Outcome<StockListPtr>::failure(std::make_exception_ptr(StockReadError(why))));
  };
  auto refresh = [&] {
    bool over = false;
    container_->notifier(stockProvider).refresh([&] { over = true; });
    EXPECT_TRUE(health().stale() ? health().retrying : !health().retrying);
    ASSERT_TRUE(test::pumpUntil([&] { return over; }));
  };
  repo_->replies.push_back(Outcome<StockListPtr>::success(listOf({"REST"})));
  start();
  summary("closed", "d1");
  ASSERT_TRUE(test::pumpUntil([&] { return firstSymbol() == "REST"; }));
  EXPECT_FALSE(health().stale());
  const auto firstAt = health().asOf;
  ASSERT_TRUE(firstAt.has_value());

  fail("status 503");
  refresh();
  EXPECT_EQ(firstSymbol(), "REST");
  EXPECT_TRUE(health().stale());
  EXPECT_FALSE(health().retrying);
  EXPECT_EQ(health().asOf, firstAt);  // dated from the list still shown

  fail("connection refused");
  refresh();  // a retry that fails again stays stale, no longer retrying
  EXPECT_TRUE(health().stale());
  EXPECT_FALSE(health().retrying);

  repo_->replies.push_back(Outcome<StockListPtr>::success(listOf({"BACK"})));
  refresh();
  EXPECT_EQ(firstSymbol(), "BACK");
  EXPECT_FALSE(health().stale());
  const int writes = cache_->writes;

  // Open market: the stream's replay at attach is no new push; the read decides.
  summary("open", "d1");
  settle();
  fail("status 502");
  refresh();
  EXPECT_TRUE(container_->notifier(stockProvider).streamActive());
  EXPECT_TRUE(health().stale());
  repo_->live.add(listOf({"PUSH"}));  // the stream is back: current again
  EXPECT_EQ(firstSymbol(), "PUSH");
  EXPECT_FALSE(health().stale());

  // A read out while a live list arrives does not overwrite it, and nothing is stored.
  repo_->replies.push_back(Outcome<StockListPtr>::success(listOf({"OLDER"})));
  bool over = false;
  container_->notifier(stockProvider).refresh([&] { over = true; });
  repo_->live.add(listOf({"NEWER"}));
  ASSERT_TRUE(test::pumpUntil([&] { return over; }));
  EXPECT_EQ(firstSymbol(), "NEWER");
  EXPECT_FALSE(health().stale());
  EXPECT_EQ(cache_->writes, writes);
}

// A list kept on disk by an earlier run (the stored list, or the live stream's copy) is old data:
// its health dates from when it was kept, a failed refresh over it says so, and a read out while
// the stream hands it on is not dropped as older.
TEST_F(StockNotifierTest, AKeptListDatesFromWhenItWasKeptAndIsNoUpdate) {
  using std::chrono::system_clock;
  auto health = [&] { return container_->read(stockListHealthProvider); };
  // 2:50 PM in Nepal on 2 January 2027.
  const system_clock::time_point storedAt(std::chrono::seconds(1798880700));
  cache_->stored = *listOf({"DISK"});
  cache_->storedAsOf = "2027-01-02T14:50:00";
  start();
  ASSERT_TRUE(test::pumpUntil([&] { return firstSymbol() == "DISK"; }));
  EXPECT_EQ(health().asOf, storedAt);
  EXPECT_FALSE(health().stale());
  repo_->replies.push_back(Outcome<StockListPtr>::failure(
      std::make_exception_ptr(StockReadError("connection refused"))));
  bool over = false;
  container_->notifier(stockProvider).refresh([&] { over = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return over; }));
  EXPECT_TRUE(health().stale());
  EXPECT_EQ(health().asOf, storedAt);

  // The stream's own kept copy, handed on while a read is out.
  summary("open", "d1");
  settle();
  repo_->keptList = listOf({"SNAPSHOT"});
  repo_->keptAt = storedAt + std::chrono::minutes(5);
  repo_->replies.push_back(Outcome<StockListPtr>::success(listOf({"READ"})));
  over = false;
  container_->notifier(stockProvider).refresh([&] { over = true; });
  repo_->live.add(repo_->keptList);
  EXPECT_EQ(firstSymbol(), "SNAPSHOT");
  EXPECT_EQ(health().asOf, repo_->keptAt);
  ASSERT_TRUE(test::pumpUntil([&] { return over; }));
  EXPECT_EQ(firstSymbol(), "READ");
  EXPECT_FALSE(health().stale());
}

// With no list stored under a stamp (the market was open when the app last ran), the live list
// kept on disk shows at once, dated from when it was kept; the backend's read failing before or
// after it lands leaves it shown and stale.
TEST_F(StockNotifierTest, WithNoStoredListTheKeptLiveListShowsAndAFailedReadMarksItStale) {
  auto health = [&] { return container_->read(stockListHealthProvider); };
  const std::chrono::system_clock::time_point keptAt(std::chrono::seconds(1798880700));
  repo_->keptOnDisk = KeptList<StockModel>{listOf({"KEPT"}), keptAt};
  repo_->replies.push_back(Outcome<StockListPtr>::failure(
      std::make_exception_ptr(StockReadError("connection refused"))));
  start();
  summary("closed", "d1");
  ASSERT_TRUE(test::pumpUntil(
      [&] { return repo_->fetches == 1 && firstSymbol() == "KEPT" && health().stale(); }));
  EXPECT_EQ(health().asOf, keptAt);
  settle();
  EXPECT_EQ(firstSymbol(), "KEPT");
  EXPECT_EQ(cache_->writes, 0);
}

// The stock page's record: a refresh over it never goes back to loading; a failed one keeps the
// record and marks it stale, a good one replaces it and makes it current. A failed first read is
// the error.
TEST_F(StockNotifierTest, AStockRecordStaysThroughAFailedRefreshMarkedStale) {
  auto record = [](double ltp) {
    StockModel m;
    m.symbol = "PAMC";
    m.ltp = ltp;
    return Outcome<std::optional<StockModel>>::success(m);
  };
  const auto failure = Outcome<std::optional<StockModel>>::failure(
      std::make_exception_ptr(StockReadError("status 503")));
  repo_->detailReplies = {record(500), failure, record(510)};
  std::vector<AppState<std::optional<StockModel>>> seen;
  auto detailSub =
      container_->listen(stockDetailProvider("PAMC"),
                         [&](const AppState<std::optional<StockModel>>& s) { seen.push_back(s); });
  auto& detail = container_->notifier(stockDetailProvider("PAMC"));
  auto health = [&] { return container_->read(stockDetailHealthProvider("PAMC")); };
  auto ltp = [&] {
    const auto* d = container_->read(stockDetailProvider("PAMC")).data();
    return d && *d ? (*d)->ltp : -1.0;
  };
  ASSERT_TRUE(test::pumpUntil([&] { return ltp() == 500; }));
  seen.clear();

  detail.refresh("PAMC");
  EXPECT_FALSE(health().stale());  // a current record asked again stays current
  ASSERT_TRUE(test::pumpUntil([&] { return health().stale(); }));
  EXPECT_EQ(ltp(), 500);
  EXPECT_FALSE(health().retrying);

  detail.refresh("PAMC");
  EXPECT_TRUE(health().retrying);
  ASSERT_TRUE(test::pumpUntil([&] { return ltp() == 510; }));
  EXPECT_FALSE(health().stale());
  for (const auto& s : seen) EXPECT_TRUE(s.isSuccess());  // never loading, never the error

  repo_->detailReplies = {failure};
  auto firstSub = container_->listen(stockDetailProvider("NONE"),
                                     [](const AppState<std::optional<StockModel>>&) {});
  ASSERT_TRUE(
      test::pumpUntil([&] { return container_->read(stockDetailProvider("NONE")).isError(); }));
  EXPECT_FALSE(container_->read(stockDetailHealthProvider("NONE")).stale());
}

TEST_F(StockNotifierTest, AFailedFirstLoadIsAnErrorState) {
  repo_->replies.push_back(Outcome<StockListPtr>::failure(
      std::make_exception_ptr(StockReadError("Could not load the stock list (status 503)"))));
  start();
  summary("closed", "day1");
  ASSERT_TRUE(test::pumpUntil([&] { return state().isError(); }));
  EXPECT_EQ(state().errorValue()->message, "Could not load the stock list (status 503)");
  EXPECT_EQ(container_->read(stocksErrorProvider),
            std::optional<std::string>("Could not load the stock list (status 503)"));
  const auto top = container_->read(topTurnoverVolumeProvider);
  EXPECT_FALSE(top.isLoading);
  EXPECT_TRUE(top.topTurnover.empty());
  EXPECT_EQ(container_->read(availableSectorsProvider), std::vector<std::string>{"All"});
}

TEST_F(StockNotifierTest, NoSummaryNoActionAndDisposeDropsAPendingFetch) {
  start();
  settle();
  EXPECT_EQ(repo_->fetches, 0);
  EXPECT_EQ(repo_->listens, 0);
  EXPECT_TRUE(container_->read(stocksLoadingProvider));
  repo_->replies.push_back(Outcome<StockListPtr>::success(listOf({"LATE"})));
  summary("closed", "d");
  container_->invalidate(stockProvider);
  settle();
  EXPECT_NE(firstSymbol(), "LATE");
}

}  // namespace
}  // namespace veltaro
