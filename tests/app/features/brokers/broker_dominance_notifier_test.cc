// The dominance list as the filters change: the cache per combination, forced reloads, replies
// of a combination no longer chosen, a combination in flight not requested twice, and errors.
#include "app/features/brokers/notifiers/broker_dominance_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/features/brokers/models/desk_dominance_handover.h"
#include "app/features/brokers/repositories/broker_dominance_repository.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Holds every request until the test answers it.
class HeldDominance : public BrokerDominanceRepository {
 public:
  // The base needs no client here, since the overridden fetch never reaches the network.
  HeldDominance() : BrokerDominanceRepository(nullptr) {}
  struct Call {
    // Built by the real query function, so the tests can check the parameters a request would
    // send.
    QueryParameters query;
    std::function<void(Outcome<BrokerDominanceFetch>)> done;
  };
  // Oldest first. An answered call is removed, so the later ones move down: after answer(0), the
  // former call 1 is call 0.
  std::deque<Call> calls;
  // The lifetime token is ignored, so a reply can still be delivered after its combination was
  // left, which the overtaken-reply test relies on.
  void fetch(BrokerDominanceGroup group, DominanceRatioThreshold threshold,
             std::optional<std::string> sector, std::optional<DominanceSide> side,
             AccDistTimeframe timeframe, LifetimeToken,
             std::function<void(Outcome<BrokerDominanceFetch>)> done) override {
    calls.push_back(
        {brokerDominanceQuery(group, threshold, sector, side, timeframe), std::move(done)});
  }
  void answer(std::size_t i, const std::string& symbol) {
    BrokerDominanceRow row;
    row.symbol = symbol;
    // The callback is taken out and its entry erased before it runs, because it may lead to
    // another fetch, which appends to the same queue.
    auto done = std::move(calls.at(i).done);
    calls.erase(calls.begin() + static_cast<long>(i));
    done(Outcome<BrokerDominanceFetch>::success({{row}, "2025-01-05"}));
  }
  // Removes the call before running it, in the same order as answer.
  void fail(std::size_t i, std::exception_ptr error) {
    auto done = std::move(calls.at(i).done);
    calls.erase(calls.begin() + static_cast<long>(i));
    done(Outcome<BrokerDominanceFetch>::failure(error));
  }
};

class BrokerDominanceNotifierTest : public ::testing::Test {
 protected:
  // The order of these members matters: the container needs the repository, the subscription needs
  // the container, and they are destroyed in reverse.
  std::shared_ptr<HeldDominance> repo = std::make_shared<HeldDominance>();
  ProviderContainer container{{brokerDominanceRepositoryProvider.overrideWithValue(repo)}};
  // Listening starts the notifier, so each test begins with the request for the default filters on
  // its way.
  ProviderSubscription sub = container.listen(brokerDominanceProvider, [](const auto&) {});

  const BrokerDominanceNotifier::State& state() { return container.read(brokerDominanceProvider); }
  std::string shown() {
    const auto* d = state().data();
    return d != nullptr && !d->rows.empty() ? d->rows[0].symbol : "";
  }
  // The state changes at once, to loading or to the cached rows, but a request goes out only when
  // the event loop runs. That is why the tests pump before looking at calls.
  void period(AccDistTimeframe t) { container.notifier(brokerDominanceTimeframeProvider).set(t); }
};

TEST_F(BrokerDominanceNotifierTest, CachedCombinationsShowAtOnceAndRefreshRefetches) {
  EXPECT_TRUE(state().isLoading());
  ASSERT_TRUE(test::pumpUntil([&] { return repo->calls.size() == 1; }));
  // The default filters: one day, group 5, ratio 2.0. Without a sector or a side, neither key is
  // sent.
  EXPECT_EQ(repo->calls[0].query,
            (QueryParameters{{"duration", "1D"}, {"group", "5"}, {"minRatio", "2.0"}}));
  repo->answer(0, "DAY");
  EXPECT_EQ(shown(), "DAY");
  EXPECT_EQ(state().data()->dateRange, "2025-01-05");

  period(AccDistTimeframe::oneWeek);
  EXPECT_TRUE(state().isLoading());
  ASSERT_TRUE(test::pumpUntil([&] { return repo->calls.size() == 1; }));
  EXPECT_EQ(repo->calls[0].query.at("duration"), "1W");
  repo->answer(0, "WEEK");
  period(AccDistTimeframe::oneDay);
  EXPECT_EQ(shown(), "DAY");
  // The condition never holds, so this just runs the event loop for a while, giving an unwanted
  // request the chance to show up. The result is ignored because running out of time is expected.
  test::pumpUntil([] { return false; }, 50);
  EXPECT_TRUE(repo->calls.empty()) << "a cached combination was fetched again";

  // A refresh shows the loading state and asks again; it ends when the reply has landed.
  bool ended = false;
  // Unlike a filter change, load passes over the cache and sends its request straight away, so no
  // pumping is needed before the count below.
  container.notifier(brokerDominanceProvider).load([&] { ended = true; });
  EXPECT_TRUE(state().isLoading());
  ASSERT_EQ(repo->calls.size(), 1u);
  EXPECT_FALSE(ended);
  repo->answer(0, "DAY2");
  EXPECT_TRUE(ended);
  EXPECT_EQ(shown(), "DAY2");
  EXPECT_EQ(container.read(brokerDominanceRowsProvider).size(), 1u);
}

// Follows two requests in flight together: call 0 is the day, call 1 the month.
TEST_F(BrokerDominanceNotifierTest, OvertakenRepliesAreCachedNotShownAndNotFetchedTwice) {
  ASSERT_TRUE(test::pumpUntil([&] { return repo->calls.size() == 1; }));  // 1D in flight
  period(AccDistTimeframe::oneMonth);
  ASSERT_TRUE(test::pumpUntil([&] { return repo->calls.size() == 2; }));
  period(AccDistTimeframe::oneDay);  // back while 1D is still in flight
  test::pumpUntil([] { return false; }, 50);
  EXPECT_EQ(repo->calls.size(), 2u) << "a combination in flight was requested again";
  // The day has no rows yet, so returning to it waits for the request already sent.
  EXPECT_TRUE(state().isLoading());
  period(AccDistTimeframe::oneMonth);
  repo->answer(0, "DAY");  // no longer chosen: cached, not shown
  EXPECT_TRUE(state().isLoading());
  // Index 0 is now the month, as the day's call was removed when it was answered.
  repo->answer(0, "MONTH");
  EXPECT_EQ(shown(), "MONTH");
  period(AccDistTimeframe::oneDay);
  // Shown without pumping, so it comes from the cache that the overtaken reply filled.
  EXPECT_EQ(shown(), "DAY");
}

TEST_F(BrokerDominanceNotifierTest, FailuresBecomeLoadFailedAndKeepTheCache) {
  ASSERT_TRUE(test::pumpUntil([&] { return repo->calls.size() == 1; }));
  repo->answer(0, "DAY");
  container.notifier(brokerDominanceProvider).load();
  // The reload was asked for, so its failure replaces the rows on screen although the cache still
  // has them.
  repo->fail(0, std::make_exception_ptr(BrokerDominanceException(
                    "Broker data is being prepared. Please try again shortly.")));
  ASSERT_TRUE(state().isError());
  EXPECT_EQ(state().errorValue()->code, "LOAD_FAILED");
  EXPECT_EQ(state().errorValue()->message,
            "Broker data is being prepared. Please try again shortly.");
  // The rows provider gives an empty list in the error state, not the last good rows.
  EXPECT_TRUE(container.read(brokerDominanceRowsProvider).empty());
  // Another kind of failure shows its own text.
  container.notifier(brokerDominanceProvider).load();
  repo->fail(0, std::make_exception_ptr(std::runtime_error("socket closed")));
  EXPECT_EQ(state().errorValue()->message, "socket closed");
  // Coming back to the combination shows the data of its last success.
  period(AccDistTimeframe::threeDay);
  // Leaving and returning makes the notifier look at the cache again; neither failure removed the
  // day's entry.
  period(AccDistTimeframe::oneDay);
  EXPECT_EQ(shown(), "DAY");
}

TEST_F(BrokerDominanceNotifierTest, EmptySectorAndNoSectorAreTwoCombinationsSendingNone) {
  ASSERT_TRUE(test::pumpUntil([&] { return repo->calls.size() == 1; }));
  repo->answer(0, "ALL");
  container.notifier(brokerDominanceSectorProvider).set(std::string(""));
  // A new request shows that this sector is not served from the entry cached without one.
  ASSERT_TRUE(test::pumpUntil([&] { return repo->calls.size() == 1; }));
  EXPECT_FALSE(repo->calls[0].query.contains("sector"));
  repo->answer(0, "EMPTY");
  // The desktop hand-over reads and sets the same filters.
  auto h = deskDominanceHandover(container);
  EXPECT_FALSE(h.loading);
  EXPECT_EQ(h.sector, std::string(""));
  EXPECT_EQ(h.rows.at(0).symbol, "EMPTY");
  // The hand-over's callback sets the shared side filter, which leads to a new request just as
  // setting the provider directly would.
  h.onSide(DominanceSide::sellers);
  EXPECT_EQ(container.read(brokerDominanceSideProvider), DominanceSide::sellers);
  ASSERT_TRUE(test::pumpUntil([&] { return repo->calls.size() == 1; }));
  EXPECT_EQ(repo->calls[0].query.at("side"), "sellers");
  // The record is read anew because h was taken before the side changed and holds the state of
  // that moment.
  EXPECT_TRUE(deskDominanceHandover(container).loading);
}

}  // namespace
}  // namespace veltaro
