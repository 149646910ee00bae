#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/target_alerts/models/target_alert.h"

namespace veltaro {

using TargetAlertState = AsyncValue<std::vector<TargetAlert>>;

// The user's target and stop-loss alerts in the backend's order.
// `refresh`: loading (the loaded alerts stay), then the alerts or the failure (the alerts
// still stay).
class TargetAlertNotifier : public ReloadingNotifier<std::vector<TargetAlert>> {
 public:
  // Sends a new enabled alert with one untriggered level per price, in the given order; once
  // the backend stored it, reloads the list. `done` reports the send (a failure reloads
  // nothing) and runs after the reload.
  void addAlert(TargetAlertType alertType, const std::vector<double>& prices,
                const std::string& stockName, const std::string& symbol,
                std::function<void(Outcome<void>)> done);
  // Re-sends the alert with its levels replaced by `prices` (see withPriceLevels), then reloads.
  void updatePriceLevels(const TargetAlert& alert, const std::vector<double>& prices,
                         std::function<void(Outcome<void>)> done);
  // Re-sends the alert switched on or off, then reloads.
  void toggleAlert(const TargetAlert& alert, bool enabled, std::function<void(Outcome<void>)> done);
  // Deletes the alert (one already gone counts as deleted), then reloads.
  void deleteAlert(const std::string& id, std::function<void(Outcome<void>)> done);

 private:
  // Sends the alert; once stored, reloads the list and then reports.
  void resend(const TargetAlert& alert, std::function<void(Outcome<void>)> done);

 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::vector<TargetAlert>>)> done) override;
};

// Dropped when nobody watches it; a caller that waits for an operation keeps it watched.
extern const NotifierProvider<TargetAlertNotifier> targetAlertProvider;

}  // namespace veltaro
