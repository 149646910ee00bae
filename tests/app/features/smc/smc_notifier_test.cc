// One smart-money concept's state holder: options then the first scan, the 300 ms pause after
// filter changes, overtaken replies, failures and the reset of the order.
#include "app/features/smc/notifiers/smc_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/features/smc/repositories/smc_repository.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;

// Holds every request until the test answers it.
class HeldSmcRepository : public SmcRepository {
 public:
  // The base class gets a null client, which is enough because both requests used here are
  // overridden and never reach it.
  HeldSmcRepository() : SmcRepository(nullptr) {}
  // The query is stored by value, so it still shows what was asked after the notifier has changed
  // its own query.
  struct ScanCall {
    SmcQuery query;
    std::function<void(Outcome<SmcResponse>)> done;
  };
  std::deque<ScanCall> scans;
  std::deque<std::function<void(Outcome<SmcDiscovery>)>> discoveries;

  // The token is ignored, so unlike a real reply, one held here is not dropped when its owner
  // goes. Tests must answer while the container still lives.
  void fetchDiscovery(SmcConcept, LifetimeToken,
                      std::function<void(Outcome<SmcDiscovery>)> done) override {
    discoveries.push_back(std::move(done));
  }
  void scan(SmcConcept, const SmcQuery& query, LifetimeToken,
            std::function<void(Outcome<SmcResponse>)> done) override {
    scans.push_back({query, std::move(done)});
  }
};

// Symbols run S0, S1 and so on. Tests give each reply a different number of rows, so the row count
// tells which reply landed.
SmcResponse rows(int n) {
  json results = json::array();
  for (int i = 0; i < n; ++i) results.push_back({{"symbol", "S" + std::to_string(i)}});
  return SmcResponse::fromJson(SmcConcept::liquidity, {{"results", results}});
}

// The text is wrapped in the repository's own exception type, and the tests expect it unchanged in
// discoveryError or scanError.
template <typename T>
Outcome<T> failed(const std::string& text) {
  return Outcome<T>::failure(std::make_exception_ptr(SmcException(text)));
}

class SmcNotifierTest : public ::testing::Test {
 protected:
  // The subscription is held for the whole test, so the notifier stays in use and keeps its state
  // between reads.
  void SetUp() override {
    sub_ = container_.listen(smcProvider(SmcConcept::liquidity), [](const SmcState&) {});
  }
  const SmcState& state() { return container_.read(smcProvider(SmcConcept::liquidity)); }
  SmcNotifier& notifier() { return container_.notifier(smcProvider(SmcConcept::liquidity)); }

  // The request for options may come only after the main loop has run, hence the pump. The
  // callback is taken off the queue before it is called, so a request made from inside it would
  // not be confused with the one being answered. It runs synchronously, and tests can check the
  // state straight afterwards.
  void giveOptions(json discovery = json::object()) {
    ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
    auto done = std::move(repo_->discoveries.front());
    repo_->discoveries.pop_front();
    done(Outcome<SmcDiscovery>::success(SmcDiscovery::fromJson(discovery)));
  }
  // Options, then the first scan answered.
  void start() {
    // The sort "touches" marks values that came from the options, which the reset test relies on.
    // The scans are cleared at the end, so tests count theirs from index 0.
    giveOptions({{"defaults", {{"sort", "touches"}}}});
    ASSERT_EQ(repo_->scans.size(), 1u);
    answer(0, rows(1));
    repo_->scans.clear();
  }
  // The index is the position among the scans held since the last clear. Answered scans stay in
  // the queue, so the indexes do not shift and replies can be given in any order.
  void answer(std::size_t i, Outcome<SmcResponse> r) { repo_->scans[i].done(std::move(r)); }
  void answer(std::size_t i, SmcResponse r) { answer(i, Outcome<SmcResponse>::success(r)); }

  test::AppFakeClock clock_;
  // The container's initialiser uses the repository, so it must be declared first. The
  // subscription comes last and is therefore released before the container.
  std::shared_ptr<HeldSmcRepository> repo_ = std::make_shared<HeldSmcRepository>();
  ProviderContainer container_{
      {smcRepositoryProvider.overrideWithValue(std::static_pointer_cast<SmcRepository>(repo_))}};
  ProviderSubscription sub_;
};

TEST_F(SmcNotifierTest, OptionsSeedTheQueryAndRunTheFirstScan) {
  EXPECT_TRUE(state().isLoadingDiscovery);
  ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
  // Before any scan a change stays in the query and starts nothing.
  notifier().setSector("hydro");
  // One second is well beyond the 300 ms pause, so a pending scan would have shown up by now.
  clock_->advance(1s);
  EXPECT_TRUE(repo_->scans.empty());
  EXPECT_EQ(state().query.sector, "hydro");
  giveOptions({{"defaults", {{"sort", "touches"}, {"limit", "25"}}}});
  EXPECT_FALSE(state().isLoadingDiscovery);
  EXPECT_FALSE(state().query.sector);  // the defaults replaced the whole query
  ASSERT_EQ(repo_->scans.size(), 1u);
  EXPECT_EQ(repo_->scans[0].query.sort, "touches");
  EXPECT_EQ(repo_->scans[0].query.limit, 25);
  EXPECT_TRUE(state().isScanning);
  EXPECT_TRUE(state().hasApplied);
  answer(0, rows(2));
  EXPECT_FALSE(state().isScanning);
  EXPECT_EQ(state().response->rows.size(), 2u);

  // Options reloaded after a scan never scan by themselves, and a failed reload keeps them.
  notifier().loadDiscovery();
  giveOptions({{"defaults", {{"sort", "ltp"}}}});
  EXPECT_EQ(repo_->scans.size(), 1u);
  EXPECT_EQ(state().query.sort, "ltp");
  notifier().loadDiscovery();
  ASSERT_EQ(repo_->discoveries.size(), 1u);
  // The failure is delivered from the front without removing it, as nothing in this test asks for
  // options again.
  repo_->discoveries.front()(failed<SmcDiscovery>("Liquidity Pools is not available yet."));
  EXPECT_EQ(state().discoveryError, "Liquidity Pools is not available yet.");
  EXPECT_TRUE(state().discovery);
  EXPECT_EQ(state().query.sort, "ltp");
}

TEST_F(SmcNotifierTest, ChangesWithinThePauseGiveOneScan) {
  start();
  notifier().setSort("ltp");
  clock_->advance(100ms);
  notifier().setDirection("desc");
  clock_->advance(100ms);
  notifier().setBucket("sell");
  // By now 499 ms have passed since the first change but only 299 since the last. No scan yet
  // means each change restarts the pause. One more millisecond completes it.
  clock_->advance(299ms);
  EXPECT_TRUE(repo_->scans.empty());
  clock_->advance(1ms);
  ASSERT_EQ(repo_->scans.size(), 1u);
  const SmcQuery& q = repo_->scans[0].query;
  EXPECT_EQ(q.sort, "ltp");
  EXPECT_EQ(q.direction, "desc");
  EXPECT_EQ(q.bucket, "sell");
  // A further second shows that the two earlier changes left no timer behind.
  clock_->advance(1s);
  EXPECT_EQ(repo_->scans.size(), 1u);
}

TEST_F(SmcNotifierTest, OnlyTheNewestScanLands) {
  start();
  notifier().setBucket("buy");
  clock_->advance(300ms);
  // A refresh does not wait for the pause. Scan 0 came from the bucket change and scan 1 comes
  // from this call, with both still unanswered.
  notifier().refreshScan();
  ASSERT_EQ(repo_->scans.size(), 2u);
  // The older reply arrives last: it neither shows its rows nor ends the newer scan.
  answer(1, rows(3));
  EXPECT_FALSE(state().isScanning);
  answer(0, rows(7));
  EXPECT_EQ(state().response->rows.size(), 3u);

  // These become scans 2 and 3. The failure of the overtaken scan 2 must be ignored just like a
  // late success, leaving the newer scan running and no error shown.
  notifier().refreshScan();
  notifier().refreshScan();
  answer(2, failed<SmcResponse>("old"));
  EXPECT_TRUE(state().isScanning);
  EXPECT_FALSE(state().scanError);
  EXPECT_EQ(state().response->rows.size(), 3u);  // kept in view while the scan runs
  answer(3, failed<SmcResponse>("Please choose a valid filter."));
  EXPECT_FALSE(state().isScanning);
  // The newest rescan of the same query failed: its rows stay, shown as not refreshed.
  EXPECT_EQ(state().response->rows.size(), 3u);
  EXPECT_EQ(state().scanError, "Please choose a valid filter.");
}

TEST_F(SmcNotifierTest, ResetPutsTheOrderBackAndKeepsTheFilters) {
  start();
  notifier().setSector("hydro");
  notifier().setSort("ltp");
  notifier().setDirection("desc");
  notifier().setFreshOnly(true);
  notifier().resetExtras();
  // The sort returns to the one the options supplied, not to an empty query's. The sector is a
  // filter and survives, while freshOnly is cleared along with the order.
  EXPECT_EQ(state().query.sort, "touches");
  EXPECT_EQ(state().query.direction, "asc");
  EXPECT_FALSE(state().query.freshOnly);
  EXPECT_EQ(state().query.sector, "hydro");
  clock_->advance(300ms);
  // Four setters and the reset all fall within one pause, so together they cause a single scan.
  EXPECT_EQ(repo_->scans.size(), 1u);
}

TEST_F(SmcNotifierTest, AScanBeforeTheOptionsKeepsItsPlace) {
  ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
  notifier().refreshScan();
  ASSERT_EQ(repo_->scans.size(), 1u);
  // With no options yet, the scan goes out with a default query. The options arriving later still
  // replace the query, but must not start a second scan.
  EXPECT_EQ(repo_->scans[0].query, SmcQuery{});
  giveOptions({{"defaults", {{"sort", "touches"}}}});
  EXPECT_EQ(state().query.sort, "touches");
  EXPECT_EQ(repo_->scans.size(), 1u);  // a scan was applied already
}

}  // namespace
}  // namespace veltaro
