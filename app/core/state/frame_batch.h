#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/core/state/timer_source.h"

namespace veltaro {

// Live data is applied at most once a frame. A source that has new data posts what applies it
// under its own key; everything posted during one frame runs together at the next frame, each
// key once with the newest data (an older apply still waiting is dropped), in the order the keys
// were first posted. So pushes that land within one frame change the app's state once, and the
// stock, index and summary pushes of one moment rebuild the screens together.
//
// The frame is a timer of one frame's length on the batch's clock (the main loop's unless a test
// sets its own), so a test moves frames on by advancing its clock. The screens rebuild in the
// toolkit frame after the applies ran. Main loop only.
class FrameBatch {
 public:
  static constexpr std::chrono::milliseconds kFrame{16};

  // The app's batch (lives for the whole process).
  static FrameBatch& app();

  explicit FrameBatch(std::shared_ptr<TimerSource> timers = nullptr);
  ~FrameBatch();
  FrameBatch(const FrameBatch&) = delete;
  FrameBatch& operator=(const FrameBatch&) = delete;

  // Runs `apply` at the next frame, in place of an apply under `key` that has not run yet.
  void post(const void* key, std::function<void()> apply);
  // Drops the apply waiting under `key` (its owner is going away).
  void cancel(const void* key);
  // Runs every waiting apply now.
  void flush();
  // Tests: the clock frames are counted on (null: the main loop's). Runs what waits first.
  void setTimers(std::shared_ptr<TimerSource> timers);

  bool pending() const { return !waiting_.empty(); }
  // How many frames have run applies (diagnostics and tests).
  std::int64_t framesRun() const { return framesRun_; }

 private:
  struct Waiting {
    const void* key;
    std::function<void()> apply;
  };
  void arm();
  void disarm();

  std::vector<Waiting> waiting_;
  std::shared_ptr<TimerSource> timers_;
  TimerSource::TimerId timer_ = 0;
  std::int64_t framesRun_ = 0;
};

inline FrameBatch& FrameBatch::app() {
  // Never destroyed: hubs may post until the very end of the process.
  static FrameBatch* const batch = new FrameBatch();
  return *batch;
}

inline FrameBatch::FrameBatch(std::shared_ptr<TimerSource> timers)
    : timers_(timers ? std::move(timers) : TimerSource::mainLoop()) {}

inline FrameBatch::~FrameBatch() {
  disarm();
}

inline void FrameBatch::setTimers(std::shared_ptr<TimerSource> timers) {
  flush();
  timers_ = timers ? std::move(timers) : TimerSource::mainLoop();
}

inline void FrameBatch::arm() {
  if (timer_ != 0) return;
  timer_ = timers_->startTimer(kFrame, [this] {
    timer_ = 0;
    flush();
  });
}

inline void FrameBatch::disarm() {
  if (timer_ == 0) return;
  timers_->cancelTimer(timer_);
  timer_ = 0;
}

inline void FrameBatch::post(const void* key, std::function<void()> apply) {
  auto it = std::find_if(waiting_.begin(), waiting_.end(),
                         [key](const Waiting& w) { return w.key == key; });
  if (it != waiting_.end()) {
    it->apply = std::move(apply);
    return;
  }
  waiting_.push_back({key, std::move(apply)});
  arm();
}

inline void FrameBatch::cancel(const void* key) {
  std::erase_if(waiting_, [key](const Waiting& w) { return w.key == key; });
  if (waiting_.empty()) disarm();
}

inline void FrameBatch::flush() {
  disarm();
  if (waiting_.empty()) return;
  ++framesRun_;
  // An apply may post again (that waits for the following frame) or cancel another key.
  std::vector<Waiting> due = std::exchange(waiting_, {});
  std::exception_ptr failure;
  for (auto& w : due) {
    try {
      w.apply();
    } catch (...) {
      // One source's failure does not hold back the others' data.
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace veltaro
