// A clock the test moves by hand.
#pragma once

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "app/core/state/timer_source.h"

namespace veltaro::test {

// Timers that run when the test advances the time: advance(ms) runs every timer that falls due
// by then, in order of when it falls due (ties in the order they were started), including
// those started by a timer that ran. A timer due at once (a zero delay) runs on the next
// main-loop turn, as the main loop's would.
class FakeClock : public TimerSource {
 public:
  FakeClock() = default;
  ~FakeClock() override {
    if (idle_ != 0) g_source_remove(idle_);
  }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  TimerId startTimer(std::chrono::milliseconds delay, std::function<void()> fn) override {
    const TimerId id = next_++;
    delay = std::max(delay, std::chrono::milliseconds(0));
    timers_[id] = {now_ + delay, std::move(fn)};
    if (delay.count() == 0) scheduleDueRun();
    return id;
  }
  void cancelTimer(TimerId id) override { timers_.erase(id); }
  TimePoint now() const override { return now_; }

  void advance(std::chrono::milliseconds by) {
    const TimePoint target = now_ + by;
    for (;;) {
      auto due = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.due <= target && (due == timers_.end() || it->second.due < due->second.due))
          due = it;
      }
      if (due == timers_.end()) break;
      now_ = std::max(now_, due->second.due);
      auto fn = std::move(due->second.fn);
      timers_.erase(due);
      fn();
    }
    now_ = target;
  }
  // Runs the timers due now (what the next main-loop turn would run).
  void runDue() { advance(std::chrono::milliseconds(0)); }
  // How many timers wait.
  std::size_t pending() const { return timers_.size(); }

 private:
  struct Pending {
    TimePoint due;
    std::function<void()> fn;
  };

  void scheduleDueRun() {
    if (idle_ != 0) return;
    // The destructor removes an idle still pending.
    idle_ = g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* self = static_cast<FakeClock*>(data);
          self->idle_ = 0;
          self->runDue();
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
  }

  TimePoint now_{std::chrono::hours(1)};
  TimerId next_ = 1;
  std::map<TimerId, Pending> timers_;
  guint idle_ = 0;
};

// Puts a fake clock in place of the app's timers (TimerSource::app()) while alive.
class AppFakeClock {
 public:
  AppFakeClock() : previous_(TimerSource::app()) { TimerSource::setAppForTesting(clock_); }
  ~AppFakeClock() {
    TimerSource::setAppForTesting(previous_ == TimerSource::mainLoop() ? nullptr : previous_);
  }
  AppFakeClock(const AppFakeClock&) = delete;
  AppFakeClock& operator=(const AppFakeClock&) = delete;

  FakeClock& operator*() const { return *clock_; }
  FakeClock* operator->() const { return clock_.get(); }
  const std::shared_ptr<FakeClock>& shared() const { return clock_; }

 private:
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  std::shared_ptr<TimerSource> previous_;
};

}  // namespace veltaro::test
