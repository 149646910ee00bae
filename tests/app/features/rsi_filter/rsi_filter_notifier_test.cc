// The RSI filter's state holder: the choices then the first scan, the 320 ms wait of zone taps,
// overtaken replies, silent refreshes, the order in which an empty result relaxes the filters,
// and the history cache (per day, per stock).
#include "app/features/rsi_filter/notifiers/rsi_filter_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/support/fake_clock.h"
#include "tests/support/test_paths.h"

namespace veltaro::rsi_filter {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Holds every request until the test answers it.
class HeldRsiRepository : public RsiFilterRepository {
 public:
  // The base gets a null because the four requests below are overridden and none of the overrides
  // calls the base, so no request leaves the test.
  HeldRsiRepository() : RsiFilterRepository(nullptr) {}
  // Keeps the query beside its callback, so a test can compare what was sent with what the state
  // says later.
  struct ScanCall {
    RsiScanQuery query;
    std::function<void(Outcome<RsiScanResponse>)> done;
  };
  struct SeriesCall {
    std::string symbol;
    int period;
    std::string timeframe;
    std::optional<std::chrono::system_clock::time_point> from;
    std::function<void(Outcome<RsiSeriesResponse>)> done;
  };
  // A callback may send the next request while it runs, which appends here. push_back on a deque
  // leaves references to existing elements valid, so the running entry stays in place.
  std::deque<ScanCall> scans;
  std::deque<std::function<void(Outcome<RsiDiscovery>)>> discoveries;
  std::deque<std::function<void(std::optional<RsiLiveSummary>)>> summaries;
  std::deque<SeriesCall> series;

  void scan(const RsiScanQuery& query, LifetimeToken,
            std::function<void(Outcome<RsiScanResponse>)> done) override {
    // The query is copied, so the entry still shows what was sent after the notifier changes its
    // own query. Until the test calls the stored callback, the scan counts as running.
    scans.push_back({query, std::move(done)});
  }
  void fetchDiscovery(LifetimeToken, std::function<void(Outcome<RsiDiscovery>)> done) override {
    discoveries.push_back(std::move(done));
  }
  void fetchLiveSummary(std::int64_t, const std::string&, LifetimeToken,
                        std::function<void(std::optional<RsiLiveSummary>)> done) override {
    // A summary comes back as an optional and not as an Outcome, so a caller learns only that
    // there is none, without a reason.
    summaries.push_back(std::move(done));
  }
  void fetchSeries(const std::string& symbol, int period, const std::string& timeframe,
                   std::optional<std::chrono::system_clock::time_point> from, LifetimeToken,
                   std::function<void(Outcome<RsiSeriesResponse>)> done) override {
    series.push_back({symbol, period, timeframe, from, std::move(done)});
  }
};

// Only the zones vary between tests. The periods include 14 and the timeframes include daily, so
// the default query survives the alignment with these choices unless its zone is absent.
RsiDiscovery discoveryOf(const char* zones) {
  return RsiDiscovery::fromJson(json{{"periods", {9, 14, 21}},
                                     {"timeframes", {"daily", "weekly"}},
                                     {"zones", json::parse(zones)},
                                     {"sectors", {{{"slug", "banks"}}}}});
}

// Holds both the zone the filter starts with, oversold, and the one it falls back to when a
// condition is dropped, bearish_zone.
const char* kAllZones =
    R"([{"key":"overbought"},{"key":"bullish_zone"},{"key":"bearish_zone"},{"key":"oversold"}])";

RsiScanResponse rows(std::initializer_list<const char*> symbols) {
  RsiScanResponse r;
  for (const char* s : symbols) r.results.push_back(RsiStockResult{.symbol = s});
  return r;
}

// Wraps the text in an exception, as a failed request delivers it, so the tests can check which
// words of it reach scanError.
Outcome<RsiScanResponse> failed(const std::string& text) {
  return Outcome<RsiScanResponse>::failure(std::make_exception_ptr(RsiFilterException(text)));
}

class RsiFilterNotifierTest : public ::testing::Test {
 protected:
  // Listening starts the state holder, and keeping the subscription in sub_ holds it alive between
  // reads. The request for the choices may come later, so tests pump until it is there.
  void SetUp() override {
    sub_ = container_.listen(rsiFilterProvider, [](const auto&) {});
  }
  const RsiFilterState& state() { return container_.read(rsiFilterProvider); }
  RsiFilterNotifier& notifier() { return container_.notifier(rsiFilterProvider); }

  // Answers the choices and the first scan.
  void start(RsiDiscovery discovery = discoveryOf(kAllZones), RsiScanResponse first = rows({"A"})) {
    // An ASSERT in a helper returns from the helper only; the calling test goes on. That form of
    // return also requires the helper to be void.
    ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
    repo_->discoveries.front()(Outcome<RsiDiscovery>::success(std::move(discovery)));
    repo_->discoveries.clear();
    // There is no pumping between the reply and this check: the first scan must go out inside the
    // discovery callback itself.
    ASSERT_EQ(repo_->scans.size(), 1u);
    answer(0, std::move(first));
  }
  // The index counts scans in the order sent. After start() index 0 is used up, so the first scan
  // a test causes is number 1. The index is not range-checked, so a scan must have been sent
  // before it is answered.
  void answer(std::size_t i, RsiScanResponse r) {
    repo_->scans[i].done(Outcome<RsiScanResponse>::success(std::move(r)));
  }

  // Drives the timers, such as the 320 ms wait. It is separate from wall_, which gives the dates:
  // advancing one never moves the other.
  test::AppFakeClock clock_;
  std::chrono::system_clock::time_point wall_ =
      std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + 10h;
  // Must stand before container_, whose initializer reads it; members are built in the order they
  // are declared.
  std::shared_ptr<HeldRsiRepository> repo_ = std::make_shared<HeldRsiRepository>();
  // The clock override captures this and reads wall_ on every call, so a test that adds 24h to
  // wall_ moves the notifier to the next day without a new container.
  ProviderContainer container_{
      {rsiFilterRepositoryProvider.overrideWithValue(
           std::static_pointer_cast<RsiFilterRepository>(repo_)),
       rsiFilterClockProvider.overrideWithValue([this] { return wall_; })}};
  // Declared last so that it is destroyed first, while the container it listens to still exists.
  ProviderSubscription sub_;
};

TEST_F(RsiFilterNotifierTest, ChoicesAlignTheQueryThenTheFirstScanRunsLive) {
  EXPECT_TRUE(state().isLoadingDiscovery);
  EXPECT_FALSE(state().hasApplied);
  ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
  // The default query may name a zone or period the backend doesn't offer, so no scan may go out
  // before the choices are in.
  EXPECT_TRUE(repo_->scans.empty());
  // Choices without "oversold", period 14 or "daily": the first of each is taken.
  repo_->discoveries.front()(Outcome<RsiDiscovery>::success(RsiDiscovery::fromJson(
      json{{"periods", {9}}, {"timeframes", {"weekly"}}, {"zones", {{{"key", "overbought"}}}}})));
  EXPECT_FALSE(state().isLoadingDiscovery);
  ASSERT_EQ(repo_->scans.size(), 1u);
  EXPECT_TRUE(state().isScanning);
  const RsiScanQuery& sent = repo_->scans[0].query;
  EXPECT_EQ(sent.zoneKey, "overbought");
  EXPECT_EQ(sent.period, 9);
  EXPECT_EQ(sent.timeframe, "weekly");
  EXPECT_TRUE(sent.isLive);
  EXPECT_EQ(rsiSortWire(sent.sort), "rsi");

  answer(0, rows({"A", "B"}));
  EXPECT_FALSE(state().isScanning);
  EXPECT_EQ(state().response->results.size(), 2u);
  // The time comes from the overridden clock, which stands still here, so it can be compared
  // exactly.
  EXPECT_EQ(state().lastUpdated, wall_);
  // The summary follows the scan of a live query.
  ASSERT_EQ(repo_->summaries.size(), 1u);
  repo_->summaries.front()(RsiLiveSummary{.bullish = 3});
  EXPECT_EQ(state().summary->bullish, 3);
}

TEST_F(RsiFilterNotifierTest, ZoneTapsWaitForTheLastOneAndOnlyAfterAScan) {
  ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
  // Before the first scan a tap changes the query but starts no wait that ends in a scan, even
  // after 1000 ms.
  notifier().setZone(std::string("overbought"));
  clock_->advance(1000ms);
  EXPECT_TRUE(repo_->scans.empty());  // nothing applied yet

  repo_->discoveries.front()(Outcome<RsiDiscovery>::success(discoveryOf(kAllZones)));
  answer(0, rows({"A"}));
  notifier().setZone(std::string("bullish_zone"));
  clock_->advance(100ms);
  notifier().setSort(RsiSort::turnover);
  clock_->advance(100ms);
  // With the first tap at 0 ms, this one comes at 200 ms and restarts the wait, which now ends at
  // 520 ms. The 319 ms step reaches 519, past the 320 where the first tap's own wait would have
  // ended, and still nothing is sent.
  notifier().setZone(std::string("bearish_zone"));
  clock_->advance(319ms);
  EXPECT_EQ(repo_->scans.size(), 1u);
  clock_->advance(1ms);
  ASSERT_EQ(repo_->scans.size(), 2u);
  EXPECT_EQ(repo_->scans[1].query.zoneKey, "bearish_zone");
  // The sort was changed between the two taps, and the one scan carries it along with the last
  // zone.
  EXPECT_EQ(repo_->scans[1].query.sort, RsiSort::turnover);

  // Advanced settings wait for the apply.
  notifier().setMinVolume(0);
  // A minimum of 0 is stored as no minimum, so it doesn't count as a filter that could be dropped
  // later.
  EXPECT_FALSE(state().query.minVolume.has_value());
  notifier().setDivergence(std::string("bullish"));
  notifier().setRange(20, 40);
  clock_->advance(1000ms);
  EXPECT_EQ(repo_->scans.size(), 2u);
  EXPECT_TRUE(state().query.useCustomRange);
}

TEST_F(RsiFilterNotifierTest, AReplyForAnOlderQueryIsDropped) {
  start(discoveryOf(kAllZones), rows({"OLD"}));
  notifier().scan();
  // Scan 1 was sent for oversold and is still held; from here on the query no longer matches it.
  notifier().setZone(std::string("overbought"));  // the user moves on while it runs
  answer(1, rows({"STALE"}));
  // The reply is dropped, yet the loading mark must end with it, because no newer scan has been
  // sent: the tap is still in its wait.
  EXPECT_FALSE(state().isScanning);
  EXPECT_EQ(state().response->results.at(0).symbol, "OLD");
  // The rows on show still answer the oversold query, whatever the query says now.
  EXPECT_EQ(state().responseQuery->zoneKey, "oversold");
  EXPECT_EQ(state().query.zoneKey, "overbought");
  clock_->advance(320ms);
  ASSERT_EQ(repo_->scans.size(), 3u);
  answer(2, rows({"NEW"}));
  EXPECT_EQ(state().response->results.at(0).symbol, "NEW");
  EXPECT_EQ(state().responseQuery->zoneKey, "overbought");
}

// A failed refresh, silent (the live refresh) or not, keeps the rows with the time they arrived
// and says it failed; a failed scan of another query has no rows of its own.
TEST_F(RsiFilterNotifierTest, AFailedRefreshKeepsTheRowsMarkedStale) {
  start(discoveryOf(kAllZones), rows({"A", "B"}));
  const auto shownAt = state().lastUpdated;
  // Without a time here the later comparison with shownAt would pass on two empty values.
  ASSERT_TRUE(shownAt);
  // The argument makes the refresh silent: the scan is sent, but isScanning stays false while it
  // runs.
  notifier().scan(true);
  EXPECT_FALSE(state().isScanning);
  repo_->scans[1].done(failed("Server down"));
  EXPECT_EQ(state().response->results.size(), 2u);
  EXPECT_EQ(state().scanError, "Server down");
  EXPECT_EQ(state().lastUpdated, shownAt);

  notifier().scan();
  repo_->scans[2].done(failed("Exception: Please choose a valid RSI zone."));
  EXPECT_EQ(state().response->results.size(), 2u);
  // The leading "Exception: " is cut off before the text is shown.
  EXPECT_EQ(state().scanError, "Please choose a valid RSI zone.");

  notifier().setSort(RsiSort::turnover);
  // The new sort makes this a different query. The old rows don't answer it, so the failure leaves
  // no response at all.
  notifier().scan();
  repo_->scans.back().done(failed("Exception: Please choose a valid RSI zone."));
  EXPECT_FALSE(state().response.has_value());
  EXPECT_EQ(state().scanError, "Please choose a valid RSI zone.");
}

TEST_F(RsiFilterNotifierTest, RelaxingDropsOneFilterInItsOrder) {
  start();
  // A crossing goes first, and the fallback zone takes the place of the condition.
  notifier().setCrossing(std::string("into_oversold"));
  notifier().setDivergence(std::string("bullish"));
  // A crossing is a condition of its own and takes the place of the zone, which is why dropping it
  // later must put a zone back.
  EXPECT_FALSE(state().query.zoneKey.has_value());
  clock_->advance(320ms);
  const std::size_t before = repo_->scans.size();
  notifier().relaxNarrowestFilter();
  EXPECT_FALSE(state().query.crossingKey.has_value());
  EXPECT_EQ(state().query.zoneKey, "bearish_zone");
  // Each call drops one filter only, so the divergence is still there after the crossing has gone.
  EXPECT_EQ(state().query.divergenceKey, "bullish");
  EXPECT_EQ(repo_->scans.size(), before);  // the crossing's own wait scans
  clock_->advance(320ms);
  EXPECT_EQ(repo_->scans.size(), before + 1);

  struct Step {
    const char* what;
    // Each check also looks at the filter due next, so a step that dropped two filters at once
    // would fail.
    std::function<bool(const RsiScanQuery&)> dropped;
  };
  notifier().setMinVolume(500.0);
  notifier().setRange(10, 20);
  notifier().setSector(std::string("banks"));
  // Lets waits started by the settings above run out, so their scans aren't counted in the steps.
  clock_->advance(320ms);
  const Step steps[] = {
      {"divergence", [](const auto& q) { return !q.divergenceKey && q.minVolume; }},
      {"volume", [](const auto& q) { return !q.minVolume && q.useCustomRange; }},
      {"range", [](const auto& q) { return !q.useCustomRange && q.sectorSlug; }},
      {"sector", [](const auto& q) { return !q.sectorSlug && q.zoneKey == "bearish_zone"; }},
  };
  for (const auto& step : steps) {
    const std::size_t n = repo_->scans.size();
    notifier().relaxNarrowestFilter();
    EXPECT_TRUE(step.dropped(state().query)) << step.what;
    ASSERT_EQ(repo_->scans.size(), n + 1) << step.what;  // at once
    clock_->advance(320ms);
    EXPECT_EQ(repo_->scans.size(), n + 1) << step.what << ": one scan, not two";
  }

  // With nothing left the filters reset, live or historical kept, and it scans.
  notifier().setTimeframeExplicit("weekly");
  notifier().setPeriod(21);
  // Counted after both setters, so the one extra scan below can only come from the reset.
  const std::size_t n = repo_->scans.size();
  notifier().relaxNarrowestFilter();
  EXPECT_EQ(repo_->scans.size(), n + 1);
  // Period, timeframe and zone return to 14, daily and oversold, but the choice of a settled
  // timeframe over live survives the reset.
  EXPECT_FALSE(state().query.isLive);
  EXPECT_EQ(state().query.period, 14);
  EXPECT_EQ(state().query.timeframe, "daily");
  EXPECT_EQ(state().query.zoneKey, "oversold");
}

TEST_F(RsiFilterNotifierTest, FallbackZoneFollowsTheChoices) {
  // These choices have no bearish_zone, so the fallback has to be oversold.
  start(discoveryOf(R"([{"key":"overbought"},{"key":"oversold"}])"));
  notifier().setCrossing(std::string("into_oversold"));
  notifier().setCustomRangeEnabled(false);
  EXPECT_EQ(state().query.zoneKey, std::optional<std::string>());  // the crossing is a condition
  notifier().setCustomRangeEnabled(true);                          // clears the crossing
  notifier().setCustomRangeEnabled(false);
  EXPECT_EQ(state().query.zoneKey, "oversold");
}

TEST_F(RsiFilterNotifierTest, ASettledTimeframeDropsTheCrossingAndTheSummary) {
  start();
  // An empty summary still counts as present, which lets the test see it removed when the query
  // stops being live.
  repo_->summaries.front()(RsiLiveSummary{});
  ASSERT_TRUE(state().summary.has_value());
  notifier().setCrossing(std::string("into_oversold"));
  const std::size_t n = repo_->scans.size();
  // A timeframe chosen this way scans at once, without the 320 ms wait. The crossing is dropped
  // and the fallback zone fills its place, so the query keeps a condition.
  notifier().setTimeframeExplicit("weekly");
  ASSERT_EQ(repo_->scans.size(), n + 1);
  const RsiScanQuery& q = repo_->scans.back().query;
  EXPECT_FALSE(q.isLive);
  EXPECT_EQ(q.timeframe, "weekly");
  EXPECT_FALSE(q.crossingKey.has_value());
  EXPECT_EQ(q.zoneKey, "bearish_zone");
  EXPECT_FALSE(state().summary.has_value());
  // Choosing the timeframe already in use sends nothing.
  notifier().setTimeframeExplicit("weekly");
  EXPECT_EQ(repo_->scans.size(), n + 1);

  notifier().setLive();
  EXPECT_EQ(repo_->scans.size(), n + 2);
  EXPECT_TRUE(repo_->scans.back().query.isLive);
  // One summary was asked for after the first scan and one by setLive. The second didn't wait for
  // a reply, since no scan has been answered since start().
  EXPECT_EQ(repo_->summaries.size(), 2u);
}

TEST_F(RsiFilterNotifierTest, HistoriesAreCachedPerDayAndFailPerStock) {
  start();
  // The symbol is trimmed and put in capitals before use, so " abc " and "ABC" share one request
  // and one cache entry.
  notifier().loadSeries(" abc ");
  ASSERT_EQ(repo_->series.size(), 1u);
  EXPECT_EQ(repo_->series[0].symbol, "ABC");
  EXPECT_EQ(repo_->series[0].from, wall_ - 120 * 24h);
  EXPECT_TRUE(state().isSeriesLoading("ABC"));
  notifier().loadSeries("XYZ");
  ASSERT_EQ(repo_->series.size(), 2u);
  // Two loads run at once, and the mark names the one asked for last.
  EXPECT_EQ(state().seriesLoadingSymbol, "XYZ");

  repo_->series[1].done(Outcome<RsiSeriesResponse>::failure(
      std::make_exception_ptr(RsiFilterException("RSI history is not available for this stock."))));
  // The replies arrive in reverse order and both count. A history belongs to its own stock, so
  // unlike a scan it isn't overtaken by a later request.
  repo_->series[0].done(Outcome<RsiSeriesResponse>::success(RsiSeriesResponse{.symbol = "ABC"}));
  // One stock's failure is its own.
  EXPECT_EQ(state().seriesErrorFor("XYZ"), "RSI history is not available for this stock.");
  EXPECT_FALSE(state().seriesErrorFor("ABC").has_value());
  ASSERT_NE(state().seriesFor("abc"), nullptr);
  EXPECT_FALSE(state().seriesLoadingSymbol.has_value());

  notifier().loadSeries("ABC");
  EXPECT_EQ(repo_->series.size(), 2u);  // cached
  wall_ += 24h;                         // the next day
  notifier().loadSeries("ABC");
  ASSERT_EQ(repo_->series.size(), 3u);
  repo_->series[2].done(Outcome<RsiSeriesResponse>::success(RsiSeriesResponse{.symbol = "ABC"}));
  // The cached history was computed for period 14, so it no longer answers the state. The next
  // load must ask again, with 21.
  notifier().setPeriod(21);
  EXPECT_EQ(state().seriesFor("ABC"), nullptr);
  notifier().loadSeries("ABC");
  ASSERT_EQ(repo_->series.size(), 4u);
  EXPECT_EQ(repo_->series[3].period, 21);
}

}  // namespace
}  // namespace veltaro::rsi_filter
