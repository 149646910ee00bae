// The MACD filter's state holder: the first scan follows the first load of the choices, the
// query is repaired to what is offered, only the newest scan's reply lands, a reset drops the
// results, and each stock's history and reading load, cache and fail on their own.
#include "app/features/macd_signal/notifiers/macd_signal_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/support/fake_clock.h"
#include "tests/support/test_paths.h"

namespace veltaro::macd_signal {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Each override only records the arguments and the callback, so nothing is answered until a test
// calls done itself, in whatever order it wants. The base gets a null client, which the four
// overrides never touch. Lifetime tokens are ignored, so a held callback stays callable.
class HeldMacdRepository : public MacdSignalRepository {
 public:
  HeldMacdRepository() : MacdSignalRepository(nullptr) {}
  struct ScanCall {
    MacdScanQuery query;
    std::function<void(Outcome<MacdScanResponse>)> done;
  };
  struct SeriesCall {
    std::string symbol, timeframe;
    std::optional<std::chrono::system_clock::time_point> from;
    std::function<void(Outcome<MacdSeriesResponse>)> done;
  };
  struct SymbolCall {
    std::string symbol, timeframe;
    std::function<void(Outcome<MacdSymbolSnapshot>)> done;
  };
  // Answered entries stay here, as they do in series and symbols, so an index is the request's
  // position since the test began. A deque keeps references to its elements valid on push_back, so
  // a new request queued while a done runs does not move that callback.
  std::deque<ScanCall> scans;
  // Unlike the other queues this one is popped on each answer, so not being empty means a load is
  // still waiting.
  std::deque<std::function<void(Outcome<MacdDiscovery>)>> discoveries;
  std::deque<SeriesCall> series;
  std::deque<SymbolCall> symbols;

  void fetchDiscovery(LifetimeToken, std::function<void(Outcome<MacdDiscovery>)> done) override {
    discoveries.push_back(std::move(done));
  }
  void scan(const MacdScanQuery& query, LifetimeToken,
            std::function<void(Outcome<MacdScanResponse>)> done) override {
    scans.push_back({query, std::move(done)});
  }
  void fetchSeries(const std::string& symbol, const std::string& timeframe,
                   std::optional<std::chrono::system_clock::time_point> from, LifetimeToken,
                   std::function<void(Outcome<MacdSeriesResponse>)> done) override {
    series.push_back({symbol, timeframe, from, std::move(done)});
  }
  void fetchSymbol(const std::string& symbol, const std::string& timeframe, LifetimeToken,
                   std::function<void(Outcome<MacdSymbolSnapshot>)> done) override {
    symbols.push_back({symbol, timeframe, std::move(done)});
  }
};

MacdScanResponse rows(std::vector<const char*> symbols) {
  MacdScanResponse r;
  for (const char* s : symbols) r.results.push_back({.symbol = s});
  return r;
}

template <typename T>
Outcome<T> failed(const std::string& text) {
  // An Outcome carries its failure as an exception_ptr. Some tests start the text with "Exception:
  // " and expect the state's error without that prefix.
  return Outcome<T>::failure(std::make_exception_ptr(MacdSignalException(text)));
}

class MacdSignalNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback is empty because tests read the state directly. The subscription is kept in a
    // member so that it lasts for the whole test.
    sub_ = container_.listen(macdSignalProvider, [](const auto&) {});
  }
  const MacdSignalState& state() { return container_.read(macdSignalProvider); }
  MacdSignalNotifier& notifier() { return container_.notifier(macdSignalProvider); }

  void discover(Outcome<MacdDiscovery> d) {
    // The wait is for the request to be queued, which need not have happened yet when a test
    // begins. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
    // The callback is taken out of the queue before it runs, so a load started from inside it
    // would be queued as a fresh entry.
    auto done = std::move(repo_->discoveries.front());
    repo_->discoveries.pop_front();
    done(std::move(d));
  }
  // Brings the notifier to a settled state with one result. It uses up scans[0], so a test's own
  // first scan is scans[1].
  void start(MacdScanResponse first = rows({"A"})) {
    discover(Outcome<MacdDiscovery>::success({}));
    // Checked without pumping: the scan has to be sent from within the discovery reply itself.
    ASSERT_EQ(repo_->scans.size(), 1u);
    answer(0, std::move(first));
  }
  void answer(std::size_t i, MacdScanResponse r) {
    repo_->scans[i].done(Outcome<MacdScanResponse>::success(std::move(r)));
  }

  test::AppFakeClock clock_;
  // A fixed time, so the start of a series request can be compared exactly with wall_ -
  // kSeriesSpan.
  std::chrono::system_clock::time_point wall_ =
      std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + 12h;
  std::shared_ptr<HeldMacdRepository> repo_ = std::make_shared<HeldMacdRepository>();
  // Declared after the repository and the wall time that its overrides use, so both outlive it.
  // sub_ comes later still and is released before the container goes.
  ProviderContainer container_{
      {macdSignalRepositoryProvider.overrideWithValue(
           std::static_pointer_cast<MacdSignalRepository>(repo_)),
       macdSignalClockProvider.overrideWithValue([this] { return wall_; })}};
  ProviderSubscription sub_;
};

TEST_F(MacdSignalNotifierTest, TheFirstScanFollowsTheChoicesWithARepairedQuery) {
  EXPECT_TRUE(state().isLoadingDiscovery);
  EXPECT_FALSE(state().hasApplied);
  // The starting query asks for daily candles and the bullish crossover, and this reply offers
  // neither. Both fields must therefore move to the first choice offered, "1D" and "above_zero".
  discover(Outcome<MacdDiscovery>::success(MacdDiscovery::fromJson(json::parse(R"({
      "timeframes": ["1D", "1W"],
      "signals": [{"key": "above_zero", "label": "Above"}],
      "sectors": []})"))));
  EXPECT_FALSE(state().isLoadingDiscovery);
  // The server's lists where it sent some, the built-in ones elsewhere.
  EXPECT_EQ(state().discovery->signals.size(), 1u);
  // Two different gaps are filled: sectors was sent as an empty list, while divergences was not
  // sent at all.
  EXPECT_EQ(state().discovery->sectors.size(), 13u);
  EXPECT_EQ(state().discovery->divergences.size(), 5u);
  ASSERT_EQ(repo_->scans.size(), 1u);
  EXPECT_EQ(repo_->scans[0].query.signalKey, "above_zero");
  EXPECT_EQ(repo_->scans[0].query.timeframe, "1D");
  EXPECT_TRUE(state().isScanning);
  // Set as soon as the scan is sent, before any reply.
  EXPECT_TRUE(state().hasApplied);
  answer(0, rows({"A", "B"}));
  EXPECT_FALSE(state().isScanning);
  EXPECT_EQ(state().response->results.size(), 2u);

  // A later load of the choices does not scan again once a scan was applied.
  notifier().loadDiscovery();
  discover(Outcome<MacdDiscovery>::success({}));
  EXPECT_EQ(repo_->scans.size(), 1u);
}

TEST_F(MacdSignalNotifierTest, AFailedLoadStillScansTheDefaults) {
  discover(failed<MacdDiscovery>("Exception: MACD filter list is not available yet."));
  EXPECT_EQ(state().discoveryError, "MACD filter list is not available yet.");
  // After a failed load the state holds the built-in choices next to the error, so the page still
  // has something to offer.
  EXPECT_EQ(state().discovery, fallbackMacdDiscovery());
  ASSERT_EQ(repo_->scans.size(), 1u);
  EXPECT_EQ(repo_->scans[0].query, MacdScanQuery{});
}

TEST_F(MacdSignalNotifierTest, OnlyTheNewestScansReplyLands) {
  start();
  notifier().setSignal("above_zero");
  // Counts the completion callbacks of both scans. It must reach 2 because an overtaken scan still
  // reports its end to its caller, although its rows are dropped.
  int finished = 0;
  notifier().scan([&] { ++finished; });
  notifier().setSignal("below_zero");
  notifier().scan([&] { ++finished; });
  ASSERT_EQ(repo_->scans.size(), 3u);
  // The newer scan answers first; the older reply, arriving last, is dropped.
  answer(2, rows({"NEW"}));
  // The older scan is still unanswered here; only the newest one decides whether scanning has
  // ended.
  EXPECT_FALSE(state().isScanning);
  answer(1, rows({"OLD"}));
  EXPECT_EQ(state().response->results.at(0).symbol, "NEW");
  EXPECT_EQ(finished, 2);
  // An overtaken scan neither ends the scanning state nor clears the results when it fails.
  notifier().scan();
  notifier().scan();
  repo_->scans[3].done(failed<MacdScanResponse>("late"));
  EXPECT_TRUE(state().isScanning);
  EXPECT_EQ(state().scanError, std::nullopt);
  EXPECT_TRUE(state().response.has_value());
  repo_->scans[4].done(failed<MacdScanResponse>("Exception: MACD filter could not load"));
  // The newest rescan of the same query failed: its rows stay, shown as not refreshed.
  EXPECT_EQ(state().response->results.at(0).symbol, "NEW");
  EXPECT_EQ(state().scanError, "MACD filter could not load");
}

TEST_F(MacdSignalNotifierTest, ResetDropsTheResultsAndAScanOnItsWay) {
  // Daily is not among these timeframes, so the query is repaired to "weekly", the first one
  // offered.
  discover(Outcome<MacdDiscovery>::success(
      MacdDiscovery::fromJson(json::parse(R"({"timeframes": ["weekly", "monthly"]})"))));
  answer(0, rows({"A"}));
  notifier().setSignal("below_zero");
  notifier().setDivergence("bearish_divergence");
  // An empty sector is stored as no sector rather than as an empty name.
  notifier().setSector("");
  EXPECT_EQ(state().query.sector, std::nullopt);
  notifier().setSector("Finance");
  notifier().scan();
  notifier().resetFilters();
  // Reset applies the same repair, so it lands on "weekly" and not on the daily default that the
  // server does not offer.
  EXPECT_EQ(state().query, (MacdScanQuery{.timeframe = "weekly"}));
  EXPECT_FALSE(state().hasApplied);
  EXPECT_FALSE(state().response.has_value());
  EXPECT_FALSE(state().isScanning);
  // This scan was sent before the reset. Its reply must not bring results back.
  answer(1, rows({"LATE"}));
  EXPECT_FALSE(state().response.has_value());
  // With nothing applied, reloading the choices scans again.
  notifier().loadDiscovery();
  discover(Outcome<MacdDiscovery>::success({}));
  // Three in all: the first scan, the one the reset dropped, and the one this reload sent.
  EXPECT_EQ(repo_->scans.size(), 3u);
}

TEST_F(MacdSignalNotifierTest, EachStockLoadsAndFailsOnItsOwn) {
  start();
  // Symbols are trimmed and put in upper case before use, so " nabil " and "NABIL" share one
  // entry.
  notifier().loadSeries(" nabil ");
  notifier().loadSeries("ADBL");
  // The reading has its own queue and is held unanswered until the end of the test, across the
  // change of timeframe.
  notifier().loadSnapshot("nabil");
  ASSERT_EQ(repo_->series.size(), 2u);
  EXPECT_EQ(repo_->series[0].symbol, "NABIL");
  EXPECT_EQ(repo_->series[0].timeframe, "daily");
  EXPECT_EQ(repo_->series[0].from, wall_ - MacdSignalNotifier::kSeriesSpan);
  EXPECT_TRUE(state().isSeriesLoading("NABIL"));
  EXPECT_TRUE(state().isSeriesLoading("ADBL"));
  // The first stock's reply clears its own mark only.
  repo_->series[0].done(
      Outcome<MacdSeriesResponse>::success({.symbol = "NABIL", .timeframe = "daily"}));
  EXPECT_FALSE(state().isSeriesLoading("NABIL"));
  EXPECT_TRUE(state().isSeriesLoading("ADBL"));
  repo_->series[1].done(
      failed<MacdSeriesResponse>("MACD history is not available for this stock."));
  EXPECT_EQ(state().seriesErrorFor("ADBL"), "MACD history is not available for this stock.");
  EXPECT_EQ(state().seriesErrorFor("NABIL"), std::nullopt);
  EXPECT_NE(state().seriesFor("nabil"), nullptr);

  // Held at this timeframe: no new request.
  notifier().loadSeries("NABIL");
  EXPECT_EQ(repo_->series.size(), 2u);
  // Another timeframe asks again and replaces the entry; the old one shows meanwhile.
  notifier().setTimeframe("weekly");
  // The error belonged to the daily request, so it no longer shows once the query is weekly.
  EXPECT_EQ(state().seriesErrorFor("ADBL"), std::nullopt);
  // The held history is daily and the query is weekly, so a load is wanted even though an entry
  // exists.
  EXPECT_TRUE(state().wantsSeries("NABIL"));
  notifier().loadSeries("NABIL");
  ASSERT_EQ(repo_->series.size(), 3u);
  EXPECT_EQ(repo_->series[2].timeframe, "weekly");
  EXPECT_EQ(state().seriesFor("NABIL")->timeframe, "daily");
  repo_->series[2].done(
      Outcome<MacdSeriesResponse>::success({.symbol = "NABIL", .timeframe = "weekly"}));
  EXPECT_EQ(state().seriesFor("NABIL")->timeframe, "weekly");

  // A failed reading keeps what was held.
  ASSERT_EQ(repo_->symbols.size(), 1u);
  // Requested while the query was daily and answered after it became weekly. The reply is still
  // kept, but the next loadSnapshot asks again because its timeframe differs.
  repo_->symbols[0].done(Outcome<MacdSymbolSnapshot>::success({.timeframe = "daily", .macd = 1}));
  notifier().loadSnapshot("NABIL");
  ASSERT_EQ(repo_->symbols.size(), 2u);
  repo_->symbols[1].done(failed<MacdSymbolSnapshot>("MACD value is not available for this stock."));
  EXPECT_FALSE(state().isSnapshotLoading("NABIL"));
  EXPECT_EQ(state().snapshotErrorFor("NABIL"), "MACD value is not available for this stock.");
  EXPECT_EQ(state().snapshotFor("NABIL")->macd, 1.0);
  // A symbol that is blank after trimming sends no request.
  notifier().loadSnapshot("  ");
  EXPECT_EQ(repo_->symbols.size(), 2u);
}

TEST_F(MacdSignalNotifierTest, TheFilterViewMovesOnlyWithChoicesAndQuery) {
  int told = 0;
  auto view = container_.listen(macdFilterViewProvider, [&](const MacdFilterView&) { ++told; });
  start();
  // Taken after start() because the discovery reply may move the view. From here the count must
  // hold still through a series load, a scan and its reply, then rise by exactly one for the new
  // signal.
  const int afterStart = told;
  notifier().loadSeries("A");
  notifier().scan();
  answer(1, rows({"B"}));
  EXPECT_EQ(told, afterStart);
  notifier().setSignal("above_zero");
  EXPECT_EQ(told, afterStart + 1);
}

}  // namespace
}  // namespace veltaro::macd_signal
