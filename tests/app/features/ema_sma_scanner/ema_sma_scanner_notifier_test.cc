// The crossover scanner's state holder: the merged and fitted choices, refused and failed
// scans, the 320 ms live scan, preset and reset rules, the per-stock caches with their own
// loading marks and failures, overtaken replies and the new-day rule.
#include "app/features/ema_sma_scanner/notifiers/ema_sma_scanner_notifier.h"

#include <gtest/gtest.h>

#include <ctime>

#include <deque>
#include "app/core/utils/market_time.h"

#include "tests/support/fake_clock.h"
#include "tests/support/test_paths.h"

namespace veltaro::ema_sma_scanner {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class HeldCrossRepository : public EmaScannerRepository {
 public:
  HeldCrossRepository() : EmaScannerRepository(nullptr) {}
  struct ScanCall {
    EmaScanQuery query;
    std::function<void(Outcome<EmaScanResponse>)> done;
  };
  std::deque<ScanCall> scans;
  std::deque<std::function<void(Outcome<EmaDiscovery>)>> discoveries;
  std::deque<std::pair<std::string, std::function<void(Outcome<EmaSeriesResponse>)>>> series;
  std::deque<std::pair<std::string, std::function<void(Outcome<EmaSymbolSnapshot>)>>> snapshots;

  void scan(const EmaScanQuery& q, LifetimeToken,
            std::function<void(Outcome<EmaScanResponse>)> done) override {
    scans.push_back({q, std::move(done)});
  }
  void fetchDiscovery(LifetimeToken, std::function<void(Outcome<EmaDiscovery>)> done) override {
    discoveries.push_back(std::move(done));
  }
  void fetchSeries(const std::string& symbol, const std::string&, int, int, const std::string&,
                   std::optional<std::chrono::system_clock::time_point>, LifetimeToken,
                   std::function<void(Outcome<EmaSeriesResponse>)> done) override {
    series.emplace_back(symbol, std::move(done));
  }
  void fetchSymbol(const std::string& symbol, const std::string&, int, int, const std::string&,
                   LifetimeToken, std::function<void(Outcome<EmaSymbolSnapshot>)> done) override {
    snapshots.emplace_back(symbol, std::move(done));
  }
};

Moment local(int d, int hour, int minute = 0) {
  std::tm tm{};
  tm.tm_year = 125;
  tm.tm_mon = 2;
  tm.tm_mday = d;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(MarketTime::fromFields(tm));
}

EmaScanResponse rows(std::vector<const char*> symbols) {
  EmaScanResponse r;
  for (const char* s : symbols) r.results.push_back({{.symbol = s}});
  return r;
}

template <typename T>
Outcome<T> failed(const std::string& text) {
  return Outcome<T>::failure(std::make_exception_ptr(EmaScannerException(text)));
}

class CrossNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sub_ = container_.listen(emaScannerProvider, [](const auto&) {});
  }
  const EmaScannerState& state() { return container_.read(emaScannerProvider); }
  EmaScannerNotifier& notifier() { return container_.notifier(emaScannerProvider); }
  void discover(Outcome<EmaDiscovery> d) {
    ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
    repo_->discoveries.front()(std::move(d));
    repo_->discoveries.clear();
  }
  void answer(std::size_t i, EmaScanResponse r) {
    repo_->scans[i].done(Outcome<EmaScanResponse>::success(std::move(r)));
  }
  void start() {
    discover(Outcome<EmaDiscovery>::success({}));
    ASSERT_EQ(repo_->scans.size(), 1u);
    answer(0, rows({"A", "B"}));
  }
  EmaSeriesResponse seriesFor(const EmaScanQuery& q) {
    return {.indicator = q.indicator, .fast = q.fast, .slow = q.slow, .timeframe = q.timeframe};
  }

  test::AppFakeClock clock_;
  Moment wall_ = local(14, 12);
  std::shared_ptr<HeldCrossRepository> repo_ = std::make_shared<HeldCrossRepository>();
  ProviderContainer container_{
      {emaScannerRepositoryProvider.overrideWithValue(
           std::static_pointer_cast<EmaScannerRepository>(repo_)),
       emaSmaScannerClockProvider.overrideWithValue([this] { return wall_; })}};
  ProviderSubscription sub_;
};

TEST_F(CrossNotifierTest, TheDiscoveryIsCompletedFittedAndScanned) {
  discover(Outcome<EmaDiscovery>::success(EmaDiscovery::fromJson(json::parse(
      R"({"timeframes": ["daily", "weekly"], "indicators": ["sma"],
          "presets": [{"key": "other", "fast": 5, "slow": 10}]})"))));
  const EmaScanQuery& q = state().query;
  EXPECT_EQ(q.timeframe, "daily");
  EXPECT_EQ(q.indicator, "sma");
  EXPECT_FALSE(q.presetKey);  // not offered: kept as a custom setup
  EXPECT_EQ(q.fast, 9);
  EXPECT_EQ(q.slow, 20);
  EXPECT_EQ(state().discovery->sectors.size(), 13u);
  ASSERT_EQ(repo_->scans.size(), 1u);
  EXPECT_TRUE(state().isScanning);
  EXPECT_TRUE(state().hasApplied);
}

TEST_F(CrossNotifierTest, AFailedDiscoveryUsesTheBuiltInChoicesAndDoesNotScan) {
  discover(failed<EmaDiscovery>("Exception: EMA / SMA filter list is not available yet."));
  EXPECT_EQ(state().discoveryError, "EMA / SMA filter list is not available yet.");
  EXPECT_EQ(state().discovery->presets.size(), 5u);
  EXPECT_TRUE(repo_->scans.empty());
  EXPECT_FALSE(state().isLoadingDiscovery);
}

// A scan refused for its periods sends nothing, and the matches shown stay with the query they
// answer, so the table goes on naming their own averages, not the edited ones.
TEST_F(CrossNotifierTest, FastMustStayBelowSlow) {
  start();
  const EmaScanQuery answered = state().query;
  EXPECT_EQ(state().responseQuery, answered);
  notifier().setFast(20);
  notifier().scan();
  EXPECT_EQ(state().queryError, "Fast period must be smaller than slow period.");
  EXPECT_FALSE(state().scanError);  // nothing failed to refresh
  EXPECT_EQ(repo_->scans.size(), 1u);
  EXPECT_EQ(state().response->results.size(), 2u);  // the matches shown stay
  EXPECT_EQ(state().responseQuery, answered);       // and so do their labels
  EXPECT_EQ(state().query.fast, 20);
  notifier().setFast(19);
  notifier().scan();
  EXPECT_EQ(repo_->scans.size(), 2u);
  EXPECT_FALSE(state().scanError);
  EXPECT_FALSE(state().queryError);
  // A failure after a success clears the matches.
  repo_->scans[1].done(failed<EmaScanResponse>("Please choose EMA or SMA."));
  EXPECT_FALSE(state().response);
  EXPECT_EQ(state().scanError, "Please choose EMA or SMA.");
}

TEST_F(CrossNotifierTest, QuickScanChangesGatherIntoOneLiveScanOnceApplied) {
  const EmaPreset bearish = fallbackDiscovery().presets[2];
  discover(failed<EmaDiscovery>("down"));
  notifier().selectPreset(bearish);
  clock_->advance(1s);
  EXPECT_TRUE(repo_->scans.empty());  // nothing applied yet
  notifier().scan();
  answer(0, rows({"A"}));
  notifier().selectPreset(bearish);
  clock_->advance(100ms);
  notifier().setTimeframe("1W");
  clock_->advance(100ms);
  notifier().setSector("Finance");
  clock_->advance(319ms);
  EXPECT_EQ(repo_->scans.size(), 1u);
  clock_->advance(1ms);
  ASSERT_EQ(repo_->scans.size(), 2u);
  EXPECT_EQ(repo_->scans[1].query.presetKey, "bearish_9_30");
  EXPECT_EQ(repo_->scans[1].query.timeframe, "1W");
  EXPECT_EQ(repo_->scans[1].query.sector, "Finance");
  notifier().setSector("");
  EXPECT_FALSE(state().query.sector);
}

TEST_F(CrossNotifierTest, CustomChangesClearThePresetAndDoNotScan) {
  start();
  const EmaPreset golden = fallbackDiscovery().presets[3];
  notifier().selectPreset(golden);
  clock_->advance(320ms);
  ASSERT_EQ(repo_->scans.size(), 2u);
  notifier().setPriceVsSlow(EmaPriceCondition::above);
  EXPECT_EQ(state().query.presetKey, "golden_cross");
  notifier().setFast(12);
  EXPECT_FALSE(state().query.presetKey);
  EXPECT_EQ(state().query.slow, 200);
  EXPECT_EQ(state().query.priceVsSlow, EmaPriceCondition::above);
  clock_->advance(1s);
  EXPECT_EQ(repo_->scans.size(), 2u);
}

TEST_F(CrossNotifierTest, ResetKeepsAnOfferedDailyTimeframe) {
  struct Case {
    const char* discovery;
    const char* timeframe;
  };
  const Case cases[] = {{R"({"timeframes": ["1W", "1M"]})", "1W"},
                        {R"({"timeframes": ["1D", "1W"]})", "1D"}};
  for (const auto& c : cases) {
    container_.invalidate(emaScannerProvider);
    discover(Outcome<EmaDiscovery>::success(EmaDiscovery::fromJson(json::parse(c.discovery))));
    answer(repo_->scans.size() - 1, rows({"A"}));
    notifier().setDirection("bearish");
    notifier().resetFilters();
    EXPECT_EQ(state().query.timeframe, c.timeframe) << c.discovery;
    EXPECT_EQ(state().query.presetKey, "bullish_9_20");
    EXPECT_EQ(state().query.direction, "bullish");
    EXPECT_FALSE(state().response);
    EXPECT_FALSE(state().hasApplied);
  }
}

TEST_F(CrossNotifierTest, HistoriesAreCachedPerSetupAndClearedByAScan) {
  start();
  notifier().loadSeries(" a ");
  ASSERT_EQ(repo_->series.size(), 1u);
  EXPECT_EQ(repo_->series[0].first, "A");
  notifier().loadSeries("A");  // already loading
  EXPECT_EQ(repo_->series.size(), 1u);
  repo_->series[0].second(Outcome<EmaSeriesResponse>::success(seriesFor(state().query)));
  notifier().loadSeries("A");
  EXPECT_EQ(repo_->series.size(), 1u);
  // Another direction or sector is the same history; another timeframe is not.
  notifier().setDirection("bearish");
  notifier().loadSeries("A");
  EXPECT_EQ(repo_->series.size(), 1u);
  notifier().setTimeframe("1W");
  notifier().loadSeries("A");
  EXPECT_EQ(repo_->series.size(), 2u);
  repo_->series[1].second(Outcome<EmaSeriesResponse>::success(seriesFor(state().query)));
  clock_->advance(320ms);  // the timeframe's live scan
  answer(repo_->scans.size() - 1, rows({"A"}));
  EXPECT_TRUE(state().seriesBySymbol.empty());
  notifier().loadSeries("A");
  EXPECT_EQ(repo_->series.size(), 3u);
}

TEST_F(CrossNotifierTest, LoadingMarksAndFailuresBelongToTheirOwnStock) {
  start();
  notifier().loadSeries("A");
  notifier().loadSeries("B");
  repo_->series[0].second(
      failed<EmaSeriesResponse>("EMA / SMA history is not available for this stock."));
  EXPECT_FALSE(state().isSeriesLoading("A"));
  EXPECT_TRUE(state().isSeriesLoading("B"));  // still on its way
  EXPECT_EQ(state().seriesErrorFor("A"), "EMA / SMA history is not available for this stock.");
  EXPECT_FALSE(state().seriesErrorFor("B"));
  repo_->series[1].second(Outcome<EmaSeriesResponse>::success(seriesFor(state().query)));
  EXPECT_FALSE(state().isSeriesLoading("B"));
  EXPECT_TRUE(state().seriesFor("B"));
  EXPECT_EQ(state().seriesErrorFor("A"), "EMA / SMA history is not available for this stock.");
  notifier().loadSnapshot("A");
  notifier().loadSnapshot("B");
  repo_->snapshots[1].second(Outcome<EmaSymbolSnapshot>::success(
      {.indicator = "ema", .fast = 9, .slow = 20, .timeframe = "1D"}));
  EXPECT_TRUE(state().isSnapshotLoading("A"));
  EXPECT_TRUE(state().snapshotFor("B"));
}

TEST_F(CrossNotifierTest, OnlyTheNewestScanLands) {
  start();
  notifier().scan();
  notifier().scan();
  answer(2, rows({"NEW"}));
  answer(1, rows({"OLD"}));
  EXPECT_EQ(state().response->results.at(0).symbol, "NEW");
  EXPECT_FALSE(state().isScanning);
  notifier().scan();
  notifier().scan();
  answer(4, rows({"LAST"}));
  repo_->scans[3].done(failed<EmaScanResponse>("late"));
  EXPECT_FALSE(state().scanError);
  EXPECT_TRUE(state().response);
}

TEST_F(CrossNotifierTest, ANewDayDropsTheMatches) {
  wall_ = local(13, 23, 59);
  start();
  notifier().loadSeries("A");
  repo_->series[0].second(Outcome<EmaSeriesResponse>::success(seriesFor(state().query)));
  wall_ = local(14, 0, 1);
  notifier().maybeRefreshForNewDay();
  EXPECT_FALSE(state().response);
  EXPECT_FALSE(state().hasApplied);
  EXPECT_TRUE(state().seriesBySymbol.empty());
  EXPECT_EQ(repo_->scans.size(), 1u);  // no scan of its own
  notifier().scan();
  answer(1, rows({"A"}));
  wall_ = local(14, 23, 59);
  notifier().maybeRefreshForNewDay();
  EXPECT_TRUE(state().response);
}

}  // namespace
}  // namespace veltaro::ema_sma_scanner
