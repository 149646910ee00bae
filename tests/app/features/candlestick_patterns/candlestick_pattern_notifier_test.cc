// The candlestick state holder: the first load, a "today" reply of a mode left behind, scans
// for a pattern and a bias with only the newest landing, a silent refresh that fails, and a
// stock's history kept apart from another stock's.
#include "app/features/candlestick_patterns/notifiers/candlestick_pattern_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/support/test_paths.h"

namespace veltaro::candlestick {
namespace {

using Hits = std::vector<CandlestickPatternHit>;

class HeldCandlestickRepository : public CandlestickPatternRepository {
 public:
  HeldCandlestickRepository() : CandlestickPatternRepository(nullptr) {}
  struct Today {
    bool live;
    std::function<void(Outcome<CandlestickTodayResponse>)> done;
  };
  struct Scan {
    std::string key;
    std::optional<CandlestickBias> bias;
    std::function<void(Outcome<Hits>)> done;
  };
  std::deque<std::function<void(Outcome<std::vector<CandlestickPatternDefinition>>)>> lists;
  std::deque<Today> todays;
  std::deque<Scan> scans;
  std::deque<std::pair<std::string, std::function<void(Outcome<Hits>)>>> histories;

  void fetchPatternList(
      LifetimeToken,
      std::function<void(Outcome<std::vector<CandlestickPatternDefinition>>)> done) override {
    lists.push_back(std::move(done));
  }
  void fetchToday(bool live, LifetimeToken,
                  std::function<void(Outcome<CandlestickTodayResponse>)> done) override {
    todays.push_back({live, std::move(done)});
  }
  void scanPattern(const std::string& key, std::optional<CandlestickBias> bias, LifetimeToken,
                   std::function<void(Outcome<Hits>)> done) override {
    scans.push_back({key, bias, std::move(done)});
  }
  void fetchSymbolHistory(const std::string& symbol, LifetimeToken,
                          std::function<void(Outcome<Hits>)> done) override {
    histories.emplace_back(symbol, std::move(done));
  }
};

CandlestickPatternHit hit(const char* symbol, CandlestickBias bias = CandlestickBias::bullish,
                          std::optional<int> day = std::nullopt) {
  CandlestickPatternHit h{.symbol = symbol, .patternKey = "hammer", .bias = bias};
  if (day) {
    const Day d = std::chrono::sys_days{std::chrono::year{2025} / 3 / *day};
    h.date = PatternDate{std::chrono::sys_time<std::chrono::system_clock::duration>(d), d};
  }
  return h;
}

CandlestickTodayResponse today(Hits hits) {
  return {.hits = std::move(hits), .live = true};
}

template <typename T>
Outcome<T> failed(const std::string& text) {
  return Outcome<T>::failure(std::make_exception_ptr(CandlestickPatternException(text)));
}

class CandlestickNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sub_ = container_.listen(candlestickPatternProvider, [](const auto&) {});
    ASSERT_TRUE(test::pumpUntil([&] { return !repo_->todays.empty(); }));
  }
  const CandlestickPatternState& state() { return container_.read(candlestickPatternProvider); }
  CandlestickPatternNotifier& notifier() { return container_.notifier(candlestickPatternProvider); }
  void answerToday(std::size_t i, Outcome<CandlestickTodayResponse> r) { repo_->todays[i].done(r); }

  std::shared_ptr<HeldCandlestickRepository> repo_ = std::make_shared<HeldCandlestickRepository>();
  ProviderContainer container_{{candlestickPatternRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<CandlestickPatternRepository>(repo_))}};
  ProviderSubscription sub_;
};

TEST_F(CandlestickNotifierTest, FirstLoadAndOneFailureBesideTheOther) {
  EXPECT_TRUE(state().isLoadingPatterns && state().isLoadingToday);
  ASSERT_EQ(repo_->lists.size(), 1u);
  EXPECT_TRUE(repo_->todays.front().live);
  repo_->lists.front()(failed<std::vector<CandlestickPatternDefinition>>("Exception: No list."));
  answerToday(0, Outcome<CandlestickTodayResponse>::success(
                     today({hit("A"), hit("B", CandlestickBias::bearish), hit("C")})));
  EXPECT_EQ(state().patternsError, "No list.");
  EXPECT_FALSE(state().isLoadingPatterns || state().isLoadingToday);
  EXPECT_EQ(state().todayHits.size(), 3u);
  EXPECT_EQ(state().countForBias(CandlestickBias::bullish), 2u);
  EXPECT_EQ(state().countForBias(CandlestickBias::indecision), 0u);

  notifier().setBias(CandlestickBias::bearish);
  EXPECT_TRUE(repo_->scans.empty());  // without a pattern the bias only filters today's hits
  ASSERT_EQ(state().visibleMarketHits().size(), 1u);
  EXPECT_EQ(state().visibleMarketHits()[0].symbol, "B");
}

TEST_F(CandlestickNotifierTest, ATodayReplyOfAModeLeftBehindIsDropped) {
  notifier().setLive(false);
  notifier().setLive(true);
  notifier().setLive(true);  // no change: no request
  ASSERT_EQ(repo_->todays.size(), 3u);
  EXPECT_FALSE(repo_->todays[1].live);
  answerToday(1, Outcome<CandlestickTodayResponse>::success(today({hit("SETTLED")})));
  EXPECT_TRUE(state().todayHits.empty());
  EXPECT_TRUE(state().isLoadingToday);
  answerToday(2, Outcome<CandlestickTodayResponse>::success(today({hit("LIVE")})));
  ASSERT_EQ(state().todayHits.size(), 1u);
  EXPECT_EQ(state().todayHits[0].symbol, "LIVE");
}

// A failed reload, silent or not, keeps the day's hits with the time they arrived and says it
// failed; with no hits of the mode shown, the failure is what the market view tells.
TEST_F(CandlestickNotifierTest, AFailedRefreshKeepsTheRowsMarkedStale) {
  answerToday(0, Outcome<CandlestickTodayResponse>::success(today({hit("A")})));
  const auto shownAt = state().todayUpdatedAt;
  ASSERT_TRUE(shownAt);
  notifier().loadToday(true);
  EXPECT_FALSE(state().isLoadingToday);
  answerToday(1, failed<CandlestickTodayResponse>("Down."));
  EXPECT_EQ(state().todayHits.size(), 1u);
  EXPECT_EQ(state().todayError, "Down.");
  EXPECT_TRUE(state().marketStale());
  EXPECT_EQ(state().marketErrorAsOf(), shownAt);

  notifier().loadToday();
  EXPECT_TRUE(state().isLoadingToday);
  answerToday(2, failed<CandlestickTodayResponse>("Down."));
  EXPECT_EQ(state().todayHits.size(), 1u);
  EXPECT_EQ(state().todayUpdatedAt, shownAt);

  notifier().setLive(false);
  answerToday(3, failed<CandlestickTodayResponse>("Down."));
  EXPECT_TRUE(state().todayHits.empty());
  EXPECT_FALSE(state().marketStale());
  EXPECT_EQ(state().todayError, "Down.");
  // The market view tells the failure rather than a day without patterns; a chosen pattern's
  // scan speaks for itself.
  EXPECT_EQ(state().marketError(), "Down.");
  notifier().selectPattern("doji");
  EXPECT_EQ(state().marketError(), std::nullopt);
}

TEST_F(CandlestickNotifierTest, ScansFollowThePatternAndBias) {
  answerToday(0, Outcome<CandlestickTodayResponse>::success(
                     today({hit("A", CandlestickBias::bullish, 5)})));
  notifier().selectPattern("hammer");
  notifier().setBias(std::nullopt);  // "All" rescans without a bias
  notifier().selectPattern("doji");
  ASSERT_EQ(repo_->scans.size(), 3u);
  EXPECT_EQ(repo_->scans[1].bias, std::nullopt);
  // Only the newest scan lands: the hammer replies arrive late and are dropped.
  repo_->scans[2].done(Outcome<Hits>::success({hit("DOJI")}));
  repo_->scans[0].done(Outcome<Hits>::success({hit("HAMMER")}));
  repo_->scans[1].done(failed<Hits>("Late."));
  ASSERT_EQ(state().scanHits.size(), 1u);
  EXPECT_EQ(state().scanHits[0].symbol, "DOJI");
  EXPECT_FALSE(state().scanError);
  EXPECT_FALSE(state().isScanning);
  // The first scan hit has no date: the market's date stands.
  EXPECT_EQ(state().displayDate(), state().marketDate);

  notifier().setBias(CandlestickBias::bearish);
  EXPECT_TRUE(state().scanHits.empty());
  ASSERT_EQ(repo_->scans.size(), 4u);
  EXPECT_EQ(repo_->scans[3].bias, CandlestickBias::bearish);
  repo_->scans[3].done(failed<Hits>("Scan failed."));
  EXPECT_EQ(state().scanError, "Scan failed.");
  notifier().clearPattern();
  EXPECT_FALSE(state().selectedPatternKey);
  EXPECT_EQ(state().scanError, "Scan failed.");
}

TEST_F(CandlestickNotifierTest, HistoryIsKeptPerStock) {
  notifier().loadSymbolHistory("   ");
  EXPECT_TRUE(repo_->histories.empty());
  notifier().loadSymbolHistory(" nabil ");
  EXPECT_EQ(state().symbolQuery, "NABIL");
  EXPECT_TRUE(state().isLoadingSymbol);
  notifier().loadSymbolHistory("adbl");
  ASSERT_EQ(repo_->histories.size(), 2u);
  EXPECT_EQ(repo_->histories[0].first, "NABIL");
  // The first stock's failure arrives while the second is shown: it is its own.
  repo_->histories[0].second(failed<Hits>("No NABIL."));
  EXPECT_FALSE(state().symbolError());
  EXPECT_TRUE(state().isLoadingSymbol);
  repo_->histories[1].second(
      Outcome<Hits>::success({hit("ADBL", CandlestickBias::bullish, 10), hit("ADBL"),
                              hit("ADBL", CandlestickBias::bearish, 14)}));
  EXPECT_FALSE(state().isLoadingSymbol);
  ASSERT_EQ(state().symbolHits.size(), 3u);
  EXPECT_EQ(state().symbolHits[0].bias, CandlestickBias::bearish);  // 14 March first
  EXPECT_FALSE(state().symbolHits[2].date);                         // undated last
  notifier().loadSymbolHistory("NABIL");
  EXPECT_FALSE(state().symbolError());  // asked again: the old failure is cleared
}

}  // namespace
}  // namespace veltaro::candlestick
