#include "app/core/state/timer_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/state/frame_batch.h"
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

// A batch on a test clock, three sources that have each shown data once, and the applies' log.
struct HeldFrames {
  HeldFrames() {
    for (const char* key : {stocks, indices, chart}) batch.post(key, [] {});
    batch.flush();
  }
  void post(const char* key) {
    batch.post(key, [this, key] { applied.push_back(key); });
  }
  // Runs what the main loop would run now (a frame resumed "at the next turn").
  void turn() { clock->runDue(); }

  static constexpr const char* stocks = "stocks";
  static constexpr const char* indices = "indices";
  static constexpr const char* chart = "chart";
  std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
  FrameBatch batch{clock};
  std::vector<std::string> applied;
};

TEST(FrameBatchTest, AFrameWaitsForExpectedDataThenAppliesThePushOnce) {
  HeldFrames h;
  const auto framesBefore = h.batch.framesRun();
  h.batch.expect(h.stocks);
  h.batch.expect(h.chart);
  h.post(h.indices);
  h.clock->advance(FrameBatch::kFrame);
  EXPECT_TRUE(h.batch.holding());
  EXPECT_TRUE(h.applied.empty());

  h.post(h.stocks);
  h.batch.settle(h.stocks);
  h.clock->advance(5ms);
  EXPECT_TRUE(h.applied.empty());  // the chart is still on its way
  h.post(h.chart);
  h.post(h.indices);  // a newer index list replaces the waiting one
  h.batch.settle(h.chart);
  EXPECT_TRUE(h.applied.empty());  // never from inside the source's own call
  h.turn();
  EXPECT_EQ(h.applied, (std::vector<std::string>{"indices", "stocks", "chart"}));
  EXPECT_EQ(h.batch.framesRun(), framesBefore + 1);
  EXPECT_FALSE(h.batch.holding());
}

// However the wait ends, the frame runs once and nothing it waited for is lost.
TEST(FrameBatchTest, AHoldIsBoundedAndNeverDelaysFirstDataOrOutlivesItsSource) {
  struct Case {
    const char* name;
    // What happens once the frame fell due with `indices` waiting and `stocks` expected.
    std::function<void(HeldFrames&)> then;
    std::chrono::milliseconds ranAfter;  // past the frame's time
  };
  const std::vector<Case> cases = {
      {"held to the limit", [](HeldFrames&) {}, FrameBatch::kHoldLimit},
      {"the source went away", [](HeldFrames& h) { h.batch.cancel(h.stocks); }, 0ms},
      {"the decode found nothing", [](HeldFrames& h) { h.batch.settle(h.stocks); }, 0ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeldFrames h;
    h.batch.expect(h.stocks);
    h.post(h.indices);
    h.clock->advance(FrameBatch::kFrame);
    c.then(h);
    h.turn();
    if (c.ranAfter > 0ms) {
      EXPECT_TRUE(h.applied.empty());
      h.clock->advance(c.ranAfter - 1ms);
      EXPECT_TRUE(h.applied.empty());
      h.clock->advance(1ms);
    }
    EXPECT_EQ(h.applied, (std::vector<std::string>{"indices"}));
    // The late data, when it comes, is a frame of its own, and the next frame holds no more.
    h.post(h.stocks);
    h.clock->advance(FrameBatch::kFrame);
    EXPECT_EQ(h.applied, (std::vector<std::string>{"indices", "stocks"}));
  }

  // A key's first data (a cold start) runs at its frame, whatever is expected.
  HeldFrames h;
  h.batch.expect(h.stocks);
  h.batch.post("summary", [&] { h.applied.push_back("summary"); });
  h.post(h.indices);
  h.clock->advance(FrameBatch::kFrame);
  EXPECT_EQ(h.applied, (std::vector<std::string>{"summary", "indices"}));
}

// Work that follows a frame's applies runs once at its end, the newest given under a key; outside
// the applies it is refused, and a cancelled key's is dropped.
TEST(FrameBatchTest, WorkAfterTheAppliesRunsOnceAtTheFramesEnd) {
  HeldFrames h;
  const int tray = 0, gone = 0;
  EXPECT_FALSE(h.batch.afterApplies(&tray, [&] { h.applied.push_back("outside"); }));
  h.batch.post(h.stocks, [&] {
    h.applied.push_back("stocks");
    h.batch.afterApplies(&tray, [&] { h.applied.push_back("tray (older)"); });
    h.batch.afterApplies(&gone, [&] { h.applied.push_back("gone"); });
  });
  h.batch.post(h.indices, [&] {
    h.applied.push_back("indices");
    h.batch.afterApplies(&tray, [&] { h.applied.push_back("tray"); });
    h.batch.cancel(&gone);
  });
  h.clock->advance(FrameBatch::kFrame);
  EXPECT_EQ(h.applied, (std::vector<std::string>{"stocks", "indices", "tray"}));
}

}  // namespace
}  // namespace veltaro
