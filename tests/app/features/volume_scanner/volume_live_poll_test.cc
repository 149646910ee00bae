// The volume scanner page's live poll on a clock the test moves: when it runs, that repeated
// syncs never shift its period, and what a tick loads.
#include "app/features/volume_scanner/notifiers/volume_live_poll.h"

#include <gtest/gtest.h>

#include "app/features/volume_scanner/notifiers/volume_scanner_notifier.h"
#include "tests/support/fake_clock.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

TEST(VolumeLivePollTest, WantedOnlyWhenExactlyOpenOnTheSpikeTabInLiveMode) {
  using M = VolumeViewMode;
  EXPECT_TRUE(VolumeLivePoll::wanted("open", 0, M::live));
  EXPECT_FALSE(VolumeLivePoll::wanted("OPEN", 0, M::live));
  EXPECT_FALSE(VolumeLivePoll::wanted(" open ", 0, M::live));
  EXPECT_FALSE(VolumeLivePoll::wanted(std::nullopt, 0, M::live));
  EXPECT_FALSE(VolumeLivePoll::wanted("closed", 0, M::live));
  EXPECT_FALSE(VolumeLivePoll::wanted("open", 1, M::live));
  EXPECT_FALSE(VolumeLivePoll::wanted("open", 0, M::timeframe1W));
}

TEST(VolumeLivePollTest, RepeatedSyncsKeepOnePeriodAndAStopStartsAFreshOne) {
  auto clock = std::make_shared<test::FakeClock>();
  int ticks = 0;
  VolumeLivePoll poll([&] { ++ticks; }, clock);
  poll.sync(true);
  clock->advance(30s);
  // Rebuilds while polling (every market push) keep the running timer.
  for (int i = 0; i < 5; ++i) poll.sync(true);
  EXPECT_EQ(clock->pending(), 1u);
  clock->advance(30s);
  EXPECT_EQ(ticks, 1);  // 60 s after the first sync, not after the last
  clock->advance(60s);
  EXPECT_EQ(ticks, 2);
  // The trend tab stops it; back on the spike tab the first tick comes a full period later.
  poll.sync(false);
  EXPECT_FALSE(poll.running());
  clock->advance(120s);
  EXPECT_EQ(ticks, 2);
  poll.sync(true);
  clock->advance(59s);
  EXPECT_EQ(ticks, 2);
  clock->advance(1s);
  EXPECT_EQ(ticks, 3);
}

TEST(VolumeLivePollTest, DroppingThePollStopsItsTimer) {
  auto clock = std::make_shared<test::FakeClock>();
  int ticks = 0;
  {
    VolumeLivePoll poll([&] { ++ticks; }, clock);
    poll.sync(true);
  }
  clock->advance(120s);
  EXPECT_EQ(ticks, 0);
}

TEST(VolumeLivePollTest, ATickSkipsWhileALiveLoadRunsOrOffTheLiveSpikeView) {
  VolumeScannerState s;
  EXPECT_TRUE(VolumeLivePoll::tickLoads(0, s));
  s.isLoadingToday = true;
  EXPECT_FALSE(VolumeLivePoll::tickLoads(0, s));
  s.isLoadingToday = false;
  EXPECT_FALSE(VolumeLivePoll::tickLoads(1, s));
  s.mode = VolumeViewMode::timeframe1M;
  EXPECT_FALSE(VolumeLivePoll::tickLoads(0, s));
}

}  // namespace
}  // namespace veltaro
