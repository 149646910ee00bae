#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/target_alerts/models/target_alert.h"

namespace veltaro {

class VeltaroApiClient;

// The user's target and stop-loss alerts on the backend. Transport failures arrive as
// AppException; any other refused reply as a MessageException with the reply body.
class TargetAlertRepository {
 public:
  explicit TargetAlertRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}

  // GET /api/alerts/target: the alerts of the reply's "items", in its order.
  void getTargetAlerts(LifetimeToken owner,
                       std::function<void(Outcome<std::vector<TargetAlert>>)> done) const;
  // POST /api/alerts/target with the alert (without an id when it has none); 200 or 201 with
  // the stored alert's id at "item"."id" succeeds. Gives the id. A triggered level carries its
  // "triggered" flag and, when known, its "triggeredAt", so an alert sent again keeps them.
  void addTargetAlert(const TargetAlert& alert, LifetimeToken owner,
                      std::function<void(Outcome<std::string>)> done) const;
  // DELETE /api/alerts/target/{id}; an alert the backend no longer has counts as deleted.
  void deleteTargetAlert(const std::string& id, LifetimeToken owner,
                         std::function<void(Outcome<void>)> done) const;

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<TargetAlertRepository>> targetAlertRepositoryProvider;

}  // namespace veltaro
