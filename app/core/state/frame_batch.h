#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/core/state/timer_source.h"
#include "app/core/utils/probe_counters.h"

namespace veltaro {

// Live data is applied at most once a frame. A source that has new data posts what applies it
// under its own key; everything posted during one frame runs together at the next frame, each
// key once with the newest data (an older apply still waiting is dropped), in the order the keys
// were first posted. So pushes that land within one frame change the app's state once, and the
// stock, index and summary pushes of one moment rebuild the screens together.
//
// The records of one push are decoded on workers that finish at different moments. A source
// whose data is on its way says so (`expect`) and, once it has posted what came of it (or found
// nothing to post), `settle`s; a frame that falls due while data is expected waits for it, but
// never longer than `kHoldLimit` past its time, and a frame carrying a key's first data (a cold
// start) never waits.
//
// The frame is a timer of one frame's length on the batch's clock (the main loop's unless a test
// sets its own), so a test moves frames on by advancing its clock. The screens rebuild in the
// toolkit frame after the applies ran. Main loop only.
class FrameBatch {
 public:
  static constexpr std::chrono::milliseconds kFrame{16};
  // The longest a frame waits past its time for data that is expected.
  static constexpr std::chrono::milliseconds kHoldLimit{50};

  // The app's batch (lives for the whole process).
  static FrameBatch& app();

  explicit FrameBatch(std::shared_ptr<TimerSource> timers = nullptr);
  ~FrameBatch();
  FrameBatch(const FrameBatch&) = delete;
  FrameBatch& operator=(const FrameBatch&) = delete;

  // Runs `apply` at the next frame, in place of an apply under `key` that has not run yet.
  // `readAt`: when the event stream's bytes of this data were read (the probe's figure of how far
  // the applies run behind the stream: "live:lag-us" over "live:lag:n").
  void post(const void* key, std::function<void()> apply,
            std::optional<std::chrono::steady_clock::time_point> readAt = std::nullopt);
  // Drops the apply waiting under `key` and what it expects (its owner is going away).
  void cancel(const void* key);
  // Data for `key` is on its way: a frame falling due meanwhile waits for it (see above). Each
  // `expect` is matched by one `settle`, after the apply it led to (if any) was posted.
  void expect(const void* key);
  void settle(const void* key);
  // Runs every waiting apply now.
  void flush();
  // Within the applies of a frame: `fn` runs once they all have, in the same turn of the main loop
  // (under `key` once, the newest given), so work that follows what a frame changed needs no
  // wake of its own. Outside a frame's applies: false, and `fn` is dropped.
  bool afterApplies(const void* key, std::function<void()> fn);
  // Tests: the clock frames are counted on (null: the main loop's). Runs what waits first.
  void setTimers(std::shared_ptr<TimerSource> timers);

  bool pending() const { return !waiting_.empty(); }
  // Whether a frame that fell due waits for expected data.
  bool holding() const { return dueAt_.has_value(); }
  // How many frames have run applies (diagnostics and tests).
  std::int64_t framesRun() const { return framesRun_; }

 private:
  struct Waiting {
    const void* key;
    std::function<void()> apply;
    std::optional<std::chrono::steady_clock::time_point> readAt;
  };
  struct Expected {
    const void* key;
    int count;
  };
  void arm(std::chrono::milliseconds delay);
  void disarm();
  void onFrame();
  // A held frame whose expected data has all come runs at the next turn of the loop.
  void resumeIfComplete();
  bool carriesFirstData() const;

  std::vector<Waiting> waiting_;
  std::vector<Expected> expected_;
  // While a frame's applies run: what runs after them.
  bool applying_ = false;
  std::vector<std::pair<const void*, std::function<void()>>> after_;
  // Keys whose data has been applied at least once (until they are cancelled).
  std::vector<const void*> applied_;
  std::shared_ptr<TimerSource> timers_;
  TimerSource::TimerId timer_ = 0;
  // When the frame that is being held fell due.
  std::optional<TimerSource::TimePoint> dueAt_;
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
  expected_.clear();
  timers_ = timers ? std::move(timers) : TimerSource::mainLoop();
}

inline void FrameBatch::arm(std::chrono::milliseconds delay) {
  if (timer_ != 0) return;
  timer_ = timers_->startTimer(delay, [this] {
    timer_ = 0;
    onFrame();
  });
}

inline void FrameBatch::disarm() {
  if (timer_ == 0) return;
  timers_->cancelTimer(timer_);
  timer_ = 0;
}

inline bool FrameBatch::carriesFirstData() const {
  return std::any_of(waiting_.begin(), waiting_.end(), [this](const Waiting& w) {
    return std::find(applied_.begin(), applied_.end(), w.key) == applied_.end();
  });
}

inline void FrameBatch::onFrame() {
  const auto now = timers_->now();
  if (!dueAt_) dueAt_ = now;
  if (!expected_.empty() && !carriesFirstData()) {
    const auto until = *dueAt_ + kHoldLimit;
    if (now < until) {
      arm(std::chrono::ceil<std::chrono::milliseconds>(until - now));
      return;
    }
    // Held to the limit: what is still expected is late, and starts a frame of its own when it
    // comes.
    expected_.clear();
    if (probeCountsEnabled()) countProbeEvent("frame-batch:held-to-limit");
  }
  flush();
}

inline void FrameBatch::resumeIfComplete() {
  if (!dueAt_ || !expected_.empty()) return;
  disarm();
  arm(std::chrono::milliseconds(0));
}

inline void FrameBatch::post(const void* key, std::function<void()> apply,
                             std::optional<std::chrono::steady_clock::time_point> readAt) {
  auto it = std::find_if(waiting_.begin(), waiting_.end(),
                         [key](const Waiting& w) { return w.key == key; });
  if (it != waiting_.end()) {
    it->apply = std::move(apply);
    it->readAt = readAt;
    return;
  }
  waiting_.push_back({key, std::move(apply), readAt});
  arm(kFrame);
}

inline void FrameBatch::expect(const void* key) {
  auto it = std::find_if(expected_.begin(), expected_.end(),
                         [key](const Expected& e) { return e.key == key; });
  if (it != expected_.end()) {
    ++it->count;
  } else {
    expected_.push_back({key, 1});
  }
}

inline void FrameBatch::settle(const void* key) {
  auto it = std::find_if(expected_.begin(), expected_.end(),
                         [key](const Expected& e) { return e.key == key; });
  if (it == expected_.end()) return;
  if (--it->count <= 0) expected_.erase(it);
  resumeIfComplete();
}

inline bool FrameBatch::afterApplies(const void* key, std::function<void()> fn) {
  if (!applying_) return false;
  auto it =
      std::find_if(after_.begin(), after_.end(), [key](const auto& a) { return a.first == key; });
  if (it != after_.end()) {
    it->second = std::move(fn);
  } else {
    after_.emplace_back(key, std::move(fn));
  }
  return true;
}

inline void FrameBatch::cancel(const void* key) {
  std::erase_if(waiting_, [key](const Waiting& w) { return w.key == key; });
  std::erase_if(after_, [key](const auto& a) { return a.first == key; });
  std::erase_if(expected_, [key](const Expected& e) { return e.key == key; });
  std::erase(applied_, key);
  if (waiting_.empty()) {
    disarm();
    dueAt_.reset();
  } else {
    resumeIfComplete();
  }
}

inline void FrameBatch::flush() {
  disarm();
  dueAt_.reset();
  if (waiting_.empty()) return;
  ++framesRun_;
  if (probeCountsEnabled()) countProbeEvent("frame-batch:frames");
  // An apply may post again (that waits for the following frame) or cancel another key.
  std::vector<Waiting> due = std::exchange(waiting_, {});
  for (const auto& w : due) {
    if (std::find(applied_.begin(), applied_.end(), w.key) == applied_.end()) {
      applied_.push_back(w.key);
    }
  }
  std::exception_ptr failure;
  auto run = [&failure](const std::function<void()>& fn) {
    try {
      fn();
    } catch (...) {
      // One source's failure does not hold back the others' data.
      if (!failure) failure = std::current_exception();
    }
  };
  const bool outer = !applying_;
  applying_ = true;
  for (auto& w : due) {
    if (w.readAt && probeCountsEnabled()) {
      const auto lag = std::chrono::steady_clock::now() - *w.readAt;
      addProbeCount("live:lag-us",
                    std::chrono::duration_cast<std::chrono::microseconds>(lag).count());
      countProbeEvent("live:lag:n");
    }
    run(w.apply);
  }
  if (outer) {
    applying_ = false;
    for (auto& [key, fn] : std::exchange(after_, {})) run(fn);
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace veltaro
