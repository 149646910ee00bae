#include "app/core/state/timer_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_clock.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

TEST(FakeClockTest, AdvanceRunsWhatFallsDueInOrderOfTime) {
  test::FakeClock clock;
  std::vector<std::string> ran;
  const auto start = clock.now();
  clock.startTimer(300ms, [&] { ran.push_back("c"); });
  clock.startTimer(100ms, [&] {
    ran.push_back("a");
    EXPECT_EQ(clock.now() - start, 100ms);
    // Started by a timer that ran: due at 150 ms, inside the same advance.
    clock.startTimer(50ms, [&] { ran.push_back("b"); });
  });
  const auto dropped = clock.startTimer(200ms, [&] { ran.push_back("cancelled"); });
  clock.startTimer(300ms, [&] { ran.push_back("d"); });  // same time as "c": started later
  clock.cancelTimer(dropped);
  clock.advance(299ms);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  clock.advance(1ms);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(clock.now() - start, 300ms);
  EXPECT_EQ(clock.pending(), 0u);
}

TEST(TimerTest, OneRunAtATimeAndNoneAfterItsOwnerIsGone) {
  auto clock = std::make_shared<test::FakeClock>();
  int runs = 0;
  {
    Timer timer(clock);
    timer.start(100ms, [&] { runs += 1; });
    timer.start(100ms, [&] { runs += 10; });  // replaces the first
    EXPECT_TRUE(timer.pending());
    clock->advance(100ms);
    EXPECT_EQ(runs, 10);
    EXPECT_FALSE(timer.pending());

    // A run may start its timer again.
    timer.start(50ms, [&] {
      ++runs;
      timer.start(50ms, [&] { ++runs; });
    });
    clock->advance(100ms);
    EXPECT_EQ(runs, 12);

    timer.start(100ms, [&] { runs = -1; });
    timer.cancel();
    clock->advance(100ms);
    EXPECT_EQ(runs, 12);
    timer.start(100ms, [&] { runs = -1; });
  }
  EXPECT_EQ(clock->pending(), 0u);  // destroyed while waiting: cancelled
  clock->advance(1s);
  EXPECT_EQ(runs, 12);
}

TEST(TimerTest, TakesTheAppsTimersWhenStarted) {
  test::AppFakeClock clock;
  Timer timer;
  bool ran = false;
  timer.start(5s, [&] { ran = true; });
  clock->advance(5s);
  EXPECT_TRUE(ran);
  EXPECT_EQ(TimerSource::app(), clock.shared());
}

}  // namespace
}  // namespace veltaro
