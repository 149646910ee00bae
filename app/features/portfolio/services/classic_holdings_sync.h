#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace veltaro {

class ProviderContainer;
class TimerSource;

// Rebuilds the stored classic holdings of every portfolio from the transactions, once per run
// of the app: an unforced `run` after a completed sync does nothing, and every call while a
// sync is in progress (forced or not) waits for that same sync. The sync never fails: a
// failure is logged and the next `run` tries again.
class ClassicHoldingsSync {
 public:
  // `done` runs when the sync is over (at once when there is nothing to do).
  static void run(ProviderContainer& container, bool force = false,
                  std::function<void()> done = {});
  // A forced sync after a switch to the classic style, waited for at most `cap` (6 s): `done`
  // runs when the sync is over or, with the warning "Classic holdings sync still running after
  // switch", when the cap ran out (the sync goes on).
  static void runAfterSwitch(ProviderContainer& container, std::function<void()> done,
                             std::chrono::milliseconds cap = std::chrono::seconds(6),
                             std::shared_ptr<TimerSource> timers = nullptr);

  // Whether a sync got past its loop in this run of the app.
  static bool completed();
  static bool running();
  static void resetForTesting();
};

}  // namespace veltaro
