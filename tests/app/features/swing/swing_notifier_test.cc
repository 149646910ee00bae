// The swing list's state holder: options then first scan, the debounced server changes, the
// client-only choices, overtaken replies and the first useful chip.
#include "app/features/swing/notifiers/swing_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/features/swing/repositories/swing_repository.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

// Holds every request until the test answers it.
class HeldSwingRepository : public SwingRepository {
 public:
  HeldSwingRepository() : SwingRepository(nullptr) {}
  struct ScanCall {
    SwingQuery query;
    std::function<void(Outcome<SwingScanResult>)> done;
  };
  std::deque<ScanCall> scans;
  std::deque<std::function<void(Outcome<SwingDiscovery>)>> discoveries;

  void scan(const SwingQuery& query, LifetimeToken,
            std::function<void(Outcome<SwingScanResult>)> done) override {
    scans.push_back({query, std::move(done)});
  }
  void fetchDiscovery(LifetimeToken, std::function<void(Outcome<SwingDiscovery>)> done) override {
    discoveries.push_back(std::move(done));
  }
  int analyses = 0;
  void fetchSymbol(const std::string&, std::int64_t, double, LifetimeToken,
                   std::function<void(Outcome<SwingAnalysis>)>) override {
    ++analyses;
  }
};

SwingScanResult resultWith(std::map<SwingSetup, int> counts) {
  SwingScanResult r;
  for (auto [setup, n] : counts) {
    for (int i = 0; i < n; ++i) {
      SwingRow row;
      row.setup = setup;
      row.symbol = "S" + std::to_string(i);
      r.lists[setup].push_back(row);
    }
  }
  return r;
}

Outcome<SwingScanResult> failedScan(const std::string& text) {
  return Outcome<SwingScanResult>::failure(std::make_exception_ptr(SwingException(text)));
}

class SwingNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sub_ = container_.listen(swingProvider, [](const SwingState&) {});
  }
  const SwingState& state() { return container_.read(swingProvider); }
  SwingNotifier& notifier() { return container_.notifier(swingProvider); }

  // Loads options (with the bounds given) and answers the first scan.
  void start(SwingScanResult first = {}, SwingDiscovery discovery = {}) {
    ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
    EXPECT_TRUE(state().isLoadingDiscovery);
    repo_->discoveries.front()(Outcome<SwingDiscovery>::success(std::move(discovery)));
    repo_->discoveries.clear();
    ASSERT_EQ(repo_->scans.size(), 1u);
    EXPECT_TRUE(state().isScanning);
    answer(0, std::move(first));
  }
  void answer(std::size_t i, SwingScanResult r) {
    repo_->scans[i].done(Outcome<SwingScanResult>::success(std::move(r)));
  }

  test::AppFakeClock clock_;
  std::shared_ptr<HeldSwingRepository> repo_ = std::make_shared<HeldSwingRepository>();
  ProviderContainer container_{{swingRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<SwingRepository>(repo_))}};
  ProviderSubscription sub_;
};

TEST_F(SwingNotifierTest, BurstOfSettingChangesScansOnce) {
  start();
  ASSERT_TRUE(state().result);
  notifier().setThresholdPct(9);
  clock_->advance(100ms);
  notifier().setThresholdPct(10);
  clock_->advance(100ms);
  notifier().setThresholdPct(11);
  clock_->advance(279ms);
  EXPECT_EQ(repo_->scans.size(), 1u);
  clock_->advance(1ms);
  ASSERT_EQ(repo_->scans.size(), 2u);
  EXPECT_EQ(repo_->scans[1].query.thresholdPct, 11.0);

  // Away and back within the pause still scans once, with the old value.
  notifier().setNearZonePct(4);
  notifier().setNearZonePct(2);
  clock_->advance(280ms);
  ASSERT_EQ(repo_->scans.size(), 3u);
  EXPECT_EQ(repo_->scans[2].query.nearZonePct, 2.0);

  // Client-only choices never ask the server.
  notifier().setSection(SwingSection::shifts);
  notifier().setChip(SwingSetup::mss);
  notifier().setSide(SwingSide::up);
  notifier().setBreakType(SwingBreakType::range);
  notifier().setSort(SwingSort::name);
  clock_->advance(1000ms);
  EXPECT_EQ(repo_->scans.size(), 3u);
  EXPECT_EQ(state().query.setup(), SwingSetup::mss);
  EXPECT_EQ(state().query.sort(), SwingSort::name);

  // The same sector again still scans.
  notifier().setSector(std::nullopt);
  clock_->advance(280ms);
  EXPECT_EQ(repo_->scans.size(), 4u);
}

TEST_F(SwingNotifierTest, OvertakenReplyIsDropped) {
  start();
  notifier().setThresholdPct(10);
  clock_->advance(280ms);
  notifier().refresh();  // a second scan overtakes the first
  ASSERT_EQ(repo_->scans.size(), 3u);
  answer(2, resultWith({{SwingSetup::bos, 2}}));
  answer(1, resultWith({{SwingSetup::bos, 9}}));
  EXPECT_EQ(state().result->lists.at(SwingSetup::bos).size(), 2u);
}

// A refresh reports back only once its own scan has landed: after a success, after a failure
// (the result stays), and after a reply that a newer scan overtook.
TEST_F(SwingNotifierTest, RefreshReportsWhenItsScanHasLanded) {
  start(resultWith({{SwingSetup::uptrend, 2}}));
  int landed = 0;
  notifier().refresh([&] {
    ++landed;
    EXPECT_FALSE(state().isScanning);
  });
  ASSERT_EQ(repo_->scans.size(), 2u);
  EXPECT_EQ(landed, 0);
  answer(1, resultWith({{SwingSetup::uptrend, 3}}));
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(state().result->lists.at(SwingSetup::uptrend).size(), 3u);

  notifier().refresh([&] { ++landed; });
  repo_->scans[2].done(failedScan("Server error"));
  EXPECT_EQ(landed, 2);
  EXPECT_TRUE(state().result);

  bool first = false, second = false;
  notifier().refresh([&] { first = true; });
  notifier().refresh([&] { second = true; });
  answer(4, resultWith({}));
  EXPECT_TRUE(second);
  EXPECT_FALSE(first);
  answer(3, resultWith({{SwingSetup::uptrend, 9}}));
  EXPECT_TRUE(first);
  EXPECT_TRUE(state().result->lists.empty());  // the overtaken reply changed nothing
}

TEST_F(SwingNotifierTest, FailuresKeepOrClearTheResult) {
  start(resultWith({{SwingSetup::bos, 1}}));
  const auto shownAt = state().fetchedAt;
  ASSERT_TRUE(shownAt);
  notifier().refresh();  // silent with a result on screen
  repo_->scans.back().done(failedScan("Down."));
  // The result stays, with the time it arrived, and the page says the refresh failed.
  EXPECT_TRUE(state().result);
  EXPECT_EQ(state().scanError, "Down.");
  EXPECT_EQ(state().fetchedAt, shownAt);
  EXPECT_FALSE(state().isScanning);

  notifier().setSector("banking");
  clock_->advance(280ms);
  repo_->scans.back().done(failedScan("Down."));
  EXPECT_FALSE(state().result);
  EXPECT_EQ(state().scanError, "Down.");
  EXPECT_TRUE(state().visibleRows().empty());
}

TEST_F(SwingNotifierTest, SettingsAreClampedIntoTheOptionsBounds) {
  SwingDiscovery d;
  d.bounds["thresholdPct"] = {5, 20};
  d.bounds["maxBarsSince"] = {1, 30};
  start({}, d);
  notifier().setThresholdPct(25);
  EXPECT_EQ(state().query.thresholdPct, 20);
  notifier().setThresholdPct(3);
  EXPECT_EQ(state().query.thresholdPct, 5);
  notifier().setMaxBarsSince(40);
  EXPECT_EQ(state().query.maxBarsSince, 30);
  notifier().setNearLinePct(99);  // no bound: unchanged
  EXPECT_EQ(state().query.nearLinePct, 99);
  EXPECT_TRUE(state().query.settingsChanged());
  notifier().resetSettings();
  EXPECT_FALSE(state().query.settingsChanged());
}

TEST_F(SwingNotifierTest, FirstUsefulChipSticks) {
  start(resultWith({{SwingSetup::breakoutBearish, 2}, {SwingSetup::brokeDemand, 1}}));
  EXPECT_EQ(state().query.setup(), SwingSetup::breakoutBearish);
  EXPECT_TRUE(state().visibleRows().empty());  // move rows without moves pass no filter
  notifier().setSection(SwingSection::zones);
  EXPECT_EQ(state().query.setup(), SwingSetup::brokeDemand);
  EXPECT_EQ(state().visibleRows().size(), 1u);
  notifier().setSection(SwingSection::breakouts);
  notifier().refresh();
  answer(1, resultWith({{SwingSetup::breakoutBullish, 3}}));
  EXPECT_EQ(state().query.setup(), SwingSetup::breakoutBearish);
}

TEST_F(SwingNotifierTest, AnalysisOutlivesItsScreenFor180Seconds) {
  const SwingSymbolKey key = swingSymbolKey("nabil", SwingQuery{});
  auto watch = [&] {
    auto sub = std::make_unique<ProviderSubscription>(
        container_.listen(swingAnalysisProvider(key), [](const auto&) {}));
    test::pumpUntil([] { return false; }, 50);  // the member's own hold starts on a later turn
    return sub;
  };
  auto screen = watch();
  EXPECT_EQ(repo_->analyses, 1);
  screen->close();

  // Reopened within the hold: the same member, no second fetch.
  clock_->advance(179s);
  test::pumpUntil([] { return false; }, 50);
  screen = watch();
  EXPECT_EQ(repo_->analyses, 1);
  screen->close();

  // Once the hold has run out with nobody watching, the member goes; the next screen fetches.
  clock_->advance(2s);
  test::pumpUntil([] { return false; }, 50);
  screen = watch();
  EXPECT_EQ(repo_->analyses, 2);

  // A member still watched when its hold ends stays until its last watcher leaves.
  clock_->advance(200s);
  test::pumpUntil([] { return false; }, 50);
  auto second = watch();
  EXPECT_EQ(repo_->analyses, 2);
}

TEST(SwingQueryTest, KeysParametersAndSameScan) {
  SwingQuery q;
  const auto key = swingSymbolKey("nabil", q);
  EXPECT_EQ(key, (SwingSymbolKey{10, "NABIL", 8.0}));
  EXPECT_EQ(q.toQueryParameters().front().first, "thresholdPct");
  SwingQuery empty = q;
  empty.sector = "";
  EXPECT_FALSE(q.sameScan(empty));
  EXPECT_EQ(empty.toQueryParameters().front().first, "thresholdPct");
  EXPECT_EQ(q.withChip(SwingSetup::choch).section, SwingSection::shifts);
  EXPECT_EQ(SwingQuery{}.withChip(SwingSetup::atSupply).sort(), SwingSort::nearest);
}

}  // namespace
}  // namespace veltaro
