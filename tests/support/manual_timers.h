// Timers the test fires by hand.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "app/core/state/timer_source.h"

namespace veltaro::test {

class ManualTimers : public TimerSource {
 public:
  TimerId startTimer(std::chrono::milliseconds delay, std::function<void()> fn) override {
    timers[++next] = std::move(fn);
    delays.push_back(delay.count());
    return next;
  }
  void cancelTimer(TimerId id) override { timers.erase(id); }
  // Runs every timer started so far (not those they start).
  void fireAll() {
    auto all = std::move(timers);
    timers.clear();
    for (auto& [id, fn] : all) fn();
  }
  std::map<TimerId, std::function<void()>> timers;
  std::vector<long long> delays;  // of every timer started, in order
  TimerId next = 0;
};

}  // namespace veltaro::test
