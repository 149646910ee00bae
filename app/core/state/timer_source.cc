/*
 * Runs delayed callbacks on the GLib main loop and lets a one-shot `Timer` restart or cancel its
 * own. `Timer::start` picks a source, which returns an id; `cancel` hands that id back to the same
 * source. A pending run ends either by firing or by being cancelled, and both paths drop its id.
 */
#include "app/core/state/timer_source.h"

#include <glib.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "app/core/utils/probe_counters.h"

namespace veltaro {

namespace {

class MainLoopTimers : public TimerSource {
 public:
  TimerId startTimer(std::chrono::milliseconds delay, std::function<void()> fn) override {
    struct Job {
      MainLoopTimers* owner;
      TimerId id;
      std::function<void()> fn;
    };
    TimerId id = nextId_++;
    auto* job = new Job{this, id, std::move(fn)};
    // A negative delay such as -5 becomes 0 instead of wrapping to a huge unsigned one. GLib calls
    // the last argument when the source goes, fired or removed, so each job is freed once.
    guint source = g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(std::max<std::int64_t>(0, delay.count())),
        [](gpointer data) -> gboolean {
          const ProbeTimed timed("ui-us:timers");
          auto* job = static_cast<Job*>(data);
          // Forgotten before `fn` runs, so cancelling this id from inside `fn` finds nothing.
          job->owner->sources_.erase(job->id);
          auto fn = std::move(job->fn);
          fn();
          return G_SOURCE_REMOVE;
        },
        job, [](gpointer data) { delete static_cast<Job*>(data); });
    sources_[id] = source;
    return id;
  }

  void cancelTimer(TimerId id) override {
    auto it = sources_.find(id);
    if (it == sources_.end()) return;
    g_source_remove(it->second);
    sources_.erase(it);
  }

 private:
  // Starts at 1 because `Timer` uses 0 for "not running".
  TimerId nextId_ = 1;
  std::unordered_map<TimerId, guint> sources_;
};

std::shared_ptr<TimerSource>& appOverride() {
  static std::shared_ptr<TimerSource> timers;
  return timers;
}

}  // namespace

std::shared_ptr<TimerSource> TimerSource::mainLoop() {
  // One process-wide instance: pending timers refer to it until they run or are cancelled.
  static auto timers = std::make_shared<MainLoopTimers>();
  return timers;
}

std::shared_ptr<TimerSource> TimerSource::app() {
  if (const auto& timers = appOverride()) return timers;
  return mainLoop();
}

void TimerSource::setAppForTesting(std::shared_ptr<TimerSource> timers) {
  appOverride() = std::move(timers);
}

void Timer::start(std::chrono::milliseconds delay, std::function<void()> fn) {
  cancel();
  // Kept until the run or cancel, since the id means something only to the source that issued it,
  // even if the app's source is replaced meanwhile.
  running_ = source_ ? source_ : TimerSource::app();
  // The run clears the slot before calling `fn`, which may start this timer again or destroy
  // its owner (and with it this timer).
  id_ = running_->startTimer(delay, [this, fn = std::move(fn)] {
    id_ = 0;
    running_.reset();
    fn();
  });
}

void Timer::cancel() {
  if (id_ == 0) return;
  running_->cancelTimer(std::exchange(id_, 0));
  running_.reset();
}

}  // namespace veltaro
