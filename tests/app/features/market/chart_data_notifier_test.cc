/*
 * Drives the chart notifier through a provider container whose service, repository, clock, summary
 * and index list are replaced by fakes. A test pushes a market summary, an index list or a live
 * event, looks at which fetches the notifier asked for, answers them by number and reads the
 * resulting chart state. Time moves only when a test changes now_, which the overridden device
 * clock reads. start() has to come before the pushes in the notifier tests, since it subscribes to
 * the chart and lets the loop run. The cache tests go through a real box in a temporary directory,
 * where writes land asynchronously and must be pumped for.
 */
#include "app/features/market/notifiers/chart_data_notifier.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/core/platform/box_store.h"
#include "app/core/state/frame_batch.h"
#include "app/core/state/main_loop.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/notifiers/selected_market_index.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// Holds each fetch until the test answers it.
class FakeChartService : public ChartDataServiceV2 {
 public:
  // The base gets null for its first argument because fetchChartData is overridden here; the box
  // source still serves its cache methods.
  explicit FakeChartService(MetadataBoxSource box) : ChartDataServiceV2(nullptr, std::move(box)) {}
  struct Fetch {
    std::string freshnessKey, indexKey, code;
    std::function<void(ChartFetchResult)> done;
  };
  // Only records the request, so a test decides when, in which order and with what each reply
  // arrives. The position in fetches is the number that answer() takes.
  void fetchChartData(const std::string& freshnessKey, const std::string& indexKey,
                      const std::string& code, LifetimeToken,
                      std::function<void(ChartFetchResult)> done) override {
    fetches.push_back({freshnessKey, indexKey, code, std::move(done)});
  }
  // Builds points whose x is their position and whose times are a minute apart, so {5, 6} becomes
  // (0, 5) at 0 ms and (1, 6) at 60000 ms. The callback runs before this returns, so state can be
  // checked on the next line. The fetch must already have been recorded.
  void answer(std::size_t i, std::vector<double> values,
              ChartDataSource source = ChartDataSource::network) {
    ChartFetchResult r;
    r.source = source;
    for (std::size_t k = 0; k < values.size(); ++k) {
      r.response.points.push_back({static_cast<double>(k), values[k]});
      r.response.times.push_back(static_cast<std::int64_t>(k) * 60000);
    }
    fetches[i].done(std::move(r));
  }
  // Fills the cache under the given freshness key, as an earlier session would have left it, and
  // returns once the entry can be read back.
  void store(const std::string& key, const std::string& code, std::vector<double> values,
             const std::string& asOf) {
    ChartDataResponse r;
    for (std::size_t k = 0; k < values.size(); ++k) {
      r.points.push_back({static_cast<double>(k), values[k]});
      r.times.push_back(static_cast<std::int64_t>(k));
    }
    writeCache(key, code, r, asOf);
    // The points are encoded on a worker and reach the box shortly after.
    ASSERT_TRUE(test::pumpUntil([&] { return isCacheFreshFor(key, code, asOf); }));
  }
  std::vector<Fetch> fetches;
};

// Has no summary until push() is called, which lets a test see what the chart does while it waits
// for the first one.
class FakeSummary : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override { return std::nullopt; }
  void push(MarketSummary s) { setState(std::move(s)); }
};

// Stays loading until push() hands over a list. Each push makes a new shared list, so it arrives
// as a new value even when the contents are equal.
class FakeIndices : public MarketIndicesNotifier {
 public:
  AppState<IndexListPtr> build() override { return AppState<IndexListPtr>::loading(); }
  void push(std::vector<MarketIndexModel> list) {
    setState(AppState<IndexListPtr>::success(
        std::make_shared<const std::vector<MarketIndexModel>>(std::move(list))));
  }
};

// The live stream as the repository hands it out.
class PushEvents : public LiveEventSource {
 public:
  void ensureStarted() override {}
  // The filter holds its own copy of the name, since it outlives the argument it came from.
  Stream<SseEvent> eventsOf(const std::string& name) const override {
    return events.stream().where([name](const SseEvent& e) { return e.event == name; });
  }
  void send(const std::string& name) { events.add({name, "{}", {}}); }
  BroadcastStream<SseEvent> events;
};

// Counts the requests to reconcile and completes each at once, without touching the status itself.
class CountingRepository : public MarketRepositoryV2 {
 public:
  explicit CountingRepository(std::shared_ptr<LiveEventSource> events)
      : MarketRepositoryV2({nullptr, std::move(events)}) {}
  void reconcileStatusFromSnapshot(std::function<void()> done) override {
    ++reconciles;
    if (done) done();
  }
  int reconciles = 0;
};

// The time is cut to whole microseconds, the precision the model stores. With no time given,
// updatedAt stays unset.
MarketSummary summary(const char* status, std::optional<Clock::time_point> updatedAt) {
  MarketSummary s;
  s.marketStatus = status;
  if (updatedAt) s.updatedAt = std::chrono::time_point_cast<std::chrono::microseconds>(*updatedAt);
  return s;
}

class ChartDataNotifierTest : public ::testing::Test {
 protected:
  // The box opens asynchronously and the service reads it through a callback, so the loop is
  // pumped until it is there. The clock override captures the fixture rather than a time, so later
  // changes to now_ are seen by the notifier.
  void SetUp() override {
    boxes_ = std::make_unique<BoxStore>(dir_.path());
    boxes_->openBox("cache_metadata", [this](Outcome<std::shared_ptr<Box>> b) {
      if (b.ok()) box_ = b.value();
    });
    ASSERT_TRUE(test::pumpUntil([this] { return box_ != nullptr; }));
    service_ = std::make_shared<FakeChartService>([this] { return box_; });
    container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
        chartDataServiceProvider.overrideWithValue(service_),
        marketRepositoryV2Provider.overrideWithValue(repo_),
        marketDeviceClockProvider.overrideWithValue(DeviceClock([this] { return now_; })),
        marketSummaryStreamProvider.overrideWith([] { return std::make_unique<FakeSummary>(); }),
        marketIndicesProvider.overrideWith([] { return std::make_unique<FakeIndices>(); }),
    });
  }
  // The container goes first, so that its notifiers are gone before the boxes are flushed.
  void TearDown() override {
    container_.reset();
    boxes_->flush();
  }
  // The subscription is held in sub_ to keep the chart listened to for the whole test. The
  // condition is never true, so the pump runs to its limit and gives pending work a chance to
  // finish.
  void start() {
    sub_ = container_->listen(chartDataNotifierProvider, [](const ChartDataState&) {});
    test::pumpUntil([] { return false; }, 20);
  }
  // The cast holds because SetUp overrides this provider with a FakeSummary.
  void push(MarketSummary s) {
    static_cast<FakeSummary&>(container_->notifier(marketSummaryStreamProvider)).push(s);
  }
  // Pushes a list with NEPSE alone; what matters to most callers is the push itself, which is a
  // cue for a live refresh.
  void indices() {
    MarketIndexModel nepse;
    nepse.key = "NEPSE";
    fakeIndices().push({nepse});
  }
  FakeIndices& fakeIndices() {
    return static_cast<FakeIndices&>(container_->notifier(marketIndicesProvider));
  }
  ChartDataNotifier& chart() { return container_->notifier(chartDataNotifierProvider); }
  const ChartDataState& state() { return container_->read(chartDataNotifierProvider); }

  test::TempDir dir_;
  std::unique_ptr<BoxStore> boxes_;
  std::shared_ptr<Box> box_;
  std::shared_ptr<FakeChartService> service_;
  std::shared_ptr<PushEvents> events_ = std::make_shared<PushEvents>();
  std::shared_ptr<CountingRepository> repo_ = std::make_shared<CountingRepository>(events_);
  Clock::time_point now_ = Clock::now();
  std::unique_ptr<ProviderContainer> container_;
  ProviderSubscription sub_;
};

TEST_F(ChartDataNotifierTest, WaitsForTheFirstSummaryThenServesAFreshCacheWithoutARequest) {
  start();
  EXPECT_TRUE(state().isLoading);
  EXPECT_TRUE(service_->fetches.empty());

  const MarketSummary closed = summary("closed", now_ - 1h);
  // Stored under the very key that the summary will give, so the cache counts as fresh when the
  // summary arrives and its three points are shown without a fetch.
  service_->store("NEPSE", "1D", {1, 2, 3}, *closed.freshnessKey());
  push(closed);
  EXPECT_TRUE(service_->fetches.empty());
  EXPECT_EQ(state().points.size(), 3u);
  EXPECT_FALSE(state().isLoading);

  // A summary with a new stamp asks the backend once.
  push(summary("closed", now_ - 30min));
  ASSERT_EQ(service_->fetches.size(), 1u);
  EXPECT_EQ(service_->fetches[0].indexKey, "NEPSE");
  EXPECT_EQ(service_->fetches[0].code, "1D");
}

TEST_F(ChartDataNotifierTest, CacheWritesLandInTheOrderTheyWereMade) {
  // A long reply then a short one, written at once: the short one, asked for last, is kept
  // although the long one takes longer to encode.
  std::vector<double> many(20000, 1.0);
  ChartDataResponse longer, shorter;
  for (std::size_t k = 0; k < many.size(); ++k) {
    longer.points.push_back({static_cast<double>(k), many[k]});
    longer.times.push_back(static_cast<std::int64_t>(k));
  }
  shorter.points = {{0, 7}, {1, 8}};
  shorter.times = {0, 1};
  // The using declarations make the constructors and writeCache callable from the test. It writes
  // to the fixture's box directly, with no notifier involved.
  struct Writer : ChartDataService {
    using ChartDataService::ChartDataService;
    using ChartDataService::writeCache;
  } writer([this] { return box_; });
  writer.writeCache("NEPSE", "1D", longer, "a");
  writer.writeCache("NEPSE", "1D", shorter, "b");
  ASSERT_TRUE(test::pumpUntil([&] { return writer.isCacheFreshFor("NEPSE", "1D", "b"); }));
  // Keeps the loop running after "b" has landed, so that a late write of "a" would still have time
  // to overwrite it and fail the test.
  test::pumpUntil([] { return false; }, 20);
  EXPECT_EQ(writer.getCachedAsOf("NEPSE", "1D"), "b");
  const auto cached = writer.readCache("NEPSE", "1D");
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->points.size(), 2u);
  EXPECT_EQ(cached->points[1].y, 8);
}

TEST_F(ChartDataNotifierTest, OpenMarketFetchesOnceThenPacesLiveRefreshes) {
  start();
  push(summary("open", now_));
  ASSERT_EQ(service_->fetches.size(), 1u);
  push(summary("open", now_ + 1s));  // a second open summary: nothing new
  EXPECT_EQ(service_->fetches.size(), 1u);
  service_->answer(0, {5, 6});
  EXPECT_EQ(state().points.size(), 2u);

  indices();  // under 3 s after the last live fetch
  EXPECT_EQ(service_->fetches.size(), 1u);
  // Exactly 3 s is enough, so the bound is inclusive.
  now_ += 3s;
  indices();
  ASSERT_EQ(service_->fetches.size(), 2u);
  now_ += 5s;
  indices();  // the live fetch is still running
  EXPECT_EQ(service_->fetches.size(), 2u);
  service_->answer(1, {5, 6, 7});
  // The clock has not moved since the reply, yet this push fetches: the pace is counted from the
  // last request, 5 s ago, and not from its answer.
  indices();
  EXPECT_EQ(service_->fetches.size(), 3u);
  EXPECT_EQ(repo_->reconciles, 0);  // open figures under 120 s old
}

// With charts counted and none in sight (the home under another page), pushes ask for no points;
// the first chart back in sight fetches them at once, and a chart let go counts no more.
TEST_F(ChartDataNotifierTest, LiveRefreshWaitsWhileNoCountedChartIsInSight) {
  start();
  push(summary("open", now_));
  service_->answer(0, {5, 6});
  // A viewer is counted from here on but is not in sight until viewerSeen says so; the returned
  // number names it in later calls.
  const int phone = chart().addViewer();
  const int desktop = chart().addViewer();
  chart().viewerSeen(phone, true);
  now_ += 3s;
  indices();
  ASSERT_EQ(service_->fetches.size(), 2u);
  service_->answer(1, {5, 6, 7});

  chart().viewerSeen(phone, false);
  // Three pushes over 9 s are each far enough apart to fetch, so it is only the lack of a visible
  // chart that holds them back.
  for (int push = 0; push < 3; ++push) {
    now_ += 3s;
    indices();
  }
  EXPECT_EQ(service_->fetches.size(), 2u);
  chart().viewerSeen(desktop, true);
  // The three held pushes are made up for by a single fetch, not one each.
  ASSERT_EQ(service_->fetches.size(), 3u);
  service_->answer(2, {5, 6, 7, 8});
  EXPECT_EQ(state().points.size(), 4u);

  // The one in sight goes: the other, out of sight, holds the refresh until it is seen.
  chart().removeViewer(desktop);
  now_ += 3s;
  indices();
  EXPECT_EQ(service_->fetches.size(), 3u);
  // None counted: every push refreshes as before, and the one missed is fetched at once.
  chart().removeViewer(phone);
  // Letting the last viewer go releases the refresh that was held for it. With no viewers at all
  // the notifier cannot tell what is in sight, so it refreshes freely.
  ASSERT_EQ(service_->fetches.size(), 4u);
  service_->answer(3, {5});
  now_ += 3s;
  indices();
  EXPECT_EQ(service_->fetches.size(), 5u);
}

TEST_F(ChartDataNotifierTest, APushsIndexEventAsksForPointsThatLandInThePushsFrame) {
  auto frames = std::make_shared<test::FakeClock>();
  FrameBatch::app().setTimers(frames);
  // Only the address of source is used, as the key under which its updates are posted. Posting and
  // flushing once makes it a known source before the push begins.
  int source = 0;  // another record of the push, a source that has shown data before
  FrameBatch::app().post(&source, [] {});
  FrameBatch::app().flush();
  start();
  push(summary("open", now_));
  service_->answer(0, {5, 6});

  now_ += 3s;
  events_->send("live-indices");
  ASSERT_EQ(service_->fetches.size(), 2u);
  indices();  // the push's index list: the refresh is on its way already
  EXPECT_EQ(service_->fetches.size(), 2u);
  bool othersApplied = false;
  FrameBatch::app().post(&source, [&] { othersApplied = true; });
  // A whole frame passes, but the batch is still holding for the points asked for by the event, so
  // the other source's update waits too.
  frames->advance(FrameBatch::kFrame);
  EXPECT_TRUE(FrameBatch::app().holding());
  EXPECT_FALSE(othersApplied);
  // The reply alone does not change the state: it joins the held frame, and both updates are
  // applied together when the timers run.
  service_->answer(1, {5, 6, 7});
  EXPECT_EQ(state().points.size(), 2u);
  frames->runDue();
  EXPECT_TRUE(othersApplied);
  EXPECT_EQ(state().points.size(), 3u);

  // Paced like any live refresh; closed, none at all.
  now_ += 2s;
  events_->send("live-indices");
  EXPECT_EQ(service_->fetches.size(), 2u);
  push(summary("closed", now_));
  // The closed summary may itself cause a fetch, so the count is taken after it; only what the
  // event adds is tested.
  const std::size_t afterClose = service_->fetches.size();
  now_ += 10s;
  events_->send("live-indices");
  EXPECT_EQ(service_->fetches.size(), afterClose);
  // The batch is shared by the whole process. Its entry for source, a local variable, and the fake
  // timers must both be removed, or they would reach into later tests.
  FrameBatch::app().cancel(&source);
  FrameBatch::app().setTimers(nullptr);
}

TEST_F(ChartDataNotifierTest, StaleOrClosedSummaryAsksTheHubToReconcile) {
  start();
  indices();
  EXPECT_EQ(repo_->reconciles, 1);  // no summary yet
  push(summary("closed", now_));
  indices();
  EXPECT_EQ(repo_->reconciles, 2);
  // An open summary counts as stale at exactly 120 s. The summaries pushed here add nothing to the
  // count; each reconcile comes from an index push.
  push(summary("open", now_ - 120s));
  indices();
  EXPECT_EQ(repo_->reconciles, 3);
}

TEST_F(ChartDataNotifierTest, SameSelectionDoesNothing) {
  start();
  push(summary("open", now_));
  ASSERT_EQ(service_->fetches.size(), 1u);
  // One day and NEPSE are the starting selection. Index keys are compared without regard to case
  // or spaces, even inside the word, so none of these is a change.
  chart().selectTimeframe(ChartTimeframe::oneDay);
  chart().selectIndex("nepse");
  chart().selectIndex("NEPSE ");
  chart().selectIndex("NE PSE");
  EXPECT_EQ(service_->fetches.size(), 1u);
}

TEST_F(ChartDataNotifierTest, AReplyForAnEarlierSelectionIsDropped) {
  start();
  push(summary("open", now_));
  service_->answer(0, {1, 2});
  chart().selectIndex("BANKING");
  ASSERT_EQ(service_->fetches.size(), 2u);
  EXPECT_EQ(service_->fetches[1].indexKey, "BANKING");
  chart().selectTimeframe(ChartTimeframe::oneWeek);
  ASSERT_EQ(service_->fetches.size(), 3u);
  EXPECT_EQ(service_->fetches[2].code, "1W");

  // This reply has four points and the right index but the wrong timeframe, so it must neither be
  // shown nor end the loading of the 1W request.
  service_->answer(1, {9, 9, 9, 9});  // BANKING 1D arrives late
  EXPECT_TRUE(state().isLoading);
  EXPECT_EQ(state().selectedTimeframe, ChartTimeframe::oneWeek);
  service_->answer(2, {7, 8, 9});
  EXPECT_FALSE(state().isLoading);
  EXPECT_EQ(state().points.size(), 3u);
  EXPECT_EQ(state().selectedIndexKey, "BANKING");
}

TEST_F(ChartDataNotifierTest, EmptyOrFailedRepliesKeepShownPoints) {
  start();
  push(summary("open", now_));
  service_->answer(0, {1, 2, 3});
  bool refreshed = false;
  chart().refreshData(false, [&] { refreshed = true; });
  // An empty reply still completes the refresh and calls its callback, but does not replace the
  // points on show.
  service_->answer(1, {});  // the server said empty
  EXPECT_TRUE(refreshed);
  EXPECT_EQ(state().points.size(), 3u);
  chart().refreshData();
  EXPECT_TRUE(state().isLoading);
  service_->answer(2, {}, ChartDataSource::none);  // failed, no cache
  EXPECT_EQ(state().points.size(), 3u);
  EXPECT_FALSE(state().isLoading);
  // A failed refresh of the same selection stays silent as long as there are points to show.
  EXPECT_FALSE(state().error);

  // Another index that fails with nothing of its own shows the error, not the old points.
  chart().selectIndex("HYDRO");
  // The points still held belong to NEPSE, so showing them under HYDRO would be wrong; they are
  // cleared and the error takes their place.
  service_->answer(3, {}, ChartDataSource::none);
  EXPECT_TRUE(state().points.empty());
  EXPECT_EQ(state().error, "Failed to load chart data");
  EXPECT_EQ(state().selectedIndexKey, "HYDRO");
}

TEST_F(ChartDataNotifierTest, SelectedIndexResolvesByNormalisedKeyOrName) {
  start();
  MarketIndexModel nepse, sensitive, banking;
  nepse.index = "NEPSE Index";
  nepse.key = "NEPSE_INDEX";
  sensitive.index = "Sensitive Index";
  sensitive.key = "SENSITIVE_INDEX";
  banking.index = "Banking SubIndex";
  banking.type = "sector";
  const std::vector<MarketIndexModel> all = {sensitive, nepse, banking};
  // Case, spaces and underscores do not matter, and banking, which has no key, is found by its
  // name. With no match NEPSE is chosen even when it is not first, then the first in the list, and
  // an empty list gives no value.
  EXPECT_EQ(resolveSelectedIndex(all, "nepse index")->index, "NEPSE Index");
  EXPECT_EQ(resolveSelectedIndex(all, "BANKINGSUBINDEX")->index, "Banking SubIndex");
  EXPECT_EQ(resolveSelectedIndex(all, "nothing")->index, "NEPSE Index");
  EXPECT_EQ(resolveSelectedIndex({sensitive, banking}, "nothing")->index, "Sensitive Index");
  EXPECT_EQ(resolveSelectedIndex({}, "NEPSE"), std::nullopt);
  EXPECT_EQ(sortedIndices({banking, sensitive, nepse})[0].index, "NEPSE Index");
  EXPECT_EQ(sortedIndices({banking, sensitive, nepse})[2].index, "Banking SubIndex");
  EXPECT_EQ(indexKeyForMenuChoice(all, "Banking SubIndex"), "BANKINGSUBINDEX");
  // A change that is given decides the trend, so 0.0 is flat although the points rise. Without one
  // the points decide, and a single point has no direction.
  EXPECT_EQ(chartTrend({1, 2}, std::nullopt), ChangeDirection::up);
  EXPECT_EQ(chartTrend({1, 2}, 0.0), ChangeDirection::flat);
  EXPECT_EQ(chartTrend({3}, std::nullopt), ChangeDirection::flat);

  // The provider follows the chart's selection.
  fakeIndices().push({sensitive, nepse});
  auto sub = container_->listen(selectedMarketIndexProvider, [](const auto&) {});
  EXPECT_EQ(container_->read(selectedMarketIndexProvider)->index, "NEPSE Index");
}

}  // namespace
}  // namespace veltaro
