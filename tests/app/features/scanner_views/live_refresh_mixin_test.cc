#include "app/features/scanner_views/utils/live_refresh_mixin.h"

#include <gtest/gtest.h>

#include <glib.h>

#include "app/core/root/app_lifecycle_hooks.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "tests/support/manual_timers.h"

namespace veltaro {
namespace {

class FakeSummary : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override { return std::nullopt; }
  void push(const std::string& status) {
    MarketSummary s;
    s.marketStatus = status;
    setState(s);
  }
};

struct LiveRefreshTest : ::testing::Test {
  ProviderContainer container{
      {marketSummaryStreamProvider.overrideWith([] { return std::make_unique<FakeSummary>(); })}};
  std::shared_ptr<test::ManualTimers> timers = std::make_shared<test::ManualTimers>();
  bool enabled = true;
  int refreshes = 0;
  bool holdRefresh = false;
  std::function<void()> pendingDone;

  std::unique_ptr<LiveRefreshMixin> make() {
    return std::make_unique<LiveRefreshMixin>(
        container,
        LiveRefreshMixin::Host{.enabled = [this] { return enabled; },
                               .refresh =
                                   [this](std::function<void()> done) {
                                     ++refreshes;
                                     if (holdRefresh) {
                                       pendingDone = std::move(done);
                                     } else {
                                       done();
                                     }
                                   }},
        timers);
  }
  void status(const std::string& s) {
    static_cast<FakeSummary&>(container.notifier(marketSummaryStreamProvider)).push(s);
  }
  // The delays of the timers started since `from`.
  std::vector<long long> delaysFrom(std::size_t from) const {
    return {timers->delays.begin() + static_cast<std::ptrdiff_t>(from), timers->delays.end()};
  }
};

// The page's first frame re-evaluates: a live mode its build turned on after the start is seen
// without the host asking, and a mixin gone by then does nothing.
TEST_F(LiveRefreshTest, TheFirstFrameReevaluates) {
  status("open");
  enabled = false;
  auto live = make();
  auto gone = make();
  gone.reset();
  EXPECT_EQ(refreshes, 0);
  enabled = true;
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(live->liveTimerRunning());
}

TEST_F(LiveRefreshTest, RetriesEveryTwoSecondsFifteenTimesThenRefreshesAsSoonAsTheMarketOpens) {
  auto live = make();
  EXPECT_EQ(refreshes, 0);
  for (int i = 0; i < 20; ++i) timers->fireAll();
  EXPECT_EQ(live->retryCount(), LiveRefreshMixin::kMaxRetries);
  EXPECT_FALSE(live->retryPending());
  EXPECT_EQ(timers->delays, std::vector<long long>(15, 2000));

  // A status ends the retries; "open" written loosely counts and refreshes at once.
  status("  OPEN ");
  EXPECT_EQ(live->retryCount(), 0);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(live->liveTimerRunning());
  EXPECT_EQ(timers->delays.back(), 60000);
  timers->fireAll();
  EXPECT_EQ(refreshes, 2);
  timers->fireAll();
  EXPECT_EQ(refreshes, 3);

  // The market closes: the timer stops and nothing more runs.
  status("closed");
  EXPECT_FALSE(live->liveTimerRunning());
  timers->fireAll();
  EXPECT_EQ(refreshes, 3);
}

TEST_F(LiveRefreshTest, LiveModeAndTheAppsLifecycleStartAndStopTheTimer) {
  status("open");
  enabled = false;
  auto live = make();
  EXPECT_EQ(refreshes, 0);
  EXPECT_FALSE(live->liveTimerRunning());
  enabled = true;
  live->syncLiveRefresh();
  EXPECT_EQ(refreshes, 1);
  enabled = false;
  live->syncLiveRefresh();
  EXPECT_FALSE(live->liveTimerRunning());

  enabled = true;
  live->syncLiveRefresh();
  EXPECT_EQ(refreshes, 2);
  ProviderContainer other;
  const auto ignore = [](const std::string&, std::exception_ptr) {};
  AppLifecycleHooks::instance().notify(AppLifecyclePhase::paused, other, ignore);
  EXPECT_FALSE(live->liveTimerRunning());
  timers->fireAll();
  EXPECT_EQ(refreshes, 2);
  AppLifecycleHooks::instance().notify(AppLifecyclePhase::resumed, other, ignore);
  EXPECT_EQ(refreshes, 3);
  EXPECT_TRUE(live->liveTimerRunning());

  // Disposal cancels the timer and leaves the lifecycle hooks.
  live.reset();
  EXPECT_TRUE(timers->timers.empty());
  AppLifecycleHooks::instance().notify(AppLifecyclePhase::resumed, other, ignore);
  EXPECT_EQ(refreshes, 3);
}

TEST_F(LiveRefreshTest, TicksDuringARefreshAreDropped) {
  status("open");
  holdRefresh = true;
  auto live = make();
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(live->refreshing());
  timers->fireAll();  // a tick falls on the running refresh
  timers->fireAll();
  EXPECT_EQ(refreshes, 1);
  pendingDone();
  EXPECT_FALSE(live->refreshing());
  timers->fireAll();
  EXPECT_EQ(refreshes, 2);
}

TEST_F(LiveRefreshTest, CoveringPausesAndUncoveringRefreshesOnceEvenWithTheMarketClosed) {
  LiveRefreshRouteObserver observer;
  RouteMatch page;
  RouteMatch above;
  status("open");
  auto live = make();
  live->attachRoute(observer, &page);
  EXPECT_EQ(refreshes, 1);

  observer.didPush(above, &page);
  EXPECT_FALSE(live->liveTimerRunning());
  timers->fireAll();
  EXPECT_EQ(refreshes, 1);
  // Uncovered with the market open: the timer restarts with one refresh, not two.
  observer.didPop(above, &page);
  EXPECT_EQ(refreshes, 2);
  EXPECT_TRUE(live->liveTimerRunning());

  // With the market closed, uncovering still refreshes once.
  status("closed");
  observer.didPush(above, &page);
  observer.didPop(above, &page);
  EXPECT_EQ(refreshes, 3);
  EXPECT_FALSE(live->liveTimerRunning());

  // Gone: the observer no longer reaches it.
  live.reset();
  observer.didPop(above, &page);
  EXPECT_EQ(refreshes, 3);
}

}  // namespace
}  // namespace veltaro
