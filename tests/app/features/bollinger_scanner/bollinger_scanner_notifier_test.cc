// The Bollinger scanner's state holder: the merged choices, the first scan, replies for an older
// query (its hold length included), silent refreshes, the caches per stock, the timeframe and
// live switches and the new-day reset.
#include "app/features/bollinger_scanner/notifiers/bollinger_scanner_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/support/fake_clock.h"
#include "tests/support/test_paths.h"

namespace veltaro::bollinger {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Parks every callback it is handed instead of answering, so a test decides when a reply lands and
// in which order. The overrides never call the base, which is built on nullptr.
class HeldBollingerRepository : public BollingerScannerRepository {
 public:
  HeldBollingerRepository() : BollingerScannerRepository(nullptr) {}
  // The query is kept by value as it stood at the request, so a test can still check what was
  // asked after a setter has changed the notifier's own query.
  struct ScanCall {
    BollingerScanQuery query;
    std::function<void(Outcome<BollingerScanResponse>)> done;
  };
  // Nothing is ever popped here, so scans[i] is the i-th scan asked for since the test began,
  // answered or not. The indexes written in the tests depend on that.
  std::deque<ScanCall> scans;
  std::deque<std::function<void(Outcome<BollingerDiscovery>)>> discoveries;
  std::deque<std::function<void(std::optional<BollingerLiveSummary>)>> summaries;
  // The symbol is stored exactly as the notifier passed it, which lets a test see how the typed
  // text was tidied before the request.
  std::deque<std::pair<std::string, std::function<void(Outcome<BollingerSymbolSnapshot>)>>>
      snapshots;
  std::deque<std::pair<std::string, std::function<void(Outcome<BollingerSeriesResponse>)>>> series;

  // The token is ignored here and in the other overrides, so nothing in the fake withholds a late
  // reply. Dropping one is entirely the notifier's work.
  void fetchDiscovery(LifetimeToken,
                      std::function<void(Outcome<BollingerDiscovery>)> done) override {
    discoveries.push_back(std::move(done));
  }
  void scan(const BollingerScanQuery& query, LifetimeToken,
            std::function<void(Outcome<BollingerScanResponse>)> done) override {
    scans.push_back({query, std::move(done)});
  }
  // The callback takes an optional, not an Outcome: a summary that could not be had is simply
  // empty and carries no error text.
  void fetchLiveSummary(const std::string&, std::int64_t, double, LifetimeToken,
                        std::function<void(std::optional<BollingerLiveSummary>)> done) override {
    summaries.push_back(std::move(done));
  }
  void fetchSymbol(const std::string& symbol, const std::string&, std::int64_t, double, double,
                   LifetimeToken,
                   std::function<void(Outcome<BollingerSymbolSnapshot>)> done) override {
    snapshots.emplace_back(symbol, std::move(done));
  }
  void fetchSeries(const std::string& symbol, const std::string&, std::int64_t, double, Moment,
                   LifetimeToken,
                   std::function<void(Outcome<BollingerSeriesResponse>)> done) override {
    series.emplace_back(symbol, std::move(done));
  }
};

// Keeps the rows in the order given and fills in just the symbol and %B, leaving the other fields
// at their defaults. Any other order seen in the state therefore comes from the notifier.
BollingerScanResponse rows(std::vector<std::pair<const char*, double>> percentBs) {
  BollingerScanResponse r;
  for (auto [s, b] : percentBs) r.results.push_back({.symbol = s, .percentB = b});
  return r;
}

// Wraps the text in the scanner's own exception type, so the notifier meets a failure carried the
// same way as a real one, as an exception_ptr inside the Outcome.
template <typename T>
Outcome<T> failed(const std::string& text) {
  return Outcome<T>::failure(std::make_exception_ptr(BollingerScannerException(text)));
}

class BollingerScannerNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // start() goes straight to waiting for the discovery request, so this listen is what brings
    // the notifier to life and leads to that request.
    sub_ = container_.listen(bollingerScannerProvider, [](const auto&) {});
  }
  // Returns a reference into the container, so a test that compares before with after must copy
  // first, as shownAt and settled do.
  const BollingerScannerState& state() { return container_.read(bollingerScannerProvider); }
  BollingerScannerNotifier& notifier() { return container_.notifier(bollingerScannerProvider); }

  // Waits for the request, answers the first one held and then empties the queue, so a second call
  // would wait for a new request. An ASSERT in a helper like this leaves the helper, not the test
  // that called it.
  void discover(Outcome<BollingerDiscovery> d) {
    ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
    repo_->discoveries.front()(std::move(d));
    repo_->discoveries.clear();
  }
  // Brings the notifier to its resting state: an empty discovery, the one scan that follows it,
  // and that scan answered. scans[0] is then used up, so the first scan a test causes itself is
  // scans[1].
  void start(BollingerScanResponse first = rows({{"A", 1.1}})) {
    discover(Outcome<BollingerDiscovery>::success({}));
    ASSERT_EQ(repo_->scans.size(), 1u);
    answer(0, std::move(first));
  }
  // Leaves the call in the queue, so later indexes do not shift and replies can be given out of
  // order.
  void answer(std::size_t i, BollingerScanResponse r) {
    repo_->scans[i].done(Outcome<BollingerScanResponse>::success(std::move(r)));
  }
  // Echoes the timeframe and the three band settings of the query, so the notifier finds that the
  // reading fits the band it is showing.
  BollingerSymbolSnapshot snapshotFor(const BollingerScanQuery& q) {
    return {.timeframe = q.timeframe,
            .period = q.period,
            .multiplier = q.multiplier,
            .proximity = q.proximity};
  }

  test::AppFakeClock clock_;
  std::chrono::system_clock::time_point wall_ =
      std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + 12h;
  std::shared_ptr<HeldBollingerRepository> repo_ = std::make_shared<HeldBollingerRepository>();
  // Must stay below wall_ and repo_: members are built in order of declaration, and the overrides
  // use both. The clock override reads wall_ through this, so moving wall_ in a test takes effect
  // at the next reading.
  ProviderContainer container_{
      {bollingerScannerRepositoryProvider.overrideWithValue(
           std::static_pointer_cast<BollingerScannerRepository>(repo_)),
       bollingerScannerClockProvider.overrideWithValue([this] { return wall_; })}};
  // Declared last so that it is destroyed first, while the container it listens to still exists.
  ProviderSubscription sub_;
};

TEST_F(BollingerScannerNotifierTest, TheChoicesMergeWithTheBuiltInOnes) {
  // Chosen before the discovery has answered: the merge must keep it, and the first scan must
  // already carry it.
  notifier().setSignal("squeeze");
  // The reply leaves out signals and sectors, so the built-in 6 and 13 stand. What it does name
  // wins: the scan goes out on 1W, the first timeframe listed, and its proximity moves from the
  // usual 1 to 2.0.
  discover(Outcome<BollingerDiscovery>::success(BollingerDiscovery::fromJson(json::parse(
      R"({"timeframes": ["1W", "1M"], "proximity": {"allowed": [0.5, 2.0], "default": 2.0}})"))));
  EXPECT_EQ(state().discovery->signals.size(), 6u);
  EXPECT_EQ(state().discovery->sectors.size(), 13u);
  ASSERT_EQ(repo_->scans.size(), 1u);
  EXPECT_EQ(repo_->scans[0].query.signalKey, "squeeze");
  EXPECT_EQ(repo_->scans[0].query.timeframe, "1W");
  EXPECT_DOUBLE_EQ(repo_->scans[0].query.proximity, 2.0);
  EXPECT_TRUE(state().isScanning);
}

TEST_F(BollingerScannerNotifierTest, AFailedDiscoveryStillScansTheDefaults) {
  // The "Exception: " in front is there to be stripped: the state shows just the sentence after
  // it. The failure also has to leave a usable set of choices behind and still start the first
  // scan.
  discover(failed<BollingerDiscovery>("Exception: Bollinger scanner list is not available yet."));
  EXPECT_EQ(state().discoveryError, "Bollinger scanner list is not available yet.");
  EXPECT_EQ(state().discovery->sectors.size(), 13u);
  ASSERT_EQ(repo_->scans.size(), 1u);
  EXPECT_EQ(repo_->scans[0].query, BollingerScanQuery{});
  // Only an accepted live scan asks for the summary.
  EXPECT_TRUE(repo_->summaries.empty());
  // Sent as 0.2, 1.4, 0.9, so A can come first only if the rows are sorted on arrival.
  answer(0, rows({{"B", 0.2}, {"A", 1.4}, {"C", 0.9}}));
  EXPECT_EQ(state().response->results.at(0).symbol, "A");  // breakout: highest %B first
  // Exact equality holds because the notifier takes the time from the overridden clock, which
  // stands still unless the test moves wall_.
  EXPECT_EQ(state().lastScanDay, wall_);
  EXPECT_EQ(repo_->summaries.size(), 1u);
}

TEST_F(BollingerScannerNotifierTest, AReplyForAnOlderQueryIsDropped) {
  start();
  notifier().scan();
  // The signal changes while scans[1] is still out, so its reply answers a query no longer chosen.
  // It must end the scanning flag, or the page would wait forever, yet leave row A from start() in
  // place.
  notifier().setSignal("bearish");
  answer(1, rows({{"LATE", 2}}));
  EXPECT_FALSE(state().isScanning);
  EXPECT_EQ(state().response->results.at(0).symbol, "A");

  // A hold length is outside query equality, yet a reply for another one does not land.
  notifier().setSignal("breakout");
  notifier().setTimeframeSettled("1D");
  notifier().setMinHoldDays(3);
  notifier().scan();
  notifier().setMinHoldDays(5);
  notifier().scan();
  // scans[2] asked for 3 days and scans[3] for 5. The newer one is answered first, so the older
  // reply arrives last and would overwrite HELD5 if the hold length were not compared separately.
  answer(3, rows({{"HELD5", 1.2}}));
  answer(2, rows({{"HELD3", 1.3}}));
  EXPECT_EQ(state().response->results.at(0).symbol, "HELD5");
  EXPECT_EQ(state().responseQuery->minHoldDays, 5);
}

// A failed refresh, silent (the live refresh) or not, keeps the rows with the time they arrived
// and says it failed; a failed scan of other filters has no rows of its own and is the error.
TEST_F(BollingerScannerNotifierTest, AFailedRefreshKeepsTheRowsAnotherQueryClearsThem) {
  start(rows({{"A", 1.1}, {"B", 1.2}}));
  const auto shownAt = state().lastUpdated;
  ASSERT_TRUE(shownAt);
  // The argument true makes the refresh silent. The plain scan() further down repeats the same
  // failure out loud, and the rows must survive both.
  notifier().scan(true);
  repo_->scans[1].done(failed<BollingerScanResponse>("Server down"));
  EXPECT_EQ(state().response->results.size(), 2u);
  EXPECT_EQ(state().scanError, "Server down");
  EXPECT_EQ(state().lastUpdated, shownAt);
  notifier().scan();
  repo_->scans[2].done(failed<BollingerScanResponse>("Server down"));
  EXPECT_EQ(state().response->results.size(), 2u);
  // With another signal the kept rows would answer the wrong question, so this failure clears them
  // together with their time.
  notifier().setSignal("squeeze");
  notifier().scan();
  repo_->scans[3].done(failed<BollingerScanResponse>("Please choose 1D, 1W, or 1M."));
  EXPECT_FALSE(state().response.has_value());
  EXPECT_FALSE(state().lastUpdated.has_value());
  EXPECT_EQ(state().scanError, "Please choose 1D, 1W, or 1M.");
}

TEST_F(BollingerScannerNotifierTest, CachesFitTheBandAndFailPerStock) {
  start();
  const BollingerScanQuery q = state().query;
  notifier().loadSnapshot(" abc ");
  // Both loads are in flight together and are answered in reverse, the first failing. Each reply
  // has to land under its own symbol, so the XYZ error must not mark ABC.
  notifier().loadSnapshot("XYZ");
  ASSERT_EQ(repo_->snapshots.size(), 2u);
  EXPECT_EQ(repo_->snapshots[0].first, "ABC");
  repo_->snapshots[1].second(failed<BollingerSymbolSnapshot>("Stock symbol is missing."));
  repo_->snapshots[0].second(Outcome<BollingerSymbolSnapshot>::success(snapshotFor(q)));
  // Lookups fold case as well: the error is stored for XYZ and found as "xyz".
  EXPECT_EQ(state().snapshotErrorFor("xyz"), "Stock symbol is missing.");
  EXPECT_FALSE(state().snapshotErrorFor("ABC").has_value());
  EXPECT_NE(state().snapshotFor("ABC"), nullptr);
  EXPECT_FALSE(state().snapshotLoadingSymbol.has_value());

  notifier().loadSeries("ABC");
  ASSERT_EQ(repo_->series.size(), 1u);
  // The cached series is matched on timeframe, period and multiplier, the last with a small
  // tolerance: 2.00001 against 2 fits, so the second load sends nothing, while 2.5 below does not
  // fit and asks again.
  repo_->series[0].second(Outcome<BollingerSeriesResponse>::success(
      {.timeframe = q.timeframe, .period = q.period, .multiplier = q.multiplier + 0.00001}));
  notifier().loadSeries("ABC");
  EXPECT_EQ(repo_->series.size(), 1u);  // differs only in the fifth decimal
  notifier().setCustomBand(20, 2.5);
  notifier().loadSeries("ABC");
  EXPECT_EQ(repo_->series.size(), 2u);

  // An accepted scan, silent too (the live refresh every minute), asks for the readings again,
  // and the one shown stays until its new one arrives: the inspector never falls back to a
  // placeholder.
  notifier().setStandardBand();
  notifier().scan(true);
  answer(1, rows({{"A", 1}}));
  const BollingerSymbolSnapshot* held = state().snapshotFor("ABC");
  ASSERT_NE(held, nullptr);
  // Having a reading and needing one are separate questions: after an accepted scan the old
  // reading is still served but counts as stale. The same scan wipes the XYZ error.
  EXPECT_TRUE(state().needsSnapshot("ABC"));
  EXPECT_FALSE(state().snapshotErrorFor("XYZ").has_value());
  notifier().loadSnapshot("ABC");
  ASSERT_EQ(repo_->snapshots.size(), 3u);
  EXPECT_NE(state().snapshotFor("ABC"), nullptr);
  EXPECT_FALSE(state().needsSnapshot("ABC"));  // loading
  BollingerSymbolSnapshot fresh = snapshotFor(q);
  // A close of 42 tells the new reading from the old one, which otherwise carries the same values.
  fresh.close = 42;
  repo_->snapshots[2].second(Outcome<BollingerSymbolSnapshot>::success(fresh));
  EXPECT_EQ(state().snapshotFor("ABC")->close, 42);
  EXPECT_FALSE(state().needsSnapshot("ABC"));
}

TEST_F(BollingerScannerNotifierTest, TimeframeLiveAndSignalSwitches) {
  start();
  // Delivers a summary first, so that the check after the switch to settled has something to see
  // cleared.
  repo_->summaries.front()(BollingerLiveSummary{});
  notifier().setMinHoldDays(3);
  // The hold length of 3 survives a move from breakout to oversold, but bullish drops it.
  notifier().setSignal("oversold");
  EXPECT_EQ(state().query.minHoldDays, 3);
  notifier().setSignal("bullish");
  EXPECT_FALSE(state().query.minHoldDays.has_value());

  notifier().setCrossing(std::string("into_breakout"));
  // Going settled clears the crossing and the live summary and sorts by newest. Doing it again
  // with the same timeframe must change nothing, which sameScan checks.
  notifier().setTimeframeSettled("1D");
  EXPECT_FALSE(state().query.isLive);
  EXPECT_EQ(state().query.sort, "newest");
  EXPECT_FALSE(state().query.crossingKey.has_value());
  EXPECT_FALSE(state().summary.has_value());
  const BollingerScanQuery settled = state().query;
  notifier().setTimeframeSettled("1D");
  EXPECT_TRUE(state().query.sameScan(settled));

  notifier().setCrossing(std::string("into_oversold"));
  notifier().setMinHoldDays(4);
  // Going live drops the sort and the hold length but keeps the crossing, the reverse of what
  // settled did to it. It also asks for a summary; the first of the two followed the scan in
  // start().
  notifier().setLive();
  EXPECT_TRUE(state().query.isLive);
  EXPECT_FALSE(state().query.sort.has_value());
  EXPECT_FALSE(state().query.minHoldDays.has_value());
  EXPECT_EQ(state().query.crossingKey, "into_oversold");
  EXPECT_EQ(repo_->summaries.size(), 2u);
  EXPECT_EQ(repo_->scans.size(), 1u);  // setters never scan
}

TEST_F(BollingerScannerNotifierTest, ANewDayDropsTheRowsAndScansAgain) {
  // Starting at 23:50 UTC, five minutes more stays on the same date there, and also in zones set
  // off by whole quarter hours, so the first check must leave the rows alone.
  wall_ = std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + 23h + 50min;
  start();
  wall_ += 5min;
  notifier().maybeRefreshForNewDay();
  EXPECT_TRUE(state().response.has_value());
  EXPECT_EQ(repo_->scans.size(), 1u);

  // Past local midnight: compare local days as the notifier does.
  wall_ += 24h;
  notifier().maybeRefreshForNewDay();
  // Yesterday's rows go at once, before the new scan answers, while hasApplied stays true through
  // the gap.
  EXPECT_FALSE(state().response.has_value());
  ASSERT_EQ(repo_->scans.size(), 2u);
  EXPECT_TRUE(state().isScanning);
  EXPECT_TRUE(state().hasApplied);
}

}  // namespace
}  // namespace veltaro::bollinger
