#include "app/core/network/timer_source.h"

#include <glib.h>

#include <unordered_map>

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
    guint source = g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(std::max<std::int64_t>(0, delay.count())),
        [](gpointer data) -> gboolean {
          auto* job = static_cast<Job*>(data);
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
  TimerId nextId_ = 1;
  std::unordered_map<TimerId, guint> sources_;
};

}  // namespace

std::shared_ptr<TimerSource> TimerSource::mainLoop() {
  // One process-wide instance: pending timers refer to it until they run or are cancelled.
  static auto timers = std::make_shared<MainLoopTimers>();
  return timers;
}

}  // namespace veltaro
