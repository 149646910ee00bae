#pragma once

// A short animation on the app's clock (TimerSource::app()), so tests move it by hand: it calls
// its step with the share of the run gone by, about 60 times a second, ending with 1.

#include <functional>

#include "app/core/state/timer_source.h"

namespace veltaro {

class ClockRun {
 public:
  // Starts again from 0 (a run under way is dropped); the first step comes one frame later.
  // Destroying the run, or cancel(), stops the steps.
  void start(int durationMs, std::function<void(double t)> step);
  void cancel() { timer_.cancel(); }
  bool running() const { return timer_.pending(); }

 private:
  void tick();
  Timer timer_;
  TimerSource::TimePoint start_;
  int durationMs_ = 0;
  std::function<void(double)> step_;
};

}  // namespace veltaro
