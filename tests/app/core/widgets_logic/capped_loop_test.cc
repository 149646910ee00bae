#include "app/core/widgets_logic/capped_loop.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace veltaro {
namespace {

using us = std::chrono::microseconds;

// A display that draws a frame every `vsync` microseconds to whichever tickers are active, and
// fires one-shot timers on time.
class FakeFrameSource : public FrameSource {
 public:
  explicit FakeFrameSource(long long vsync) : vsync_(vsync) {}

  struct FakeTicker : Ticker {
    FakeFrameSource* src;
    std::function<void(FrameTime)> fn;
    bool active = false;
    int starts = 0;
    void start() override {
      active = true;
      ++starts;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
  };
  struct FakeTimer : OneShotTimer {
    FakeFrameSource* src;
    int id;
    ~FakeTimer() override { src->timers_.erase(id); }
  };

  std::unique_ptr<Ticker> createTicker(std::function<void(FrameTime)> fn) override {
    auto t = std::make_unique<FakeTicker>();
    t->src = this;
    t->fn = std::move(fn);
    ticker = t.get();
    return t;
  }
  std::unique_ptr<OneShotTimer> startTimer(FrameTime delay, std::function<void()> fire) override {
    auto t = std::make_unique<FakeTimer>();
    t->src = this;
    t->id = nextTimer_++;
    timers_[t->id] = {now_ + delay.count(), std::move(fire)};
    return t;
  }

  // Runs the clock to `until`, firing timers and drawing frames in time order.
  void runUntil(long long until) {
    while (true) {
      long long nextFrame = (now_ / vsync_ + 1) * vsync_;
      long long nextTimer = -1;
      int timerId = 0;
      for (auto& [id, t] : timers_) {
        if (nextTimer < 0 || t.due < nextTimer) {
          nextTimer = t.due;
          timerId = id;
        }
      }
      long long next = nextTimer >= 0 && nextTimer <= nextFrame ? nextTimer : nextFrame;
      if (next > until) break;
      now_ = next;
      if (next == nextTimer) {
        auto fire = std::move(timers_[timerId].fire);
        fire();
      } else if (ticker && ticker->active) {
        ++framesDrawn;
        ticker->fn(us(now_));
      }
    }
    now_ = until;
  }

  FakeTicker* ticker = nullptr;
  int framesDrawn = 0;
  long long now() const { return now_; }

 private:
  struct Pending {
    long long due;
    std::function<void()> fire;
  };
  long long vsync_;
  long long now_ = 0;
  int nextTimer_ = 1;
  std::map<int, Pending> timers_;
  friend struct FakeTimer;
};

struct Recorder {
  std::vector<double> seconds;
  std::vector<double> values;
};

void record(CappedLoop& loop, Recorder& r) {
  loop.addListener([&] {
    r.seconds.push_back(loop.seconds());
    r.values.push_back(loop.value());
  });
}

TEST(CappedLoop, CappedFromTheFirstFrameOnSixtyHertz) {
  FakeFrameSource src(16'667);
  CappedLoop loop(src, us(0), us(1'400'000));
  Recorder r;
  record(loop, r);
  loop.start();
  src.runUntil(1'000'000);
  ASSERT_GE(r.seconds.size(), 2u);
  EXPECT_EQ(r.seconds[0], 0.0);  // the first frame is emitted and the ticker parks
  for (std::size_t i = 1; i < r.seconds.size(); ++i) {
    EXPECT_GE(r.seconds[i] - r.seconds[i - 1], 0.029333 - 1e-9);
    EXPECT_NEAR(r.seconds[i] - r.seconds[i - 1], 2 * 0.016667, 1e-6);  // every second frame
  }
  // The frame source is idle between emitted frames: far fewer than 60 frames drawn.
  EXPECT_LE(src.framesDrawn, 32);
}

TEST(CappedLoop, FullRateWindowThenCapped) {
  FakeFrameSource src(8'333);  // 120 Hz
  CappedLoop loop(src, us(200'000), us(1'000'000));
  Recorder r;
  record(loop, r);
  loop.start();
  src.runUntil(1'200'000);
  int fullRate = 0;
  for (std::size_t i = 1; i < r.seconds.size(); ++i) {
    double gap = r.seconds[i] - r.seconds[i - 1];
    if (r.seconds[i] < 0.2) {
      EXPECT_NEAR(gap, 0.008333, 1e-6);
      ++fullRate;
    } else {
      EXPECT_GE(gap, 0.029333 - 1e-9);
    }
  }
  EXPECT_GE(fullRate, 20);
  // Values wrap at the period and stay in [0, 1); seconds keep growing.
  for (double v : r.values) {
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0);
  }
  EXPECT_GT(r.seconds.back(), 1.0);
  EXPECT_NEAR(r.values.back(), r.seconds.back() - 1.0, 1e-9);
}

TEST(CappedLoop, HoldStopsAndStartResumesFromTheFirstFrame) {
  FakeFrameSource src(16'667);
  CappedLoop loop(src, us(0), us(1'000'000));
  Recorder r;
  record(loop, r);
  loop.start();
  src.runUntil(300'000);
  double before = loop.seconds();
  loop.holdAt(0);
  EXPECT_EQ(loop.value(), 0.0);
  EXPECT_EQ(loop.seconds(), before);  // seconds unchanged by holding
  EXPECT_FALSE(loop.isRunning());
  EXPECT_FALSE(loop.tickerActive());
  std::size_t emitted = r.seconds.size();
  src.runUntil(800'000);
  EXPECT_EQ(r.seconds.size(), emitted);  // no frames, and the parked timer did not restart it

  loop.start();
  loop.start();  // a second start changes nothing
  EXPECT_TRUE(loop.tickerActive());
  src.runUntil(900'000);
  ASSERT_GT(r.seconds.size(), emitted + 1);
  EXPECT_GE(r.seconds[emitted + 1], 0.8);  // the paused time counts
}

TEST(CappedLoop, StopWhileParkedKeepsItStopped) {
  FakeFrameSource src(16'667);
  CappedLoop loop(src);
  loop.start();
  src.runUntil(17'000);  // one frame: parked, restart timer armed
  EXPECT_FALSE(loop.tickerActive());
  loop.stop();
  loop.stop();
  src.runUntil(100'000);
  EXPECT_FALSE(loop.tickerActive());
  EXPECT_EQ(src.framesDrawn, 1);
}

}  // namespace
}  // namespace veltaro
