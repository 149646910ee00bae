#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/core/platform/cloud/cloud_functions.h"
#include "app/core/state/app_state.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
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
// disposal, or an invalidation, calls the function again. A failed call is tried again on its
// own, after 5 s doubling to 60 s, while the provider is watched (the error stays the state
// meanwhile); a failure is logged once per build, not on every try.
class SupplyDemandNotifier : public Notifier<AppState<SupplyDemandResponse>> {
 public:
  static constexpr std::chrono::milliseconds kFirstRetry{5'000};
  static constexpr std::chrono::milliseconds kMaxRetry{60'000};

  ~SupplyDemandNotifier() override;
  AppState<SupplyDemandResponse> build() override;
  // Asks again without a loading state: new lists replace the old ones, a failure keeps them
  // (and, with nothing shown yet, takes the failure path). `done` runs when the answer is in.
  void refreshQuietly(std::function<void()> done);
  // Whether the live refresh should ask again: not while a load runs, nor within 45 seconds of
  // the last lists delivered (by a load, a reload or a quiet refresh).
  bool dueForLiveReload() const;

  static constexpr std::chrono::seconds kLiveReloadAfter{45};

 private:
  void load(std::shared_ptr<SupplyDemandService> service);
  void failed(const std::shared_ptr<SupplyDemandService>& service, const std::string& message);
  void delivered(SupplyDemandResponse lists);

  std::shared_ptr<TimerSource> timers_;
  std::shared_ptr<SupplyDemandService> service_;
  TimerSource::TimerId retry_ = 0;
  std::chrono::milliseconds nextRetry_ = kFirstRetry;
  bool logged_ = false;
  std::optional<TimerSource::TimePoint> deliveredAt_;
};

extern const NotifierProvider<SupplyDemandNotifier> supplyDemandProvider;
// The timers the retries wait on (the main loop's; tests give their own).
extern const Provider<std::shared_ptr<TimerSource>> supplyDemandTimersProvider;

}  // namespace veltaro
