// The volume scanner's state holder: options, overtaken replies, loads that are already under
// way, what each filter change clears and reloads, and the lists forgotten on a new day.
#include "app/features/volume_scanner/notifiers/volume_scanner_notifier.h"

#include <gtest/gtest.h>

#include <ctime>
#include <deque>

#include "app/features/volume_scanner/repositories/volume_scanner_repository.h"
#include "tests/support/test_paths.h"
#include "app/core/utils/market_time.h"

namespace veltaro {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

// Holds every request until the test answers it.
class HeldVolumeRepository : public VolumeScannerRepository {
 public:
  // The base gets no client. The overrides below answer without one, so a test must keep to the
  // overridden methods.
  HeldVolumeRepository() : VolumeScannerRepository(nullptr) {}
  // One recorded request. Fields that a request does not have stay empty, and the test calls done
  // whenever it likes, which is how replies can arrive in the wrong order.
  template <typename T>
  struct Call {
    VolumeScanQuery query;
    std::optional<Day> date;
    std::string symbol;
    std::function<void(Outcome<T>)> done;
  };
  // Appending to a deque leaves references to its elements valid. A done called in place, as in
  // todays[0].done(...), may therefore start another request of the same kind while it is still
  // running.
  std::deque<Call<VolumeTodayResponse>> todays;
  std::deque<Call<VolumeScanResponse>> scans;
  std::deque<Call<VolumeTrendResponse>> trends;
  std::deque<Call<VolumeSymbolSnapshot>> snapshots;
  std::deque<std::function<void(Outcome<VolumeDiscovery>)>> discoveries;

  // The loose arguments are folded into a query, so tests read the filters under the same names as
  // for a scan or a trend.
  void fetchToday(const std::string& direction, int period,
                  const std::optional<std::string>& sector, double threshold, LifetimeToken,
                  std::function<void(Outcome<VolumeTodayResponse>)> done) override {
    todays.push_back(
        {{.period = period, .threshold = threshold, .direction = direction, .sector = sector},
         {},
         {},
         std::move(done)});
  }
  void scan(const VolumeScanQuery& query, LifetimeToken,
            std::function<void(Outcome<VolumeScanResponse>)> done) override {
    scans.push_back({query, {}, {}, std::move(done)});
  }
  void fetchTrend(std::optional<Day> date, const VolumeScanQuery& query, LifetimeToken,
                  std::function<void(Outcome<VolumeTrendResponse>)> done) override {
    trends.push_back({query, date, {}, std::move(done)});
  }
  void fetchSymbol(int period, const std::string& symbol, const std::string& timeframe,
                   double threshold, LifetimeToken,
                   std::function<void(Outcome<VolumeSymbolSnapshot>)> done) override {
    snapshots.push_back(
        {{.timeframe = timeframe, .period = period, .threshold = threshold}, {}, symbol, done});
  }
  // The request has no parameters, so the callback is all there is to keep.
  void fetchDiscovery(LifetimeToken, std::function<void(Outcome<VolumeDiscovery>)> done) override {
    discoveries.push_back(std::move(done));
  }
};

// Goes through fromJson, so the rows are parsed as a real reply would be. Without a date the key
// is left out altogether. The result also serves as an answer for today's list.
VolumeScanResponse rows(std::initializer_list<const char*> symbols, const char* date = nullptr) {
  json results = json::array();
  for (const char* s : symbols) results.push_back({{"symbol", s}});
  json body = {{"results", results}};
  if (date) body["date"] = date;
  return VolumeScanResponse::fromJson(body);
}

template <typename T>
Outcome<T> ok(T value) {
  return Outcome<T>::success(std::move(value));
}

// The text given here is what the tests expect to find again in the state's error fields.
template <typename T>
Outcome<T> failed(const std::string& text) {
  return Outcome<T>::failure(std::make_exception_ptr(VolumeScannerException(text)));
}

// Noon of that day in Nepal.
std::chrono::system_clock::time_point localNoon(int y, unsigned m, unsigned d) {
  std::tm t{};
  // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  t.tm_year = y - 1900;
  t.tm_mon = static_cast<int>(m) - 1;
  t.tm_mday = static_cast<int>(d);
  // Noon leaves twelve hours before the date changes, so a test can add 2h and still be on the
  // same day.
  t.tm_hour = 12;
  return std::chrono::system_clock::from_time_t(MarketTime::fromFields(t));
}

class VolumeScannerNotifierTest : public ::testing::Test {
 protected:
  // The subscription is held in sub_ for the whole test, so the provider stays listened to while
  // the test reads it.
  void SetUp() override {
    sub_ = container_.listen(volumeScannerProvider, [](const VolumeScannerState&) {});
  }
  const VolumeScannerState& state() { return container_.read(volumeScannerProvider); }
  VolumeScannerNotifier& notifier() { return container_.notifier(volumeScannerProvider); }
  // Pumps first, because the options need not have been asked for yet. The callback is moved out
  // and its entry removed before it runs, so a further request made from inside it finds a clean
  // queue.
  void giveOptions(Outcome<VolumeDiscovery> r) {
    ASSERT_TRUE(test::pumpUntil([&] { return !repo_->discoveries.empty(); }));
    auto done = std::move(repo_->discoveries.front());
    repo_->discoveries.pop_front();
    done(std::move(r));
  }

  // The clock override reads this field at each call, so assigning to it moves the notifier's
  // time. It is declared before the container that uses it.
  std::chrono::system_clock::time_point now_ = localNoon(2024, 3, 5);
  std::shared_ptr<HeldVolumeRepository> repo_ = std::make_shared<HeldVolumeRepository>();
  ProviderContainer container_{
      {volumeScannerRepositoryProvider.overrideWithValue(
           std::static_pointer_cast<VolumeScannerRepository>(repo_)),
       volumeScannerClockProvider.overrideWithValue(VolumeWallClock([this] { return now_; }))}};
  // Declared after the container, so it is released before the container goes.
  ProviderSubscription sub_;
};

TEST_F(VolumeScannerNotifierTest, OptionsAdjustTheQueryOrFallBack) {
  EXPECT_TRUE(state().isLoadingDiscovery);
  EXPECT_EQ(state().activeQuickScan, VolumeQuickScan::active);
  EXPECT_EQ(state().query, VolumeScanQuery{});
  // Chosen before the options arrive. They offer neither "bullish" nor the starting timeframe 1D,
  // so the direction goes back to "all" and the timeframe becomes 1W, the first one offered.
  // Sectors are absent from the reply and come from the fallback.
  notifier().setDirection("bullish");
  giveOptions(ok(VolumeDiscovery::fromJson(
      json::parse(R"({"timeframes": ["1W", "1M"], "directions": ["all", "bearish"]})"))));
  EXPECT_EQ(state().query.timeframe, "1W");
  EXPECT_EQ(state().query.direction, "all");
  EXPECT_EQ(state().discovery->sectors, VolumeDiscovery::fallback().sectors);
  EXPECT_FALSE(state().isLoadingDiscovery);

  // A failed second load replaces the earlier options with the fallback and keeps the error's
  // text, but leaves the query as the first load adjusted it.
  notifier().loadDiscovery();
  giveOptions(failed<VolumeDiscovery>("Volume scanner list is not available yet."));
  EXPECT_EQ(state().discovery, VolumeDiscovery::fallback());
  EXPECT_EQ(state().discoveryError, "Volume scanner list is not available yet.");
  EXPECT_EQ(state().query.timeframe, "1W");
}

// Two live loads in flight: only the newer one's reply lands, and only it ends the loading.
TEST_F(VolumeScannerNotifierTest, AnOvertakenReplyIsDropped) {
  notifier().refreshToday();
  notifier().setThreshold(3.0);  // reloads the live list for the new filters
  ASSERT_EQ(repo_->todays.size(), 2u);
  EXPECT_DOUBLE_EQ(repo_->todays[1].query.threshold, 3.0);
  // The newer request is answered first and ends the loading. The older reply comes afterwards and
  // must not put its rows over the new ones.
  repo_->todays[1].done(ok(rows({"NEW"})));
  EXPECT_FALSE(state().isLoadingToday);
  repo_->todays[0].done(ok(rows({"OLD"})));
  ASSERT_TRUE(state().today);
  EXPECT_EQ(state().today->results[0].symbol, "NEW");

  // Changing the mode starts a scan by itself, so the explicit scan() makes a second one.
  notifier().setViewMode(VolumeViewMode::timeframe1W);
  notifier().scan();
  ASSERT_EQ(repo_->scans.size(), 2u);
  // The other order: the older reply comes first, while the newer request is still out. Nothing
  // may be shown yet and the loading must go on until the newer one ends, here with an error.
  repo_->scans[0].done(ok(rows({"OLD"})));
  EXPECT_TRUE(state().isScanning);
  EXPECT_FALSE(state().response);
  repo_->scans[1].done(failed<VolumeScanResponse>("Volume scan returned an unknown response."));
  EXPECT_FALSE(state().isScanning);
  EXPECT_EQ(state().scanError, "Volume scan returned an unknown response.");
}

TEST_F(VolumeScannerNotifierTest, EnsureLoadsStartNothingWhileTheirLoadRuns) {
  // The second call finds the first load under way and adds no request. After the reply the held
  // list is enough, so the third adds none either.
  notifier().ensureTodayLoaded();
  notifier().ensureTodayLoaded();
  EXPECT_EQ(repo_->todays.size(), 1u);
  repo_->todays[0].done(ok(rows({"A"})));
  notifier().ensureTodayLoaded();
  EXPECT_EQ(repo_->todays.size(), 1u);

  notifier().ensureTrendLoaded();
  notifier().ensureTrendLoaded();
  ASSERT_EQ(repo_->trends.size(), 1u);
  // A trend without rows still counts as loaded.
  repo_->trends[0].done(ok(VolumeTrendResponse{}));
  notifier().ensureTrendLoaded();
  EXPECT_EQ(repo_->trends.size(), 1u);
  // The key holds the filters the grid was loaded for. With neither a sector nor a day set, it
  // ends in two empty parts.
  EXPECT_EQ(state().trendQueryKey, "1D|20|2.0|all||");

  // New filters: the held grid no longer belongs to them, and the scan's day goes along.
  notifier().setViewMode(VolumeViewMode::timeframe1D);
  // The mode change has just queued this scan, so it is the last entry. Setting the sector then
  // starts another, answered in the same way.
  repo_->scans.back().done(ok(rows({"A"}, "2024-03-04")));
  notifier().setSector("Finance");
  repo_->scans.back().done(ok(rows({"A"}, "2024-03-04")));
  // The key has changed, so the trend is requested again. Its date is the day the scan reported, 4
  // March, and not the clock's 5 March.
  notifier().ensureTrendLoaded();
  ASSERT_EQ(repo_->trends.size(), 2u);
  EXPECT_EQ(repo_->trends[1].query.sector, "Finance");
  EXPECT_EQ(repo_->trends[1].date, parseIsoDay("2024-03-04"));
}

TEST_F(VolumeScannerNotifierTest, FilterChangesClearAndReloadTheListOnScreen) {
  // The last field is the quick scan that should be marked after the change. A threshold of 3
  // matches "big" but 3.0002 is too far from it and matches none, while period and sector have no
  // say and leave "active" marked.
  struct Case {
    const char* name;
    std::function<void(VolumeScannerNotifier&)> change;
    std::optional<VolumeQuickScan> quickScan;
  } cases[] = {
      {"threshold 3", [](auto& n) { n.setThreshold(3.0); }, VolumeQuickScan::big},
      {"threshold 3.0002", [](auto& n) { n.setThreshold(3.0002); }, std::nullopt},
      {"bullish", [](auto& n) { n.setDirection("bullish"); }, VolumeQuickScan::bullish},
      {"period keeps the quick scan", [](auto& n) { n.setPeriod(10); }, VolumeQuickScan::active},
      {"empty sector", [](auto& n) { n.setSector(""); }, VolumeQuickScan::active},
      {"quick scan", [](auto& n) { n.applyQuickScan(VolumeQuickScan::bearish); },
       VolumeQuickScan::bearish},
  };
  for (const Case& c : cases) {
    for (bool live : {true, false}) {
      // A new container gives each run a fresh state, but the repository and its queues are
      // shared. Requests are therefore found with back() and counted as differences.
      ProviderContainer container{{volumeScannerRepositoryProvider.overrideWithValue(
          std::static_pointer_cast<VolumeScannerRepository>(repo_))}};
      auto& n = container.notifier(volumeScannerProvider);
      // A new notifier starts on the live list. Switching to a month starts a scan, which is
      // answered here so that it is not still running when the filter changes.
      if (!live) {
        n.setViewMode(VolumeViewMode::timeframe1M);
        repo_->scans.back().done(ok(rows({"A"})));
      }
      // Both lists are filled first; otherwise the checks that they are cleared would prove
      // nothing.
      n.refreshToday();
      repo_->todays.back().done(ok(rows({"A"})));
      n.refreshTrend();
      repo_->trends.back().done(ok(VolumeTrendResponse{}));
      // Taken after the preparing loads, so just the reload caused by the change is counted: one
      // more live request in live mode, one more scan otherwise, and none of the other kind.
      const std::size_t todays = repo_->todays.size(), scans = repo_->scans.size();
      c.change(n);
      const VolumeScannerState& s = container.read(volumeScannerProvider);
      EXPECT_EQ(s.activeQuickScan, c.quickScan) << c.name;
      EXPECT_FALSE(s.today) << c.name;
      EXPECT_FALSE(s.trend) << c.name;
      // Holds for the empty sector as well, which is stored as no sector and not as an empty text.
      EXPECT_FALSE(s.query.sector) << c.name;
      EXPECT_EQ(repo_->todays.size(), todays + (live ? 1 : 0)) << c.name << " live " << live;
      EXPECT_EQ(repo_->scans.size(), scans + (live ? 0 : 1)) << c.name << " live " << live;
    }
  }
}

TEST_F(VolumeScannerNotifierTest, SnapshotsAreFetchedOncePerQuery) {
  // The symbol is trimmed and put in capitals before the request, and the snapshot is held under
  // that form, so asking for "NABIL" later finds it.
  notifier().loadSnapshot(" nabil ");
  ASSERT_EQ(repo_->snapshots.size(), 1u);
  EXPECT_EQ(repo_->snapshots[0].symbol, "NABIL");
  repo_->snapshots[0].done(ok(VolumeSymbolSnapshot::fromJson(
      json::parse(R"({"symbol": "NABIL", "timeframe": "1D", "period": 20, "threshold": 2})"))));
  EXPECT_TRUE(state().snapshotBySymbol.count("NABIL"));
  EXPECT_FALSE(state().snapshotLoadingSymbol);
  notifier().loadSnapshot("NABIL");
  EXPECT_EQ(repo_->snapshots.size(), 1u);
  // The held snapshot was loaded for a threshold of 2. At 2.5 it no longer serves, and the same
  // symbol is requested a second time.
  notifier().setThreshold(2.5);
  notifier().loadSnapshot("NABIL");
  EXPECT_EQ(repo_->snapshots.size(), 2u);
}

TEST_F(VolumeScannerNotifierTest, ANewDayForgetsTheListsOnce) {
  notifier().setViewMode(VolumeViewMode::timeframe1D);
  repo_->scans.back().done(ok(rows({"A"})));
  notifier().loadSnapshot("A");
  repo_->snapshots.back().done(
      ok(VolumeSymbolSnapshot::fromJson(json::parse(R"({"symbol": "A"})"))));

  notifier().maybeRefreshForNewDay();  // the same day: nothing goes
  EXPECT_TRUE(state().response);

  // On the next day the scan's rows, the snapshots and the applied mark go, but the chosen mode
  // stays.
  now_ = localNoon(2024, 3, 6);
  notifier().maybeRefreshForNewDay();
  EXPECT_FALSE(state().response);
  EXPECT_TRUE(state().snapshotBySymbol.empty());
  EXPECT_FALSE(state().hasApplied);
  EXPECT_EQ(state().mode, VolumeViewMode::timeframe1D);

  // A list loaded later that day stays through the next opening of the page.
  notifier().setViewMode(VolumeViewMode::live);
  repo_->todays.back().done(ok(rows({"B"})));
  // It is now 14:00 on the day that the check above has already noted, so the list survives and
  // the request count stays at the one made by the mode change.
  now_ += 2h;
  notifier().maybeRefreshForNewDay();
  ASSERT_TRUE(state().today);
  EXPECT_TRUE(state().hasLoadedToday);
  EXPECT_EQ(repo_->todays.size(), 1u);
}

}  // namespace
}  // namespace veltaro
