/*
 * Reads, saves and deletes the volume-spike alert through its repository. A read chains two
 * requests, options first and then the saved alert, and joins them into one state. Saving and
 * removing send the change first and edit the held state only after it succeeded and while the
 * notifier is still mounted.
 */
#include "app/features/volume_scanner/notifiers/volume_spike_alert_notifier.h"

#include "app/core/state/read_or_fail.h"
#include "app/features/volume_scanner/repositories/volume_spike_alert_repository.h"

namespace veltaro {

void VolumeSpikeAlertNotifier::fetch(LifetimeToken owner,
                                     std::function<void(Outcome<VolumeSpikeAlertState>)> done) {
  using Result = Outcome<VolumeSpikeAlertState>;
  // The handler reports the error through `done`, so the null check below only returns; calling
  // `done` there would answer twice.
  auto repo = readOrFail(ref(), volumeSpikeAlertRepositoryProvider,
                         [&](std::exception_ptr e) { done(Result::failure(e)); });
  if (!repo) return;
  repo->getOptions(owner, [repo, owner, done](Outcome<VolumeSpikeOptions> options) {
    // The repository has logged a failure; the sheet goes on with the built-in choices.
    VolumeSpikeOptions chosen = options.ok() ? options.value() : VolumeSpikeOptions::builtIn();
    repo->getConfig(owner, [chosen, done](Outcome<std::optional<VolumeSpikeConfig>> config) {
      if (!config.ok()) return done(Result::failure(config.error()));
      done(Result::success(VolumeSpikeAlertState{chosen, config.value()}));
    });
  });
}

void VolumeSpikeAlertNotifier::save(const VolumeSpikeConfig& config,
                                    std::function<void(Outcome<void>)> done) {
  auto report = [done](Outcome<void> r) {
    if (done) done(std::move(r));
  };
  auto repo = readOrFail(ref(), volumeSpikeAlertRepositoryProvider,
                         [&](std::exception_ptr e) { report(Outcome<void>::failure(e)); });
  if (!repo) return;
  // The caller's config is const, so a copy is switched on. The same copy is sent and later held,
  // which keeps the state equal to what was saved.
  VolumeSpikeConfig on = config;
  on.enabled = true;
  repo->putConfig(on, lifetime(), [this, on, report](Outcome<void> r) {
    if (!r.ok()) return report(r);
    // Being unmounted skips only the state change. The caller still gets its success below, since
    // the alert was saved.
    if (mounted()) {
      if (const VolumeSpikeAlertState* held = state().value()) {
        VolumeSpikeAlertState next = *held;
        next.config = on;
        setState(AsyncValue<VolumeSpikeAlertState>::data(std::move(next)));
      } else {
        refresh();
      }
    }
    report(Outcome<void>::success());
  });
}

void VolumeSpikeAlertNotifier::remove(std::function<void(Outcome<void>)> done) {
  auto report = [done](Outcome<void> r) {
    if (done) done(std::move(r));
  };
  auto repo = readOrFail(ref(), volumeSpikeAlertRepositoryProvider,
                         [&](std::exception_ptr e) { report(Outcome<void>::failure(e)); });
  if (!repo) return;
  repo->deleteConfig(lifetime(), [this, report](Outcome<void> r) {
    if (!r.ok()) return report(r);
    if (mounted()) {
      // With nothing loaded there is no saved alert to clear, so unlike save() this does not
      // trigger a read.
      if (const VolumeSpikeAlertState* held = state().value()) {
        VolumeSpikeAlertState next = *held;
        next.config.reset();
        setState(AsyncValue<VolumeSpikeAlertState>::data(std::move(next)));
      }
    }
    report(Outcome<void>::success());
  });
}

const NotifierProvider<VolumeSpikeAlertNotifier> volumeSpikeAlertProvider(
    "volumeSpikeAlertProvider", {.autoDispose = true});

}  // namespace veltaro
