/*
 * Runs an animation as a chain of one-shot timers: each tick works out the elapsed share from the
 * start time, so late frames shorten the count of steps and not the duration.
 */
#include "app/core/utils/clock_run.h"

#include <algorithm>
#include <chrono>

namespace veltaro {

namespace {
constexpr std::chrono::milliseconds kFrame{16};
}

void ClockRun::start(int durationMs, std::function<void(double t)> step) {
  start_ = TimerSource::app()->now();
  durationMs_ = durationMs;
  step_ = std::move(step);
  timer_.start(kFrame, [this] { tick(); });
}

void ClockRun::tick() {
  const double elapsed =
      std::chrono::duration<double, std::milli>(TimerSource::app()->now() - start_).count();
  // A duration of 0 or less ends at the first tick.
  const double t = durationMs_ <= 0 ? 1.0 : std::clamp(elapsed / durationMs_, 0.0, 1.0);
  // Armed before the step runs, so that a cancel() made inside the step holds.
  if (t < 1) timer_.start(kFrame, [this] { tick(); });
  step_(t);
}

}  // namespace veltaro
