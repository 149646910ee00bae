#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace veltaro {

// The app's clock: one-shot timers on the main loop and the monotonic time they count in,
// behind an interface so that tests run them on a clock they advance by hand.
//
// Code that needs a timer takes a TimerSource from its caller where one is passed in (a
// client's settings, a provider), and otherwise uses TimerSource::app().
class TimerSource {
 public:
  using TimerId = std::uint64_t;
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~TimerSource() = default;
  // Runs `fn` once after `delay`; never inside this call. Returns a non-zero id.
  virtual TimerId startTimer(std::chrono::milliseconds delay, std::function<void()> fn) = 0;
  // Cancels a timer that has not run yet; unknown or spent ids are ignored.
  virtual void cancelTimer(TimerId id) = 0;
  // The time the timers count in (the machine's monotonic clock unless a test's).
  virtual TimePoint now() const { return std::chrono::steady_clock::now(); }

  // Timers of the GLib main loop.
  static std::shared_ptr<TimerSource> mainLoop();
  // The timers the app runs on: the main loop's, unless a test has put its own in place.
  static std::shared_ptr<TimerSource> app();
  // Tests: makes `timers` what app() returns (null puts the main loop's back).
  static void setAppForTesting(std::shared_ptr<TimerSource> timers);
};

// One pending run at a time on a TimerSource (by default the app's, taken when started):
// starting again replaces the pending run, and destroying the timer cancels it, so a member
// Timer never calls into an owner that is gone.
class Timer {
 public:
  Timer() = default;
  explicit Timer(std::shared_ptr<TimerSource> source) : source_(std::move(source)) {}
  ~Timer() { cancel(); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void start(std::chrono::milliseconds delay, std::function<void()> fn);
  void cancel();
  // Whether a run is waiting.
  bool pending() const { return id_ != 0; }

 private:
  std::shared_ptr<TimerSource> source_;
  std::shared_ptr<TimerSource> running_;  // the source of the pending run
  TimerSource::TimerId id_ = 0;
};

}  // namespace veltaro
