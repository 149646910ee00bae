// The price-volume state holder: the first query from the discovery, outdated answers and
// failures dropped, silent scans, bucket changes in both modes, and retrying the discovery.
#include "app/features/price_volume/notifiers/pva_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/features/price_volume/repositories/pva_repository.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using json = nlohmann::json;

class HeldPvaRepository : public PvaRepository {
 public:
  HeldPvaRepository() : PvaRepository(nullptr) {}
  struct Call {
    PvaQuery query;
    std::function<void(Outcome<PvaResponse>)> done;
  };
  std::deque<Call> scans;
  std::deque<std::function<void(Outcome<PvaDiscovery>)>> discoveries;
  void scan(const PvaQuery& query, LifetimeToken,
            std::function<void(Outcome<PvaResponse>)> done) override {
    scans.push_back({query, std::move(done)});
  }
  void fetchDiscovery(LifetimeToken, std::function<void(Outcome<PvaDiscovery>)> done) override {
    discoveries.push_back(std::move(done));
  }
};

Outcome<PvaResponse> answerWith(const char* symbol) {
  return Outcome<PvaResponse>::success(PvaResponse::fromJson(
      {{"lists", {{"bullishConfirmed", json::array({json{{"symbol", symbol}}})}}}}));
}
Outcome<PvaResponse> failure(const char* text) {
  return Outcome<PvaResponse>::failure(std::make_exception_ptr(PvaException(text)));
}

class PvaNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sub_ = container_.listen(pvaProvider, [](const PvaState&) {});
  }
  const PvaState& state() { return container_.read(pvaProvider); }
  PvaNotifier& notifier() { return container_.notifier(pvaProvider); }
  void giveDiscovery(Outcome<PvaDiscovery> d) {
    ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
    auto done = std::move(repo_->discoveries.front());
    repo_->discoveries.pop_front();
    done(std::move(d));
  }
  std::string shown() {
    const auto& rows = state().response->listFor("bullishConfirmed");
    return rows.empty() ? "" : rows[0].symbol();
  }

  std::shared_ptr<HeldPvaRepository> repo_ = std::make_shared<HeldPvaRepository>();
  ProviderContainer container_{
      {pvaRepositoryProvider.overrideWithValue(std::static_pointer_cast<PvaRepository>(repo_))}};
  ProviderSubscription sub_;
};

TEST_F(PvaNotifierTest, FirstScanFollowsTheDiscovery) {
  EXPECT_TRUE(state().isLoadingDiscovery);
  giveDiscovery(Outcome<PvaDiscovery>::success(
      PvaDiscovery::fromJson({{"defaults", {{"period", 30}, {"volMultiplier", 2.0}}}})));
  ASSERT_EQ(repo_->scans.size(), 1u);
  EXPECT_EQ(repo_->scans[0].query.period, 30);
  EXPECT_EQ(repo_->scans[0].query.bucket, "bullishConfirmed");
  EXPECT_TRUE(state().isScanning);
  repo_->scans[0].done(answerWith("NABIL"));
  EXPECT_FALSE(state().isScanning);
  EXPECT_EQ(shown(), "NABIL");
}

// A scan overtaken by a filter change lands neither its answer nor its failure.
TEST_F(PvaNotifierTest, OutdatedAnswersAndFailuresAreDropped) {
  giveDiscovery(Outcome<PvaDiscovery>::success(PvaDiscovery{}));
  repo_->scans[0].done(answerWith("FIRST"));
  notifier().setSort("changePct");
  notifier().setSort("volume");
  ASSERT_EQ(repo_->scans.size(), 3u);
  repo_->scans[1].done(failure("Please choose a valid sort."));
  EXPECT_FALSE(state().scanError.has_value());
  EXPECT_EQ(shown(), "FIRST");
  repo_->scans[2].done(answerWith("NEW"));
  EXPECT_EQ(shown(), "NEW");

  // A failed refresh, silent (the live refresh) or not, keeps the rows with the time they
  // arrived and says it failed.
  const auto shownAt = state().lastUpdated;
  ASSERT_TRUE(shownAt);
  notifier().scan(true);
  EXPECT_FALSE(state().isScanning);
  repo_->scans[3].done(failure("Price & Volume could not load right now (500)."));
  EXPECT_EQ(shown(), "NEW");
  EXPECT_EQ(state().scanError, "Price & Volume could not load right now (500).");
  EXPECT_EQ(state().lastUpdated, shownAt);
  notifier().refresh();
  repo_->scans[4].done(failure("Please choose a valid group."));
  EXPECT_EQ(shown(), "NEW");
  EXPECT_EQ(state().scanError, "Please choose a valid group.");

  // Other filters that fail have no rows of their own: the failure is the results.
  notifier().setVolMultiplier(7.5);
  repo_->scans[5].done(failure("Please choose a valid group."));
  EXPECT_FALSE(state().response.has_value());
  EXPECT_EQ(state().scanError, "Please choose a valid group.");
}

// The live refresh over the error card: its failure leaves the card (and its Retry) in place
// instead of loading rows that never end, and an older scan never ends a newer one's loading.
TEST_F(PvaNotifierTest, ALiveRefreshOverTheErrorCardKeepsItAndOldAnswersLeaveTheLoadingMark) {
  giveDiscovery(Outcome<PvaDiscovery>::success(PvaDiscovery{}));
  repo_->scans[0].done(failure("Price & Volume could not load right now (500)."));
  ASSERT_TRUE(state().scanError.has_value());
  notifier().scan(true);
  EXPECT_TRUE(state().scanError.has_value());  // the card stays while the refresh runs
  repo_->scans[1].done(failure("Price & Volume could not load right now (500)."));
  EXPECT_FALSE(state().response.has_value());
  EXPECT_TRUE(state().scanError.has_value());
  EXPECT_FALSE(state().isScanning);

  notifier().refresh();
  notifier().setVolMultiplier(7.5);
  ASSERT_EQ(repo_->scans.size(), 4u);
  repo_->scans[2].done(answerWith("OLD"));
  EXPECT_TRUE(state().isScanning);
  EXPECT_FALSE(state().response.has_value());
  repo_->scans[3].done(answerWith("NEW"));
  EXPECT_FALSE(state().isScanning);
  EXPECT_EQ(shown(), "NEW");
}

TEST_F(PvaNotifierTest, BucketsAndModes) {
  giveDiscovery(Outcome<PvaDiscovery>::success(PvaDiscovery{}));
  notifier().setActiveBucket("bearishWeak");
  ASSERT_EQ(repo_->scans.size(), 2u);
  EXPECT_EQ(repo_->scans[1].query.bucket, "bearishWeak");
  notifier().setLive(true);  // already live
  EXPECT_EQ(repo_->scans.size(), 2u);
  notifier().setLive(false);
  ASSERT_EQ(repo_->scans.size(), 3u);
  EXPECT_FALSE(repo_->scans[2].query.bucket.has_value());
  notifier().setActiveBucket("neutral");  // one answer holds every bucket
  EXPECT_EQ(repo_->scans.size(), 3u);
  EXPECT_EQ(state().activeBucket, "neutral");
  notifier().setLive(true);
  EXPECT_EQ(repo_->scans.back().query.bucket, "neutral");
}

TEST_F(PvaNotifierTest, RefreshRetriesAFailedDiscovery) {
  giveDiscovery(Outcome<PvaDiscovery>::failure(
      std::make_exception_ptr(PvaException("Price & Volume is not available yet."))));
  EXPECT_TRUE(state().discoveryFailed());
  EXPECT_TRUE(repo_->scans.empty());
  notifier().refresh();
  EXPECT_TRUE(state().isLoadingDiscovery);
  giveDiscovery(Outcome<PvaDiscovery>::success(PvaDiscovery{}));
  EXPECT_EQ(repo_->scans.size(), 1u);
  EXPECT_FALSE(state().discoveryError.has_value());
}

}  // namespace
}  // namespace veltaro
