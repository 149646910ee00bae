// The per-stock floor-sheet, bulk-deal and broker notifiers: paging, filters, and only the
// newest request's result landing when loads overlap.
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <deque>

#include "app/core/errors/message_exception.h"
#include "app/features/brokers/repositories/broker_analysis_repository.h"
#include "app/features/brokers/repositories/broker_dominance_repository.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/brokers/repositories/bulk_transactions_repository.h"
#include "app/features/brokers/repositories/stock_broker_repository.h"
#include "tests/support/manual_timers.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Holds every request until the test answers it, in any order; the broker names come at once.
class HeldRepository : public StockBrokerRepository,
                       public BulkTransactionsRepository,
                       public BrokerDominanceRepository {
 public:
  // The bases are built with null, so a test must get by with the four methods overridden below,
  // none of which calls into a base.
  HeldRepository()
      : StockBrokerRepository(nullptr),
        BulkTransactionsRepository(nullptr),
        BrokerDominanceRepository(nullptr) {}

  // Keeps the whole query, so a test can check page, filters and sort before it calls done with an
  // answer of its choice.
  struct FloorCall {
    QueryParameters query;
    std::function<void(Outcome<FloorSheetResult>)> done;
  };
  struct BulkCall {
    std::int64_t page;
    std::function<void(Outcome<BulkTransactionsResult>)> done;
  };
  // Requests queue in the order they were made. Tests clear the queue after answering, so index 0
  // is the next request; a callback to be answered later has to be moved out before that clear.
  std::deque<FloorCall> floor;
  std::deque<BulkCall> bulk;
  std::deque<std::function<void(Outcome<StockBrokerFlow>)>> flows;

  // The lifetime token is ignored, so an overtaken request can still be answered. Dropping that
  // late result is then up to the notifier, which is what the overlap tests check.
  void fetchFloorSheet(QueryParameters query, LifetimeToken,
                       std::function<void(Outcome<FloorSheetResult>)> done) override {
    floor.push_back({std::move(query), std::move(done)});
  }
  void fetchBulkTransactions(std::int64_t page, std::int64_t, const std::string&,
                             const std::string&, LifetimeToken,
                             std::function<void(Outcome<BulkTransactionsResult>)> done) override {
    bulk.push_back({page, std::move(done)});
  }
  // Answers inside the call with no names, so fetchStockFlow is the only step of a broker flow
  // that waits for the test.
  void brokerNames(LifetimeToken, std::function<void(const BrokerNames&)> done) override {
    done({});
  }
  void fetchStockFlow(const BrokerNames&, const std::string&, AccDistTimeframe, LifetimeToken,
                      std::function<void(Outcome<StockBrokerFlow>)> done) override {
    flows.push_back(std::move(done));
  }
};

// No broker houses, at once.
class NoHouses : public BrokerHousesRepository {
 public:
  NoHouses() : BrokerHousesRepository(nullptr) {}
  // Succeeds with an empty list before it returns; a failure here would send the flow test down
  // another path.
  void fetchAll(LifetimeToken,
                std::function<void(Outcome<std::vector<BrokerHouse>>)> done) override {
    done(Outcome<std::vector<BrokerHouse>>::success({}));
  }
};

// Builds a one-row reply whose contract id marks which request it answered. The paging says 3
// pages, so moves to pages 2 and 3 are allowed from page 1.
FloorSheetResult floorPage(std::int64_t page, std::int64_t contract) {
  FloorSheetResult r;
  FloorSheetItem item;
  item.contractId = contract;
  r.items = {item};
  r.summary = {1000, 10, 1};
  r.pagination = {page, 3, 300, 100};
  return r;
}

// Wraps the text in the error type whose message reaches the state unchanged: "No connection" is
// later read back as just that, while a MessageException gains an "Exception: " prefix.
template <typename T>
Outcome<T> failed(const std::string& text) {
  return Outcome<T>::failure(std::make_exception_ptr(StockBrokerDataError(text)));
}

// One HeldRepository stands behind three providers, so a test sees all held requests in one
// object. The repository and timers are declared before the container because its initialiser uses
// them; members are also destroyed in reverse, so the container goes first.
class StockBrokerNotifiersTest : public ::testing::Test {
 protected:
  std::shared_ptr<HeldRepository> repo = std::make_shared<HeldRepository>();
  std::shared_ptr<test::ManualTimers> timers = std::make_shared<test::ManualTimers>();
  ProviderContainer container{
      {stockBrokerRepositoryProvider.overrideWithValue(
           std::shared_ptr<StockBrokerRepository>(repo)),
       bulkTransactionsRepositoryProvider.overrideWithValue(
           std::shared_ptr<BulkTransactionsRepository>(repo)),
       brokerDominanceRepositoryProvider.overrideWithValue(
           std::shared_ptr<BrokerDominanceRepository>(repo)),
       brokerHousesRepositoryProvider.overrideWithValue(
           std::shared_ptr<BrokerHousesRepository>(std::make_shared<NoHouses>())),
       stockBrokerFlowTimersProvider.overrideWithValue(timers)}};
};

// Runs the same overlap twice, with the overtaken page answering before the refresh and then after
// it. Both orders must end in the refresh's row.
TEST_F(StockBrokerNotifiersTest, FloorSheetRefreshRacingAPageKeepsOnlyTheNewestResult) {
  const auto& provider = symbolFloorSheetProvider("NABIL");
  // The subscription keeps the provider watched for the whole test; without a listener it could be
  // disposed between steps.
  auto sub = container.listen(provider, [](const auto&) {});
  EXPECT_TRUE(container.read(provider).isLoading);
  // The first floor-sheet request is waited for by turning the main loop. Later ones are read
  // straight after the notifier call, so those must be sent within the call.
  ASSERT_TRUE(test::pumpUntil([&] { return repo->floor.size() == 1; }));
  EXPECT_EQ(repo->floor[0].query.at("page"), "1");
  EXPECT_EQ(repo->floor[0].query.at("symbol"), "NABIL");
  repo->floor[0].done(Outcome<FloorSheetResult>::success(floorPage(1, 1)));
  repo->floor.clear();
  auto& notifier = container.notifier(provider);

  for (bool pageFirst : {true, false}) {
    // Each round starts with a buyer filter set, so that the refresh has something to drop.
    notifier.applyFilters("58", std::nullopt, std::nullopt);
    repo->floor.front().done(Outcome<FloorSheetResult>::success(floorPage(1, 1)));
    repo->floor.clear();
    notifier.nextPage();   // page 2 asked...
    notifier.goToPage(3);  // ...and a move while it loads is refused
    notifier.refresh();    // then a refresh overtakes it
    // Exactly two requests: page 2 and the refresh. A third would mean goToPage(3) was not
    // refused.
    ASSERT_EQ(repo->floor.size(), 2u);
    EXPECT_EQ(repo->floor[0].query.at("page"), "2");
    EXPECT_EQ(repo->floor[0].query.at("buyerMemberId"), "58");
    // A refresh asks without the buyer filter, and the state's filters are back at their defaults
    // once it lands.
    EXPECT_FALSE(repo->floor[1].query.contains("buyerMemberId"));
    // Both callbacks are moved out first, as clearing the queue destroys the ones still in it.
    auto page2 = std::move(repo->floor[0].done);
    auto refreshed = std::move(repo->floor[1].done);
    repo->floor.clear();
    if (pageFirst) page2(Outcome<FloorSheetResult>::success(floorPage(2, 2)));
    // Holds in both rounds: either the overtaken page has answered and been ignored, or nothing
    // has answered yet. The load ends only with the refresh.
    EXPECT_TRUE(container.read(provider).isLoading) << "the overtaken page landed";
    refreshed(Outcome<FloorSheetResult>::success(floorPage(1, 11)));
    if (!pageFirst) page2(Outcome<FloorSheetResult>::success(floorPage(2, 2)));
    const auto& state = container.read(provider);
    EXPECT_FALSE(state.isLoading);
    EXPECT_EQ(state.currentPage, 1);
    // Row 11 came with the refresh; 2 would be the overtaken page and 1 the filtered load before
    // it.
    EXPECT_EQ(state.items.at(0).contractId, 11);
    EXPECT_EQ(state.filters, FloorSheetFiltersState{});
  }
}

// Builds up a sort, three filters and a move to page 2, fails that page, then checks that retry
// repeats the same request in full.
TEST_F(StockBrokerNotifiersTest, FloorSheetFailureKeepsRowsAndRetryKeepsFiltersAndSort) {
  const auto& provider = symbolFloorSheetProvider("NABIL");
  auto sub = container.listen(provider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return repo->floor.size() == 1; }));
  repo->floor[0].done(Outcome<FloorSheetResult>::success(floorPage(1, 1)));
  repo->floor.clear();
  auto& notifier = container.notifier(provider);

  // The true flag means descending: the retried query carries sortOrder "desc".
  const FloorSheetSort byQty{FloorSheetSortField::quantity, true};
  notifier.setSort(byQty);
  repo->floor.front().done(Outcome<FloorSheetResult>::success(floorPage(1, 1)));
  repo->floor.clear();
  notifier.setSort(byQty);  // the same sort: no reload
  EXPECT_TRUE(repo->floor.empty());

  // The arguments are buyer, date and seller, in that order, as the query checks below show.
  notifier.applyFilters("58", "2024-05-02", "21");
  repo->floor.front().done(Outcome<FloorSheetResult>::success(floorPage(1, 1)));
  repo->floor.clear();
  notifier.nextPage();
  // The repository's status failure is a plain failure, kept in its text form.
  repo->floor.front().done(Outcome<FloorSheetResult>::failure(
      std::make_exception_ptr(MessageException("Floor sheet fetch failed: status=404"))));
  repo->floor.clear();
  const auto& failedState = container.read(provider);
  EXPECT_EQ(failedState.error, "Exception: Floor sheet fetch failed: status=404");
  // The page number has moved to 2 while the row on show is still page 1's. Retry relies on this,
  // since it asks for the state's page again.
  EXPECT_EQ(failedState.currentPage, 2);  // the page asked for
  EXPECT_EQ(failedState.items.at(0).contractId, 1);
  ASSERT_TRUE(failedState.summary);

  notifier.retry();
  ASSERT_EQ(repo->floor.size(), 1u);
  const auto& q = repo->floor[0].query;
  EXPECT_EQ(q.at("page"), "2");
  EXPECT_EQ(q.at("buyerMemberId"), "58");
  EXPECT_EQ(q.at("sellerMemberId"), "21");
  EXPECT_EQ(q.at("date"), "2024-05-02");
  EXPECT_EQ(q.at("sortBy"), "quantity");
  EXPECT_EQ(q.at("sortOrder"), "desc");
  // The error goes as soon as the retry starts; its request is still unanswered here.
  EXPECT_FALSE(container.read(provider).error);
}

// The page shown is the page asked for, whatever paging the reply carries: a reply without
// "pagination", or without its "currentPage", reads as page 1.
TEST_F(StockBrokerNotifiersTest, FloorSheetPageIsThePageAskedForWhateverTheReplySays) {
  // Pairs a reply's paging with the request that a following nextPage should make.
  struct Case {
    const char* name;
    FloorSheetPagination paging;  // as parsed from the reply
    std::string nextAsks;         // the page "next" asks for then ("": none)
  };
  // Default paging offers no next page, so nothing is asked. The second case claims page 1 of 5
  // after page 3 was asked for: next must ask for 3 + 1 = 4, not 1 + 1 = 2.
  for (const Case& c : {Case{"no pagination", FloorSheetPagination{}, ""},
                        Case{"no currentPage", FloorSheetPagination{1, 5, 500, 100}, "4"}}) {
    SCOPED_TRACE(c.name);
    // A container per case gives each one a newly built notifier, so no page or paging carries
    // over from the case before.
    ProviderContainer scope{{stockBrokerRepositoryProvider.overrideWithValue(repo)}};
    repo->floor.clear();
    const auto& provider = symbolFloorSheetProvider("NABIL");
    auto sub = scope.listen(provider, [](const auto&) {});
    ASSERT_TRUE(test::pumpUntil([&] { return repo->floor.size() == 1; }));
    repo->floor[0].done(Outcome<FloorSheetResult>::success(floorPage(1, 1)));  // 1 of 3
    repo->floor.clear();
    auto& notifier = scope.notifier(provider);
    notifier.goToPage(3);
    ASSERT_EQ(repo->floor.size(), 1u);
    auto reply = floorPage(1, 3);
    // Only the paging is swapped; the row stays valid, so the reply still lands as a success.
    reply.pagination = c.paging;
    repo->floor[0].done(Outcome<FloorSheetResult>::success(reply));
    repo->floor.clear();
    EXPECT_EQ(scope.read(provider).currentPage, 3);
    notifier.nextPage();
    // An empty queue stands for "no request" and is compared as an empty string, which also avoids
    // indexing into nothing.
    EXPECT_EQ(repo->floor.empty() ? "" : repo->floor[0].query.at("page"), c.nextAsks);
    repo->floor.clear();
  }
}

// Gives each deal an id from its page and place, so page 2's sixth deal is 205. With 3 total
// pages, page 1 always leaves more to load.
BulkTransactionsResult bulkPage(std::int64_t page, int count) {
  BulkTransactionsResult r;
  r.items.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) r.items[static_cast<std::size_t>(i)].contractId = page * 100 + i;
  r.currentPage = page;
  r.totalPages = 3;
  r.totalItems = 45;
  return r;
}

TEST_F(StockBrokerNotifiersTest, BulkDealsPageOnAndAFailedPageKeepsTheDeals) {
  const auto& provider = symbolBulkTransactionsProvider("NABIL");
  auto sub = container.listen(provider, [](const auto&) {});
  auto& notifier = container.notifier(provider);
  notifier.loadMore();  // refused while the first page loads
  // No main-loop turn is needed here, unlike the floor sheet: the first page is asked for as soon
  // as the notifier is built. One held request shows that loadMore added none.
  ASSERT_EQ(repo->bulk.size(), 1u);
  repo->bulk[0].done(Outcome<BulkTransactionsResult>::success(bulkPage(1, 20)));
  repo->bulk.clear();

  notifier.loadMore();
  notifier.loadMore();  // refused while a page loads
  ASSERT_EQ(repo->bulk.size(), 1u);
  EXPECT_EQ(repo->bulk[0].page, 2);
  repo->bulk[0].done(failed<BulkTransactionsResult>("No connection"));
  repo->bulk.clear();
  auto state = container.read(provider);
  // The failed page leaves the 20 deals, and hasMore stays true, so the user can ask again.
  EXPECT_EQ(state.transactions.size(), 20u);
  EXPECT_EQ(state.error, "No connection");
  EXPECT_TRUE(state.hasMore);
  EXPECT_FALSE(state.isLoadingMore);

  notifier.loadMore();  // asks for page 2 again
  // Page 2 again, not 3: the page counter moves on only when a page lands.
  EXPECT_EQ(repo->bulk.at(0).page, 2);
  auto late = std::move(repo->bulk[0].done);
  repo->bulk.clear();
  bool refreshed = false;
  notifier.refresh([&] { refreshed = true; });  // overtakes the page in flight
  EXPECT_TRUE(container.read(provider).isLoading);
  late(Outcome<BulkTransactionsResult>::success(bulkPage(2, 20)));
  // The refresh emptied the list when it started, and the late page 2 must not fill it.
  EXPECT_TRUE(container.read(provider).transactions.empty());
  repo->bulk.at(0).done(Outcome<BulkTransactionsResult>::success(bulkPage(1, 5)));
  // The callback passed to refresh has run by the time its own answer is delivered.
  EXPECT_TRUE(refreshed);
  state = container.read(provider);
  // Five deals, not 25: a refreshed first page replaces the list instead of adding to it.
  EXPECT_EQ(state.transactions.size(), 5u);
  EXPECT_FALSE(state.error);
  EXPECT_EQ(state.totalItems, 45);
}

// The flow outlives its last listener until a timer fires. The inner block ends the subscription,
// which leaves that timer as the only thing keeping the result.
TEST_F(StockBrokerNotifiersTest, BrokerFlowIsKeptFiveMinutesAfterItsCreation) {
  const auto& provider = stockBrokerFlowProvider({"NABIL", AccDistTimeframe::oneWeek});
  {
    auto sub = container.listen(provider, [](const auto&) {});
    ASSERT_TRUE(test::pumpUntil([&] { return repo->flows.size() == 1u; }));  // after the houses
    repo->flows[0](Outcome<StockBrokerFlow>::success(StockBrokerFlow{{}, {}, "2024-01-01"}));
    repo->flows.clear();
    // Exactly one timer, of 5 × 60 × 1000 = 300000 ms, has been started by the time the result
    // lands.
    ASSERT_EQ(timers->delays, std::vector<long long>{300000});
    // Runs everything already queued on the main loop without blocking, so work left from the load
    // cannot blur the check after the block.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  // Unwatched but kept: after every pending main-loop turn, reading again needs no request.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_TRUE(container.read(provider).hasData());
  EXPECT_TRUE(repo->flows.empty());
  // Once the time is up and nobody watches, the next read loads again.
  timers->fireAll();
  // The read sits inside the wait because reading is what rebuilds a disposed provider; with no
  // listener, nothing else would start the new request.
  ASSERT_TRUE(test::pumpUntil([&] {
    container.read(provider);
    return !repo->flows.empty();
  }));
}

// A landed analysis: a success replaces the lists and date; a failure sets its error (or the
// fallback) and keeps what the last success showed.
TEST(BrokerAnalysisLanded, AFailureKeepsTheLastSuccess) {
  BrokerAnalysisState shown;
  shown.isLoading = true;
  shown.topBuyStocks = {BrokerStockEntry{.symbol = "NABIL"}};
  shown.lastUpdated = DateTime::fromMicros(1, true);
  for (auto error :
       {std::optional<std::string>("Network error: offline"), std::optional<std::string>()}) {
    auto failed = BrokerAnalysisResponse::failure("58", "", "1_day", "");
    // Overwrites the error the factory set, so that the second round has no error at all and must
    // show the fallback text.
    failed.error = error;
    const auto next = brokerAnalysisLanded(shown, failed);
    EXPECT_FALSE(next.isLoading);
    EXPECT_EQ(next.error, error.value_or("Failed to load data"));
    EXPECT_EQ(next.topBuyStocks, shown.topBuyStocks);
    EXPECT_EQ(next.lastUpdated, shown.lastUpdated);
  }
  BrokerAnalysisResponse ok;
  ok.success = true;
  ok.topSellStocks = {BrokerStockEntry{.symbol = "HDL"}};
  // Gives the state an old error, so the success below has one to clear.
  shown.error = "Network error: offline";
  const auto next = brokerAnalysisLanded(shown, ok);
  EXPECT_FALSE(next.error);
  // The reply has no buy list and no date, and both old values go: a success replaces every list
  // instead of merging.
  EXPECT_TRUE(next.topBuyStocks.empty());
  EXPECT_EQ(next.topSellStocks, ok.topSellStocks);
  EXPECT_FALSE(next.lastUpdated);
}

}  // namespace
}  // namespace veltaro
