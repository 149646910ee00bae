// The trending state holder: the discovery's defaults, overtaken loads (the load counter), a
// failed reload that keeps the list, resets, and the local sorts.
#include "app/features/trending/notifiers/trending_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/core/utils/market_time.h"
#include "app/features/trending/repositories/trending_repository.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using json = nlohmann::json;

// Stores each request's callback instead of answering it, so a test decides when a reply arrives
// and in which order. The base gets a null client, which works because both fetches used here are
// overridden and neither calls the base.
class HeldTrendingRepository : public TrendingRepository {
 public:
  HeldTrendingRepository() : TrendingRepository(nullptr) {}
  struct Call {
    TrendingQuery query;
    std::function<void(Outcome<TrendingResponse>)> done;
  };
  // Answered loads stay in the queue, so an index is the order of asking and the size counts every
  // request made so far.
  std::deque<Call> loads;
  std::deque<std::function<void(TrendingDiscovery)>> discoveries;
  // The lifetime token is ignored: a held callback runs whenever the test calls it.
  void fetchTrending(const TrendingQuery& query, LifetimeToken,
                     std::function<void(Outcome<TrendingResponse>)> done) override {
    loads.push_back({query, std::move(done)});
  }
  void fetchDiscovery(LifetimeToken, std::function<void(TrendingDiscovery)> done) override {
    discoveries.push_back(std::move(done));
  }
};

// Ranks run from 1 in the order given, so a sort by rank leaves the symbols as they were written.
TrendingResponse listOf(std::initializer_list<const char*> symbols) {
  json stocks = json::array();
  int rank = 1;
  for (const char* s : symbols) stocks.push_back({{"symbol", s}, {"rank", rank++}});
  return TrendingResponse::fromJson({{"stocks", stocks}, {"matched", symbols.size()}});
}

class TrendingNotifierTest : public ::testing::Test {
 protected:
  // The listener does nothing, as the tests read the state themselves. Keeping the subscription in
  // a member holds it for the whole test.
  void SetUp() override {
    sub_ = container_.listen(trendingNotifierProvider, [](const TrendingState&) {});
  }
  const TrendingState& state() { return container_.read(trendingNotifierProvider); }
  TrendingNotifier& notifier() { return container_.notifier(trendingNotifierProvider); }
  // The request may come only after the event loop has turned, hence the pumping. The callback is
  // taken off the queue before it runs, so anything it triggers finds the queue already up to
  // date. A failed assertion here leaves this helper, not the calling test.
  void giveDiscovery(TrendingDiscovery d) {
    ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
    auto done = std::move(repo_->discoveries.front());
    repo_->discoveries.pop_front();
    done(std::move(d));
  }
  // The index is not checked, so the load must already have been made. The reply is handled before
  // this returns, and the state can be read on the next line.
  void answer(size_t i, Outcome<TrendingResponse> r) { repo_->loads[i].done(std::move(r)); }

  // Members are built in the order of declaration: the container's override uses this pointer, so
  // it has to come first. Destruction runs the other way, and the subscription goes before its
  // container.
  std::shared_ptr<HeldTrendingRepository> repo_ = std::make_shared<HeldTrendingRepository>();
  ProviderContainer container_{{trendingRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<TrendingRepository>(repo_))}};
  ProviderSubscription sub_;
};

TEST_F(TrendingNotifierTest, StartsFromTheDiscoveryDefaults) {
  EXPECT_TRUE(state().isLoading);
  EXPECT_EQ(state().query, TrendingQuery{});
  giveDiscovery(TrendingDiscovery::fromJson(
      {{"defaults", {{"windowDays", 20}, {"minTurnover", 500000}, {"limit", 50}}}}));
  // One load in all shows that none went out with the built-in query before the discovery
  // answered. The defaults sent no minTxns, so the load carries 50.
  ASSERT_EQ(repo_->loads.size(), 1u);
  EXPECT_EQ(repo_->loads[0].query.windowDays, 20);
  EXPECT_DOUBLE_EQ(repo_->loads[0].query.minTurnover, 500000);
  EXPECT_EQ(repo_->loads[0].query.minTxns, 50);
  answer(0, Outcome<TrendingResponse>::success(listOf({"NABIL"})));
  EXPECT_FALSE(state().isLoading);
  EXPECT_EQ(state().response->stocks[0].symbol, "NABIL");
  EXPECT_EQ(notifier().loadCount(), 1u);
}

// Replies in reverse order: the second window's list stays, and only its reply ends the load.
TEST_F(TrendingNotifierTest, AnOvertakenLoadIsDropped) {
  giveDiscovery(TrendingDiscovery::builtIn());
  answer(0, Outcome<TrendingResponse>::success(listOf({"A"})));
  notifier().setWindow(5);
  notifier().setWindow(20);
  // Index 0 is the load after the discovery, 1 is the window of 5 and 2 the window of 20.
  ASSERT_EQ(repo_->loads.size(), 3u);
  EXPECT_TRUE(state().isReloading);
  answer(2, Outcome<TrendingResponse>::success(listOf({"TWENTY"})));
  EXPECT_FALSE(state().isReloading);
  answer(1, Outcome<TrendingResponse>::success(listOf({"FIVE"})));
  EXPECT_EQ(state().response->stocks[0].symbol, "TWENTY");
  EXPECT_EQ(state().query.windowDays, 20);

  // The same window and the same sort do nothing.
  notifier().setWindow(20);
  notifier().setSort(TrendingSort::score);
  EXPECT_EQ(repo_->loads.size(), 3u);
  EXPECT_EQ(notifier().loadCount(), 3u);
}

TEST_F(TrendingNotifierTest, AFailedReloadKeepsTheListAndResetKeepsTheWindow) {
  giveDiscovery(TrendingDiscovery::builtIn());
  // The list kept after a failure still says when it arrived.
  const Moment arrived = MarketTime::fromMicros(1767225600000000LL);
  MarketTime::setNowForTesting([&] { return arrived; });
  answer(0, Outcome<TrendingResponse>::success(listOf({"A", "B"})));
  // Five minutes pass before the failure, so a failure that wrongly renewed lastUpdated would show
  // up as a different time.
  MarketTime::setNowForTesting([&] { return arrived + std::chrono::minutes(5); });
  notifier().setWindow(60);
  answer(1, Outcome<TrendingResponse>::failure(std::make_exception_ptr(
                TrendingException("Choose between 1 and 100 stocks to show."))));
  // The test clock is global and its function refers to a local of this test, so it must be
  // removed before the test returns.
  MarketTime::setNowForTesting(nullptr);
  EXPECT_EQ(state().error, "Choose between 1 and 100 stocks to show.");
  EXPECT_EQ(state().sortedStocks().size(), 2u);
  EXPECT_EQ(state().lastUpdated, arrived);
  EXPECT_FALSE(state().isReloading);

  TrendingQuery custom = state().query;
  custom.limit = 100;
  custom.minTxns = 0;
  custom.filters = {{"epsMin", 0.01}};
  notifier().applyQuery(custom);
  // The old error goes as soon as a new query is applied, without waiting for its reply.
  EXPECT_FALSE(state().error.has_value());
  notifier().resetFilters();
  // The last load is the one made by the reset: the window of 60 survives, while limit, trades and
  // filters return to the discovery's defaults.
  const TrendingQuery& q = repo_->loads.back().query;
  EXPECT_EQ(q.windowDays, 60);
  EXPECT_EQ(q.limit, 30);
  EXPECT_EQ(q.minTxns, 50);
  EXPECT_TRUE(q.filters.empty());
}

TEST_F(TrendingNotifierTest, SortsLocallyWithoutARequest) {
  giveDiscovery(TrendingDiscovery::builtIn());
  answer(0,
         Outcome<TrendingResponse>::success(TrendingResponse::fromJson(
             {{"stocks", json::array({json{{"symbol", "X"}, {"rank", 2}, {"changePct", 2}},
                                      json{{"symbol", "Y"}, {"rank", 3}, {"changePct", 5}},
                                      json{{"symbol", "Z"}, {"rank", 1}, {"changePct", -1}}})}})));
  auto symbols = [&] {
    std::string out;
    for (const auto& s : state().sortedStocks()) out += s.symbol;
    return out;
  };
  // Under the starting sort the ranks 1, 2, 3 give Z, X, Y. By change, 5, 2 and -1 give Y, X, Z.
  EXPECT_EQ(symbols(), "ZXY");
  notifier().setSort(TrendingSort::change);
  EXPECT_EQ(symbols(), "YXZ");
  EXPECT_EQ(state().response->stocks[0].symbol, "X");  // the response itself stays
  EXPECT_EQ(repo_->loads.size(), 1u);
}

}  // namespace
}  // namespace veltaro
