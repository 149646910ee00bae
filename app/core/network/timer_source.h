#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace veltaro {

// One-shot timers on the main loop, behind an interface so that schedules can be tested on a
// fake clock.
class TimerSource {
 public:
  using TimerId = std::uint64_t;
  virtual ~TimerSource() = default;
  // Runs `fn` once after `delay`; never inside this call. Returns a non-zero id.
  virtual TimerId startTimer(std::chrono::milliseconds delay, std::function<void()> fn) = 0;
  // Cancels a timer that has not run yet; unknown or spent ids are ignored.
  virtual void cancelTimer(TimerId id) = 0;

  // Timers of the GLib main loop.
  static std::shared_ptr<TimerSource> mainLoop();
};

}  // namespace veltaro
