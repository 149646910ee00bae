#pragma once

// The volume-spike alert sheet's state: the backend's choices (the built-in ones when they
// cannot be read) and the saved alert, if any. Loaded afresh each time a screen starts watching;
// dropped when none does, and at sign-out.

#include <functional>

#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/volume_scanner/models/volume_spike_alert.h"

namespace veltaro {

class VolumeSpikeAlertNotifier : public ReloadingNotifier<VolumeSpikeAlertState> {
 public:
  // Sends the alert switched on (saving from the sheet means wanting it), then holds it as the
  // saved one without a new read; when nothing was loaded yet, reads everything again. A
  // failure reaches `done` and leaves the state as it was.
  void save(const VolumeSpikeConfig& config, std::function<void(Outcome<void>)> done = {});
  // Deletes the alert, then holds no saved one. A failure reaches `done`.
  void remove(std::function<void(Outcome<void>)> done = {});

 protected:
  // The options (the built-in ones on any failure), then the saved alert (whose failure fails
  // the read).
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<VolumeSpikeAlertState>)> done) override;
};

extern const NotifierProvider<VolumeSpikeAlertNotifier> volumeSpikeAlertProvider;

}  // namespace veltaro
