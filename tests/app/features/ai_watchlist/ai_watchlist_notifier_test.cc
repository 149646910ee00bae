// The AI watchlist's state holder: the discovery seeds the query and the first scan, filter
// changes scan once 280 ms after the last, a refresh keeps the user's choices but not the
// limits, an overtaken scan lands nowhere, and the query's parameters.
#include "app/features/ai_watchlist/notifiers/ai_watchlist_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/support/fake_clock.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using nlohmann::json;

class HeldWatchlistRepository : public AiWatchlistRepository {
 public:
  HeldWatchlistRepository() : AiWatchlistRepository(nullptr) {}
  struct ScanCall {
    WatchlistQuery query;
    std::function<void(Outcome<WatchlistResponse>)> done;
  };
  std::deque<ScanCall> scans;
  std::deque<std::function<void(Outcome<WatchlistDiscovery>)>> discoveries;

  void scan(const WatchlistQuery& q, LifetimeToken,
            std::function<void(Outcome<WatchlistResponse>)> done) override {
    scans.push_back({q, std::move(done)});
  }
  void fetchDiscovery(LifetimeToken,
                      std::function<void(Outcome<WatchlistDiscovery>)> done) override {
    discoveries.push_back(std::move(done));
  }
};

WatchlistResponse rows(const char* symbol) {
  WatchlistResponse r;
  r.results.push_back(WatchlistRow{.symbol = symbol});
  return r;
}

class AiWatchlistNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sub_ = container_.listen(aiWatchlistProvider, [](const auto&) {});
  }
  const AiWatchlistState& state() { return container_.read(aiWatchlistProvider); }
  AiWatchlistNotifier& notifier() { return container_.notifier(aiWatchlistProvider); }
  void discover(const char* text) {
    ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
    auto done = repo_->discoveries.front();
    repo_->discoveries.pop_front();
    done(Outcome<WatchlistDiscovery>::success(WatchlistDiscovery::fromJson(json::parse(text))));
  }

  test::AppFakeClock clock_;
  std::shared_ptr<HeldWatchlistRepository> repo_ = std::make_shared<HeldWatchlistRepository>();
  ProviderContainer container_{{aiWatchlistRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<AiWatchlistRepository>(repo_))}};
  ProviderSubscription sub_;
};

TEST_F(AiWatchlistNotifierTest, TheDefaultsSeedTheFirstScanAndChangesWaitForIt) {
  notifier().setPreset(WatchlistPreset::momentum);  // before any scan: the query only
  EXPECT_EQ(state().query.preset, WatchlistPreset::momentum);
  discover(R"({"defaults": {"preset": "HOLD", "guard": false, "minPrice": "50"}})");
  ASSERT_EQ(repo_->scans.size(), 1u);
  const WatchlistQuery& q = repo_->scans[0].query;
  EXPECT_EQ(q.preset, WatchlistPreset::hold);
  EXPECT_FALSE(q.guard);
  EXPECT_DOUBLE_EQ(q.minPrice, 50.0);
  EXPECT_DOUBLE_EQ(q.minTurnover, 500000.0);
  repo_->scans[0].done(Outcome<WatchlistResponse>::success(rows("A")));
  EXPECT_FALSE(state().isScanning);
  EXPECT_EQ(state().response->results[0].symbol, "A");
}

TEST_F(AiWatchlistNotifierTest, SliderMovesScanOnce280MsAfterTheLast) {
  discover("{}");
  repo_->scans[0].done(Outcome<WatchlistResponse>::success(rows("A")));
  for (double price : {40.0, 60.0, 80.0}) {
    notifier().setLiquidity(price, std::nullopt);
    clock_->advance(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(repo_->scans.size(), 1u);
  clock_->advance(std::chrono::milliseconds(179));
  EXPECT_EQ(repo_->scans.size(), 1u);
  clock_->advance(std::chrono::milliseconds(1));
  ASSERT_EQ(repo_->scans.size(), 2u);
  EXPECT_DOUBLE_EQ(repo_->scans[1].query.minPrice, 80.0);
  EXPECT_TRUE(state().filtersActive());

  // The same preset does nothing; the same sector scans again.
  notifier().setPreset(WatchlistPreset::swing);
  clock_->advance(std::chrono::milliseconds(300));
  EXPECT_EQ(repo_->scans.size(), 2u);
  notifier().setSector(std::nullopt);
  clock_->advance(std::chrono::milliseconds(300));
  EXPECT_EQ(repo_->scans.size(), 3u);
}

TEST_F(AiWatchlistNotifierTest, AnOvertakenScanLandsNowhereAndFailuresClearTheList) {
  discover("{}");
  notifier().scan();  // a retry while the first is out
  ASSERT_EQ(repo_->scans.size(), 2u);
  repo_->scans[1].done(Outcome<WatchlistResponse>::success(rows("NEW")));
  repo_->scans[0].done(Outcome<WatchlistResponse>::success(rows("OLD")));
  EXPECT_EQ(state().response->results[0].symbol, "NEW");
  notifier().scan();
  repo_->scans[2].done(Outcome<WatchlistResponse>::failure(
      std::make_exception_ptr(WatchlistException("Exception: The screener returned no results."))));
  EXPECT_FALSE(state().response);
  EXPECT_EQ(state().scanError, "The screener returned no results.");
}

TEST_F(AiWatchlistNotifierTest, ARefreshKeepsChoicesButNotLimitsAndResetSwitchesTheGuardOn) {
  discover(R"({"defaults": {"guard": false}})");
  repo_->scans[0].done(Outcome<WatchlistResponse>::success(rows("A")));
  notifier().setPreset(WatchlistPreset::momentum);
  notifier().setSector("banking");
  notifier().setLiquidity(100.0, std::nullopt);
  notifier().refresh();
  discover(R"({"defaults": {"guard": false}})");
  EXPECT_EQ(state().query.preset, WatchlistPreset::momentum);
  EXPECT_EQ(state().query.sector, "banking");
  EXPECT_DOUBLE_EQ(state().query.minPrice, 20.0);
  notifier().resetLiquidity();
  EXPECT_TRUE(state().query.guard);

  WatchlistQuery q;
  q.sector = "banking";
  const auto p = q.toQueryParameters();
  ASSERT_EQ(p.size(), 7u);
  EXPECT_EQ(p[1], (std::pair<std::string, std::string>{"sector", "banking"}));
  EXPECT_EQ(p[2].second, "true");
  EXPECT_EQ(p[3].second, "20.0");
  EXPECT_EQ(p[4].second, "500000.0");
}

}  // namespace
}  // namespace veltaro
