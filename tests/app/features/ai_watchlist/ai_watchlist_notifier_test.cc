// The AI watchlist's state holder: the discovery seeds the query and the first scan, filter
// changes scan once 280 ms after the last, a refresh keeps the user's choices but not the
// limits, an overtaken scan lands nowhere, and the query's parameters. The detail sheet's candles:
// one read a stock, kept 180 s from the first request.
#include "app/features/ai_watchlist/notifiers/ai_watchlist_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/features/auth/utils/logout_flow.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "tests/support/fake_clock.h"
#include "tests/support/local_http_server.h"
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

TEST_F(AiWatchlistNotifierTest, AnOvertakenScanLandsNowhereAndAFailedRescanKeepsTheList) {
  discover("{}");
  notifier().scan();  // a retry while the first is out
  ASSERT_EQ(repo_->scans.size(), 2u);
  repo_->scans[1].done(Outcome<WatchlistResponse>::success(rows("NEW")));
  repo_->scans[0].done(Outcome<WatchlistResponse>::success(rows("OLD")));
  EXPECT_EQ(state().response->results[0].symbol, "NEW");
  notifier().scan();
  repo_->scans[2].done(Outcome<WatchlistResponse>::failure(
      std::make_exception_ptr(WatchlistException("Exception: The screener returned no results."))));
  EXPECT_EQ(state().response->results[0].symbol, "NEW");  // shown as not refreshed
  EXPECT_EQ(state().scanError, "The screener returned no results.");
  // Another preset that fails has nothing of its own to show: the failure is the list.
  notifier().setPreset(WatchlistPreset::momentum);
  clock_->advance(std::chrono::milliseconds(300));
  ASSERT_EQ(repo_->scans.size(), 4u);
  repo_->scans[3].done(Outcome<WatchlistResponse>::failure(
      std::make_exception_ptr(WatchlistException("Exception: The screener returned no results."))));
  EXPECT_FALSE(state().response);
}

// Refresh with the backend down: the options fail before any scan, and the picks shown stay,
// marked as not refreshed, instead of passing for fresh.
TEST_F(AiWatchlistNotifierTest, ARefreshWhoseOptionsFailKeepsThePicksMarkedStale) {
  discover("{}");
  repo_->scans[0].done(Outcome<WatchlistResponse>::success(rows("A")));
  const auto shownAt = state().lastUpdated;
  ASSERT_TRUE(shownAt);
  notifier().refresh();
  ASSERT_EQ(repo_->discoveries.size(), 1u);
  auto done = repo_->discoveries.front();
  done(Outcome<WatchlistDiscovery>::failure(
      std::make_exception_ptr(WatchlistException("Exception: The screener is not reachable."))));
  EXPECT_EQ(state().response->results[0].symbol, "A");
  EXPECT_EQ(state().scanError, "The screener is not reachable.");
  EXPECT_EQ(state().lastUpdated, shownAt);
  EXPECT_EQ(repo_->scans.size(), 1u);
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

// Answers each series request when the test says so.
// What the backend's 404 says: the scan and the options give its code; only a stock's own read,
// which then answers none, is about one stock not being screened.
TEST(AiWatchlistRepositoryTest, ANotFoundScanOrListIsNotAboutOneStock) {
  test::LocalHttpServer server;
  server.routes().Get(".*", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content(R"({"error":"not_found"})", "application/json");
  });
  server.start();
  ApiClientSettings settings;
  settings.baseUrl = server.url("");
  AiWatchlistRepository repo(std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()));
  auto message = [](const std::exception_ptr& error) {
    try {
      std::rethrow_exception(error);
    } catch (const WatchlistException& e) {
      return std::string(e.what());
    } catch (...) {
      return std::string("another error");
    }
  };
  std::optional<std::string> scan, list;
  std::optional<bool> symbolFound;
  repo.scan(WatchlistQuery{}, LifetimeToken::always(), [&](Outcome<WatchlistResponse> r) {
    scan = r.ok() ? "answered" : message(r.error());
  });
  repo.fetchDiscovery(LifetimeToken::always(), [&](Outcome<WatchlistDiscovery> r) {
    list = r.ok() ? "answered" : message(r.error());
  });
  repo.fetchSymbol("NABIL", WatchlistPreset::swing, LifetimeToken::always(),
                   [&](Outcome<std::optional<WatchlistRow>> r) {
                     symbolFound = r.ok() && r.value().has_value();
                   });
  ASSERT_TRUE(test::pumpUntil([&] { return scan && list && symbolFound; }));
  EXPECT_EQ(*scan, "not_found");
  EXPECT_EQ(*list, "not_found");
  EXPECT_FALSE(*symbolFound);
}

class HeldCharts : public PriceChartRepository {
 public:
  HeldCharts() : PriceChartRepository(nullptr) {}
  struct Call {
    std::string symbol, timeframe;
    bool from = false;
    std::optional<int> limit;
    std::function<void(Outcome<OhlcSeries>)> done;
  };
  std::deque<Call> calls;
  void fetchSeries(const std::string& symbol, const std::string& timeframe,
                   std::optional<std::chrono::system_clock::time_point> from,
                   std::optional<int> limit, LifetimeToken,
                   std::function<void(Outcome<OhlcSeries>)> done) override {
    calls.push_back({symbol, timeframe, from.has_value(), limit, std::move(done)});
  }
};

// NABIL's series over held chart answers, on a clock the test moves.
class WatchlistCandleProviderTest : public ::testing::Test {
 protected:
  test::AppFakeClock clock;
  std::shared_ptr<HeldCharts> charts = std::make_shared<HeldCharts>();
  ProviderContainer container{{priceChartRepositoryProvider.overrideWithValue(
      std::static_pointer_cast<PriceChartRepository>(charts))}};
  const NotifierProvider<WatchlistCandleNotifier>& nabil = watchlistCandleProvider("NABIL");
};

TEST_F(WatchlistCandleProviderTest, OneReadIsKeptFor180SecondsFromTheFirstRequest) {
  auto sheet = container.listen(nabil, [](const auto&) {});
  EXPECT_TRUE(container.read(nabil).isLoading());
  ASSERT_TRUE(test::pumpUntil([&] { return charts->calls.size() == 1; }));
  EXPECT_EQ(charts->calls[0].symbol, "NABIL");
  EXPECT_EQ(charts->calls[0].timeframe, "1D");
  EXPECT_FALSE(charts->calls[0].from);
  EXPECT_EQ(charts->calls[0].limit, 140);
  OhlcSeries series;
  series.symbol = "NABIL";
  series.points.push_back(OhlcPoint{.open = 1, .high = 2, .low = 0.5, .close = 1.5});
  charts->calls[0].done(Outcome<OhlcSeries>::success(series));
  ASSERT_TRUE(container.read(nabil).hasData());

  // The sheet closes at once; reopened two minutes later it finds the series, asking nothing.
  sheet.close();
  clock->advance(std::chrono::seconds(120));
  test::pumpUntil([] { return false; }, 20);
  ASSERT_TRUE(container.exists(nabil));
  sheet = container.listen(nabil, [](const auto&) {});
  EXPECT_EQ(*container.read(nabil).value(), series);

  // Still watched when the 180 s are over: it stays until the sheet lets go.
  clock->advance(std::chrono::seconds(61));
  test::pumpUntil([] { return false; }, 20);
  EXPECT_TRUE(container.exists(nabil));
  sheet.close();
  EXPECT_TRUE(test::pumpUntil([&] { return !container.exists(nabil); }));
  test::pumpUntil([] { return false; }, 20);
  EXPECT_EQ(charts->calls.size(), 1u);

  // Gone: the next sheet reads again, and a failure is the provider's error.
  sheet = container.listen(nabil, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return charts->calls.size() == 2; }));
  charts->calls[1].done(Outcome<OhlcSeries>::failure(
      std::make_exception_ptr(PriceChartException("Symbol not found"))));
  EXPECT_TRUE(container.read(nabil).hasError());
}

TEST_F(WatchlistCandleProviderTest, SigningOutDropsAKeptSeriesWithItsTimer) {
  auto sheet = container.listen(nabil, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return charts->calls.size() == 1; }));
  sheet.close();
  test::pumpUntil([] { return false; }, 20);
  ASSERT_TRUE(container.exists(nabil));  // kept by its own hold
  resetPerUserProviders(container);
  EXPECT_TRUE(test::pumpUntil([&] { return !container.exists(nabil); }));
  clock->advance(std::chrono::seconds(200));  // the dropped hold's timer runs nothing
  test::pumpUntil([] { return false; }, 20);
  EXPECT_FALSE(container.exists(nabil));
  EXPECT_EQ(charts->calls.size(), 1u);
}

}  // namespace
}  // namespace veltaro
