// One level scanner's state holder: options then the first scan, which setters scan (after the
// pause, at once, or not at all), overtaken replies, refresh and reset, and cached details.
#include "app/features/market_scanners/notifiers/market_scanner_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/features/market_scanners/repositories/market_scanner_repository.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

// Holds every request until the test answers it.
class HeldScannerRepository : public MarketScannerRepository {
 public:
  HeldScannerRepository() : MarketScannerRepository(nullptr) {}
  struct ScanCall {
    MarketScannerQuery query;
    std::function<void(Outcome<MarketScannerResponse>)> done;
  };
  std::deque<ScanCall> scans;
  std::deque<std::function<void(Outcome<MarketScannerDiscovery>)>> discoveries;
  std::deque<std::pair<std::string, std::function<void(Outcome<MarketSymbolDetail>)>>> details;

  void fetchDiscovery(MarketScannerKind, LifetimeToken,
                      std::function<void(Outcome<MarketScannerDiscovery>)> done) override {
    discoveries.push_back(std::move(done));
  }
  void scan(MarketScannerKind, const MarketScannerQuery& query, LifetimeToken,
            std::function<void(Outcome<MarketScannerResponse>)> done) override {
    scans.push_back({query, std::move(done)});
  }
  void fetchSymbol(MarketScannerKind, const std::string& symbol, const MarketScannerQuery&,
                   LifetimeToken, std::function<void(Outcome<MarketSymbolDetail>)> done) override {
    details.emplace_back(symbol, std::move(done));
  }
};

MarketScannerResponse rows(int n) {
  nlohmann::json results = nlohmann::json::array();
  for (int i = 0; i < n; ++i) results.push_back({{"symbol", "S" + std::to_string(i)}});
  return MarketScannerResponse::fromJson({{"results", results}});
}

template <typename T>
Outcome<T> failed(const std::string& text) {
  return Outcome<T>::failure(std::make_exception_ptr(MarketScannerException(text)));
}

class MarketScannerNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override { listen(MarketScannerKind::fibonacci); }
  void listen(MarketScannerKind kind) {
    kind_ = kind;
    sub_ = container_.listen(marketScannerProvider(kind), [](const MarketScannerState&) {});
  }
  const MarketScannerState& state() { return container_.read(marketScannerProvider(kind_)); }
  MarketScannerNotifier& notifier() { return container_.notifier(marketScannerProvider(kind_)); }

  // Loads the options and answers the first scan.
  void start(nlohmann::json discovery = nlohmann::json::object()) {
    ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
    EXPECT_TRUE(state().isLoadingDiscovery);
    repo_->discoveries.front()(
        Outcome<MarketScannerDiscovery>::success(MarketScannerDiscovery::fromJson(discovery)));
    repo_->discoveries.clear();
    ASSERT_EQ(repo_->scans.size(), 1u);
    EXPECT_TRUE(state().isScanning);
    answer(0, rows(1));
  }
  void answer(std::size_t i, MarketScannerResponse r) {
    repo_->scans[i].done(Outcome<MarketScannerResponse>::success(std::move(r)));
  }

  test::AppFakeClock clock_;
  std::shared_ptr<HeldScannerRepository> repo_ = std::make_shared<HeldScannerRepository>();
  ProviderContainer container_{{marketScannerRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<MarketScannerRepository>(repo_))}};
  MarketScannerKind kind_ = MarketScannerKind::fibonacci;
  ProviderSubscription sub_;
};

TEST_F(MarketScannerNotifierTest, SettersScanAfterThePauseAtOnceOrNever) {
  ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
  // Before the options arrive nothing scans, whatever changes.
  notifier().setSector("banks");
  clock_->advance(1s);
  EXPECT_TRUE(repo_->scans.empty());
  start(nlohmann::json{{"defaults", {{"mode", "extension"}}}});
  // The options' query replaced the sector chosen early.
  EXPECT_FALSE(state().query.sector);
  EXPECT_EQ(state().query.mode, "extension");

  using Setter = std::function<void(MarketScannerNotifier&)>;
  struct Case {
    const char* name;
    Setter set;
    bool scans;
  } cases[] = {
      {"sector", [](auto& n) { n.setSector("banks"); }, true},
      {"signal", [](auto& n) { n.setSignal("near"); }, true},
      {"pivot level", [](auto& n) { n.setPivotLevel(std::nullopt); }, true},
      {"type", [](auto& n) { n.setType("support"); }, true},
      {"near band", [](auto& n) { n.setNearBand(0.5, 3); }, true},
      {"date", [](auto& n) { n.setDate(std::nullopt); }, true},
      {"same mode", [](auto& n) { n.setMode("extension"); }, true},
      {"level", [](auto& n) { n.toggleLevel(1.618); }, true},
      {"tolerance", [](auto& n) { n.setTolerance(0.01); }, true},
      {"swing size", [](auto& n) { n.setSwingSize("min10"); }, true},
      {"lookback", [](auto& n) { n.setLookback("6M"); }, true},
      {"tier", [](auto& n) { n.toggleTier("mid"); }, true},
      {"sort", [](auto& n) { n.setSort("symbol"); }, true},
      {"direction", [](auto& n) { n.setDirection("desc"); }, true},
      {"proximity", [](auto& n) { n.setProximity(0.02); }, false},
      {"strength", [](auto& n) { n.setStrength(4); }, false},
      {"min touches", [](auto& n) { n.setMinTouches(3); }, false},
      {"method", [](auto& n) { n.setMethod("CAM"); }, false},
      {"timeframe", [](auto& n) { n.setTimeframe("1D"); }, false},
      {"only tier left",
       [](auto& n) {
         n.toggleTier("mid");   // back to {"high"}: this one scans...
         n.toggleTier("high");  // ...and removing the last tier does nothing
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = repo_->scans.size();
    c.set(notifier());
    clock_->advance(319ms);
    EXPECT_EQ(repo_->scans.size(), before);
    clock_->advance(1ms);
    EXPECT_EQ(repo_->scans.size(), before + (c.scans ? 1 : 0));
  }
  EXPECT_EQ(state().query.tiers, (std::vector<std::string>{"high"}));
  EXPECT_EQ(state().query.levels, (std::vector<double>{1.618}));

  // Two changes 100 ms apart scan once, 320 ms after the second, with the later value.
  const std::size_t before = repo_->scans.size();
  notifier().setSector("hydro");
  clock_->advance(100ms);
  notifier().setSector("banks");
  clock_->advance(319ms);
  EXPECT_EQ(repo_->scans.size(), before);
  clock_->advance(1ms);
  ASSERT_EQ(repo_->scans.size(), before + 1);
  EXPECT_EQ(repo_->scans.back().query.sector, "banks");
  // A mode change empties the chosen levels.
  notifier().setMode("retracement");
  EXPECT_TRUE(state().query.levels.empty());
}

TEST_F(MarketScannerNotifierTest, OnlyTheNewestScanLands) {
  start();
  notifier().setTolerance(0.01);
  clock_->advance(320ms);
  notifier().scan();  // overtakes the debounced scan
  ASSERT_EQ(repo_->scans.size(), 3u);
  answer(2, rows(2));
  EXPECT_FALSE(state().isScanning);
  answer(1, rows(9));  // late reply of the older query
  EXPECT_EQ(state().response->results.size(), 2u);
  EXPECT_FALSE(state().isScanning);

  // While the newest is out, an older failure does not clear the rows either.
  notifier().scan();
  notifier().scan();
  repo_->scans[3].done(failed<MarketScannerResponse>("Old."));
  EXPECT_TRUE(state().isScanning);
  EXPECT_EQ(state().response->results.size(), 2u);
  repo_->scans[4].done(failed<MarketScannerResponse>("Pivot Points returned no results."));
  // The newest rescan of the same query failed: its rows stay, shown as not refreshed.
  EXPECT_EQ(state().response->results.size(), 2u);
  EXPECT_EQ(state().scanError, "Pivot Points returned no results.");
  notifier().scan();
  answer(5, rows(1));
  EXPECT_FALSE(state().scanError);
}

TEST_F(MarketScannerNotifierTest, LiveSwitchAndRefreshScanOnce) {
  listen(MarketScannerKind::pivot);
  ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
  // Live mode scans at once, even before any scan ran, and only when it changes.
  notifier().setLive(true);
  EXPECT_EQ(repo_->scans.size(), 1u);
  EXPECT_TRUE(repo_->scans[0].query.isLive);
  notifier().setLive(true);
  EXPECT_EQ(repo_->scans.size(), 1u);
  answer(0, rows(3));

  // A refresh: the options again (filters back to their defaults), then exactly one scan; it
  // ends (a pull's indicator with it) once that scan has answered, landed or overtaken.
  repo_->discoveries.clear();
  int ended = 0;
  notifier().refresh([&] { ++ended; });
  ASSERT_EQ(repo_->discoveries.size(), 1u);
  repo_->discoveries.front()(Outcome<MarketScannerDiscovery>::success(
      MarketScannerDiscovery::fromJson({{"defaults", {{"method", "CAM"}}}})));
  ASSERT_EQ(repo_->scans.size(), 2u);
  EXPECT_EQ(repo_->scans[1].query.method, "CAM");
  EXPECT_FALSE(repo_->scans[1].query.isLive);
  EXPECT_EQ(ended, 0);

  // A failed reload keeps what was loaded, scans nothing, and ends there.
  notifier().refresh([&] { ++ended; });
  repo_->discoveries.back()(failed<MarketScannerDiscovery>("Pivot Points is not available yet."));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(repo_->scans.size(), 2u);
  EXPECT_TRUE(state().discovery);
  EXPECT_EQ(state().discoveryError, "Pivot Points is not available yet.");

  // Reset: the options' query, nothing applied, no reply; a scan still out no longer lands.
  notifier().setMethod("DM");
  notifier().resetFilters();
  EXPECT_EQ(state().query.method, "CAM");
  EXPECT_FALSE(state().hasApplied);
  EXPECT_FALSE(state().isScanning);
  answer(1, rows(4));
  EXPECT_FALSE(state().response);
  EXPECT_EQ(ended, 2);  // the first refresh's scan, overtaken, still ended it
}

TEST_F(MarketScannerNotifierTest, ResetWithoutOptionsUsesTheBuiltInQuery) {
  ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
  repo_->discoveries.front()(
      failed<MarketScannerDiscovery>("Fibonacci Levels is not available yet."));
  EXPECT_FALSE(state().discovery);
  EXPECT_TRUE(repo_->scans.empty());
  notifier().setSort("symbol");
  notifier().resetFilters();
  EXPECT_EQ(state().query, MarketScannerQuery{});
}

TEST_F(MarketScannerNotifierTest, DetailsLoadOncePerSymbol) {
  start();
  notifier().loadDetail(" nabil ");
  ASSERT_EQ(repo_->details.size(), 1u);
  EXPECT_EQ(repo_->details[0].first, "NABIL");
  EXPECT_EQ(state().loadingDetailSymbol, "NABIL");
  repo_->details[0].second(failed<MarketSymbolDetail>("No detail found for NABIL."));
  EXPECT_EQ(state().detailError, "No detail found for NABIL.");
  EXPECT_FALSE(state().loadingDetailSymbol);
  // Nothing was kept, so the next call asks again.
  notifier().loadDetail("NABIL");
  ASSERT_EQ(repo_->details.size(), 2u);
  repo_->details[1].second(Outcome<MarketSymbolDetail>::success(
      MarketSymbolDetail(nlohmann::json{{"symbol", "NABIL"}})));
  ASSERT_NE(state().detailFor("nabil"), nullptr);
  EXPECT_FALSE(state().detailError);
  // Fetched once for the life of the notifier, whatever the query is later.
  notifier().setLookback("1Y");
  notifier().loadDetail("nabil");
  notifier().loadDetail("  ");
  EXPECT_EQ(repo_->details.size(), 2u);
}

}  // namespace
}  // namespace veltaro
