// The fundamental scanner's state holder: the merged choices and first scan, the fallback after
// a failed load, overlapping scans (only the newest lands), the per-company cache and its
// loading mark, and the setters' rules.
#include "app/features/fundamental_scanner/notifiers/fundamental_scanner_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/support/fake_clock.h"
#include "tests/support/test_paths.h"

namespace veltaro::fundamental {
namespace {

using nlohmann::json;

class HeldFundamentalRepository : public FundamentalScannerRepository {
 public:
  HeldFundamentalRepository() : FundamentalScannerRepository(nullptr) {}
  struct ScanCall {
    FundamentalScanQuery query;
    std::function<void(Outcome<FundamentalScanResponse>)> done;
  };
  std::deque<ScanCall> scans;
  std::deque<std::function<void(Outcome<FundamentalDiscovery>)>> discoveries;
  std::deque<std::pair<std::string, std::function<void(Outcome<FundamentalStock>)>>> symbols;

  void fetchDiscovery(LifetimeToken,
                      std::function<void(Outcome<FundamentalDiscovery>)> done) override {
    discoveries.push_back(std::move(done));
  }
  void scan(const FundamentalScanQuery& query, const FundamentalDiscovery&, LifetimeToken,
            std::function<void(Outcome<FundamentalScanResponse>)> done) override {
    scans.push_back({query, std::move(done)});
  }
  void fetchSymbol(const std::string& symbol, LifetimeToken,
                   std::function<void(Outcome<FundamentalStock>)> done) override {
    symbols.emplace_back(symbol, std::move(done));
  }
};

FundamentalScanResponse rows(std::vector<const char*> symbols) {
  FundamentalScanResponse r;
  for (const char* s : symbols) r.results.push_back({.symbol = s});
  r.meta.total = static_cast<std::int64_t>(symbols.size());
  return r;
}

template <typename T>
Outcome<T> failed(const std::string& text) {
  return Outcome<T>::failure(std::make_exception_ptr(FundamentalScannerException(text)));
}

class FundamentalScannerNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sub_ = container_.listen(fundamentalScannerProvider, [](const auto&) {});
  }
  const FundamentalScannerState& state() { return container_.read(fundamentalScannerProvider); }
  FundamentalScannerNotifier& notifier() { return container_.notifier(fundamentalScannerProvider); }
  void discover(Outcome<FundamentalDiscovery> d) {
    ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
    repo_->discoveries.front()(std::move(d));
    repo_->discoveries.clear();
  }
  void start() {
    discover(Outcome<FundamentalDiscovery>::success(FundamentalDiscovery{}));
    ASSERT_EQ(repo_->scans.size(), 1u);
    answer(0, rows({"A"}));
  }
  void answer(std::size_t i, FundamentalScanResponse r) {
    repo_->scans[i].done(Outcome<FundamentalScanResponse>::success(std::move(r)));
  }

  test::AppFakeClock clock_;
  std::shared_ptr<HeldFundamentalRepository> repo_ = std::make_shared<HeldFundamentalRepository>();
  ProviderContainer container_{{fundamentalScannerRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<FundamentalScannerRepository>(repo_))}};
  ProviderSubscription sub_;
};

TEST_F(FundamentalScannerNotifierTest, TheChoicesMergeAndTheFirstScanFollows) {
  EXPECT_TRUE(state().isLoadingDiscovery);
  discover(Outcome<FundamentalDiscovery>::success(FundamentalDiscovery::fromJson(json::parse(
      R"({"metrics": ["mcap", "pb", "roe"], "sortKeys": ["pb"], "sortDirections": ["asc"],
          "defaults": {"sort": "pb", "direction": "asc", "limit": 80},
          "bounds": {"limit": {"min": 1, "max": 20}}})"))));
  EXPECT_FALSE(state().isLoadingDiscovery);
  EXPECT_EQ(state().discovery->sectors.size(), 13u);  // the built-in list stands in
  EXPECT_EQ(state().visibleMetrics, (std::vector<std::string>{"mcap", "pb"}));
  ASSERT_EQ(repo_->scans.size(), 1u);
  EXPECT_EQ(repo_->scans[0].query.sort, "pb");
  EXPECT_EQ(repo_->scans[0].query.direction, "asc");
  EXPECT_EQ(repo_->scans[0].query.limit, 20);
  EXPECT_TRUE(state().hasApplied);
  EXPECT_TRUE(state().isScanning);

  // A preset's limit is clamped the same way.
  notifier().applyPreset(FundamentalScanQuery{.sort = "pb", .limit = 50}, {"roe"});
  EXPECT_EQ(state().query.limit, 20);
  EXPECT_EQ(state().visibleMetrics, (std::vector<std::string>{"roe"}));
}

TEST_F(FundamentalScannerNotifierTest, AFailedOrInvertedListFallsBackAndStillScans) {
  discover(
      failed<FundamentalDiscovery>("Exception: Fundamental scanner list is not available yet."));
  EXPECT_EQ(state().discoveryError, "Fundamental scanner list is not available yet.");
  EXPECT_EQ(*state().discovery, FundamentalDiscovery::fallback());
  EXPECT_FALSE(state().isLoadingDiscovery);
  EXPECT_EQ(repo_->scans.size(), 1u);

  // A reload after a scan does not scan by itself; inverted bounds count as a failed load.
  notifier().loadDiscovery();
  FundamentalDiscovery inverted;
  inverted.bounds.limit.min = 30;
  inverted.bounds.limit.max = 20;
  discover(Outcome<FundamentalDiscovery>::success(inverted));
  EXPECT_TRUE(state().discoveryError.has_value());
  EXPECT_EQ(state().discovery->bounds.limit.max, 500);
  EXPECT_EQ(repo_->scans.size(), 1u);
}

TEST_F(FundamentalScannerNotifierTest, OnlyTheNewestScanLands) {
  start();
  notifier().setSort("pe");
  notifier().scan();
  notifier().setSort("pb");
  int finished = 0;
  notifier().scan([&] { ++finished; });
  // The newest answers first; the older one's late reply and failure are dropped.
  answer(2, rows({"NEW"}));
  EXPECT_FALSE(state().isScanning);
  repo_->scans[1].done(failed<FundamentalScanResponse>("Please choose a supported sort metric."));
  EXPECT_EQ(state().response->results.at(0).symbol, "NEW");
  EXPECT_FALSE(state().scanError.has_value());
  EXPECT_EQ(finished, 1);

  // An older reply arriving while the newest is out does not end the scanning state.
  notifier().scan();
  notifier().scan();
  answer(3, rows({"OLD"}));
  EXPECT_TRUE(state().isScanning);
  EXPECT_EQ(state().response->results.at(0).symbol, "NEW");
  repo_->scans[4].done(
      failed<FundamentalScanResponse>("Please check the min and max range values."));
  // The newest rescan of the same query failed: its rows stay, shown as not refreshed.
  EXPECT_EQ(state().response->results.at(0).symbol, "NEW");
  EXPECT_EQ(state().scanError, "Please check the min and max range values.");
  EXPECT_TRUE(state().hasApplied);
}

TEST_F(FundamentalScannerNotifierTest, CompanyLoadsCacheAndKeepTheirOwnMark) {
  start();
  notifier().loadSymbol(" abc ");
  notifier().loadSymbol("XYZ");
  ASSERT_EQ(repo_->symbols.size(), 2u);
  EXPECT_EQ(repo_->symbols[0].first, "ABC");
  EXPECT_EQ(state().loadingSymbol, "XYZ");
  // ABC ends first: XYZ is still loading and keeps its mark.
  repo_->symbols[0].second(Outcome<FundamentalStock>::success({.symbol = "ABC"}));
  EXPECT_EQ(state().loadingSymbol, "XYZ");
  EXPECT_TRUE(state().symbolSnapshots.count("ABC"));
  repo_->symbols[1].second(
      failed<FundamentalStock>("Fundamental data is not available for this stock."));
  EXPECT_FALSE(state().loadingSymbol.has_value());
  EXPECT_EQ(state().symbolError, "Fundamental data is not available for this stock.");
  notifier().loadSymbol("abc");
  notifier().loadSymbol("  ");
  EXPECT_EQ(repo_->symbols.size(), 2u);
  notifier().loadSymbol("xyz");  // a failure caches nothing
  EXPECT_EQ(repo_->symbols.size(), 3u);
}

TEST_F(FundamentalScannerNotifierTest, SettersChangeOnlyTheQuery) {
  start();
  notifier().toggleVisibleMetric("pe");
  notifier().toggleVisibleMetric("eps");  // the only one left stays
  EXPECT_EQ(state().visibleMetrics, (std::vector<std::string>{"eps"}));
  notifier().setSort("mcap");
  EXPECT_EQ(state().visibleMetrics, (std::vector<std::string>{"eps", "mcap"}));
  notifier().setRange("pe", {10.0, 20.0});
  notifier().setRange("pb", {std::nullopt, 2.0});
  notifier().setRange("pe", {12.0, std::nullopt});
  ASSERT_EQ(state().query.ranges.size(), 2u);
  EXPECT_EQ(state().query.ranges[0].first, "pe");
  EXPECT_EQ(state().query.ranges[0].second.min, 12.0);
  notifier().setRange("pe", {});
  EXPECT_EQ(state().query.ranges.size(), 1u);
  notifier().setSector("");
  EXPECT_FALSE(state().query.sector.has_value());
  notifier().setSearchQuery("a");
  EXPECT_EQ(repo_->scans.size(), 1u);

  notifier().loadSymbol("ABC");
  repo_->symbols[0].second(Outcome<FundamentalStock>::success({.symbol = "ABC"}));
  notifier().resetFilters();
  EXPECT_FALSE(state().response.has_value());
  EXPECT_FALSE(state().hasApplied);
  EXPECT_EQ(state().searchQuery, "");
  EXPECT_TRUE(state().query.ranges.empty());
  EXPECT_EQ(state().visibleMetrics, (std::vector<std::string>{"eps", "pe"}));
  EXPECT_TRUE(state().symbolSnapshots.count("ABC"));
  EXPECT_TRUE(state().discovery.has_value());
}

}  // namespace
}  // namespace veltaro::fundamental
