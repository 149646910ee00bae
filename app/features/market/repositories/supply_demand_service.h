#pragma once

#include <functional>
#include <memory>

#include "app/core/platform/cloud/cloud_functions.h"
#include "app/core/state/app_state.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/market/models/supply_demand.h"

namespace veltaro {

// Reads the supply and demand lists through the callable function `get_supply_demand`.
class SupplyDemandService {
 public:
  explicit SupplyDemandService(std::shared_ptr<CloudFunctions> functions)
      : functions_(std::move(functions)) {}
  virtual ~SupplyDemandService() = default;

  // Answers on the main loop with the lists, or a failure whose message the user may see.
  virtual void getSupplyDemand(LifetimeToken owner,
                               std::function<void(Outcome<SupplyDemandResponse>)> done);

 private:
  std::shared_ptr<CloudFunctions> functions_;
};

extern const Provider<std::shared_ptr<SupplyDemandService>> supplyDemandServiceProvider;

// Loads once per build: loading, then the lists or the error. No cache: a new watch after
// disposal, or an invalidation, calls the function again.
class SupplyDemandNotifier : public Notifier<AppState<SupplyDemandResponse>> {
 public:
  AppState<SupplyDemandResponse> build() override;
};

extern const NotifierProvider<SupplyDemandNotifier> supplyDemandProvider;

}  // namespace veltaro
