#pragma once

// The volume scanner page's own poll of today's live spikes. It runs, every 60 seconds, while
// the market status is exactly "open", the "Spiking now" tab is shown and the live view is
// chosen, whether or not the page is on top; each sync re-checks those three and starts or
// stops the timer, and repeated syncs keep one timer without shifting its period. A tick skips
// while a live load is running. The page owns it: dropping it stops the timer.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/timer_source.h"
#include "app/features/volume_scanner/models/volume_models.h"

namespace veltaro {

struct VolumeScannerState;

class VolumeLivePoll {
 public:
  static constexpr std::chrono::seconds kPeriod{60};

  // `tick` runs on each period while the poll runs.
  explicit VolumeLivePoll(std::function<void()> tick,
                          std::shared_ptr<TimerSource> timers = TimerSource::app());

  // Whether the poll is wanted: the status exactly "open" (no status: not open), the spike tab
  // (index 0) and the live view.
  static bool wanted(const std::optional<std::string>& marketStatus, int tab, VolumeViewMode mode);
  // Whether a tick loads: the spike tab, the live view and no live load running.
  static bool tickLoads(int tab, const VolumeScannerState& state);

  // Starts the timer when wanted and none runs; stops it when not wanted.
  void sync(bool wanted);
  void stop();
  bool running() const { return timer_.pending(); }

 private:
  void arm();

  std::function<void()> tick_;
  Timer timer_;
};

}  // namespace veltaro
