/*
 * Repeats a callback while live polling is wanted: sync starts or cancels the timer, and arm
 * renews it at every firing until stop.
 */
#include "app/features/volume_scanner/notifiers/volume_live_poll.h"

#include "app/features/volume_scanner/notifiers/volume_scanner_notifier.h"

namespace veltaro {

VolumeLivePoll::VolumeLivePoll(std::function<void()> tick, std::shared_ptr<TimerSource> timers)
    : tick_(std::move(tick)), timer_(std::move(timers)) {}

bool VolumeLivePoll::wanted(const std::optional<std::string>& marketStatus, int tab,
                            VolumeViewMode mode) {
  return marketStatus && *marketStatus == "open" && tab != 1 && mode == VolumeViewMode::live;
}

bool VolumeLivePoll::tickLoads(int tab, const VolumeScannerState& state) {
  // Refusing while today's list is loading keeps a slow load from being overlapped by the next
  // one.
  return state.mode == VolumeViewMode::live && tab != 1 && !state.isLoadingToday;
}

void VolumeLivePoll::sync(bool wanted) {
  if (!wanted) {
    stop();
    return;
  }
  // A pending timer is left alone, so repeated syncs do not postpone the next tick.
  if (!timer_.pending()) arm();
}

void VolumeLivePoll::stop() {
  timer_.cancel();
}

void VolumeLivePoll::arm() {
  timer_.start(std::chrono::duration_cast<std::chrono::milliseconds>(kPeriod), [this] {
    // The next period starts before the tick, so a tick that syncs keeps this timer.
    arm();
    if (tick_) tick_();
  });
}

}  // namespace veltaro
