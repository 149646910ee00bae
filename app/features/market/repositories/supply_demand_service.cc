/*
 * Fetches the supply and demand lists through a cloud function and keeps them as observable state
 * that recovers from failed calls. Building the notifier starts a load and returns a loading
 * state; the answer is posted to the main loop and ends either in the delivered lists or in an
 * error plus a timer that loads again. Quiet refreshes join the same two endings but leave lists
 * already shown in place when they fail. Lifetime tokens guard the callbacks that touch the
 * notifier, since answers and timers can outlive it.
 */
#include "app/features/market/repositories/supply_demand_service.h"

#include <algorithm>
#include <stdexcept>

#include "app/core/errors/app_exception.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

void SupplyDemandService::getSupplyDemand(LifetimeToken owner,
                                          std::function<void(Outcome<SupplyDemandResponse>)> done) {
  if (!functions_) {
    // Posted rather than called directly, so the caller never gets `done` from inside its own
    // call.
    postToMainLoop(owner, [done] {
      done(Outcome<SupplyDemandResponse>::failure(
          std::make_exception_ptr(std::runtime_error("Cloud functions are not available"))));
    });
    return;
  }
  functions_->call("get_supply_demand", nullptr, [owner, done](CloudResult<CloudJson> result) {
    // A dead owner gets no answer at all, not even a failure.
    if (!owner.alive()) return;
    if (!result.ok()) {
      done(Outcome<SupplyDemandResponse>::failure(
          std::make_exception_ptr(std::runtime_error(result.error().message))));
      return;
    }
    // An exception thrown while the reply is read becomes a failure outcome instead of escaping
    // into the callback's caller.
    try {
      done(Outcome<SupplyDemandResponse>::success(readSupplyDemandReply(result.value())));
    } catch (...) {
      done(Outcome<SupplyDemandResponse>::failure(std::current_exception()));
    }
  });
}

SupplyDemandNotifier::~SupplyDemandNotifier() {
  // Zero means no timer is pending. A nonzero id comes only from `failed`, which uses `timers_`
  // itself, so the pointer is set here even though a build without a service leaves it null.
  if (retry_ != 0) timers_->cancelTimer(retry_);
}

AppState<SupplyDemandResponse> SupplyDemandNotifier::build() {
  try {
    // Read first, not watched: a service that cannot be made (no open cloud) is an error state,
    // and the failed read leaves no dependency behind.
    (void)ref().read(supplyDemandServiceProvider);
  } catch (...) {
    // No service: an error, so the section hides itself.
    return AppState<SupplyDemandResponse>::error(
        ApiError{"supply_demand_failed", safeErrorMessage(std::current_exception()), std::nullopt,
                 std::nullopt});
  }
  timers_ = ref().watch(supplyDemandTimersProvider);
  service_ = ref().watch(supplyDemandServiceProvider);
  load(service_);
  return AppState<SupplyDemandResponse>::loading();
}

void SupplyDemandNotifier::load(std::shared_ptr<SupplyDemandService> service) {
  auto token = lifetime();
  service->getSupplyDemand(token, [this, token, service](Outcome<SupplyDemandResponse> result) {
    // An answer given during build lands once build has returned its loading state.
    postToMainLoop(token, [this, service, result = std::move(result)]() mutable {
      if (result.ok()) {
        delivered(std::move(result).value());
        return;
      }
      // Kept when the thrown object is not a `std::exception` and so carries no text.
      std::string message = "Failed to fetch supply/demand data";
      try {
        std::rethrow_exception(result.error());
      } catch (const std::exception& e) {
        message = e.what();
      } catch (...) {
      }
      failed(service, message);
    });
  });
}

void SupplyDemandNotifier::refreshQuietly(std::function<void()> done) {
  if (!service_) {
    if (done) done();
    return;
  }
  // `done` runs whatever happens, also when this notifier is gone by then.
  auto token = lifetime();
  // The service drops answers for a dead owner, which would also drop `done`; hence the
  // always-live token below, with the notifier's own token checked separately before `this` is
  // used.
  auto service = service_;
  service->getSupplyDemand(
      LifetimeToken::always(), [this, token, service, done](Outcome<SupplyDemandResponse> r) {
        postToMainLoop(LifetimeToken::always(),
                       [this, token, service, done, r = std::move(r)]() mutable {
                         if (token.alive()) {
                           if (r.ok()) {
                             delivered(std::move(r).value());
                           } else if (state().data() == nullptr && retry_ == 0) {
                             // Reached only with no lists to keep and no retry pending; a pending
                             // retry will ask again by itself.
                             failed(service, "Failed to fetch supply/demand data");
                           }
                         }
                         if (done) done();
                       });
      });
}

void SupplyDemandNotifier::delivered(SupplyDemandResponse lists) {
  // Success resets the back-off, so the next failure waits 5 s again.
  nextRetry_ = kFirstRetry;
  deliveredAt_ = timers_->now();
  setState(AppState<SupplyDemandResponse>::success(std::move(lists)));
}

bool SupplyDemandNotifier::dueForLiveReload() const {
  if (state().isLoading()) return false;
  // With lists delivered at 12:00:00, this is false at 12:00:44 and true at 12:00:45; with none
  // delivered yet it is true once loading has ended.
  return !deliveredAt_ || timers_->now() - *deliveredAt_ >= kLiveReloadAfter;
}

void SupplyDemandNotifier::failed(const std::shared_ptr<SupplyDemandService>& service,
                                  const std::string& message) {
  if (!logged_) {
    logged_ = true;
    AppLogger::w("SupplyDemand: load failed: " + message + "; trying again with back-off");
  }
  setState(AppState<SupplyDemandResponse>::error(
      ApiError{"supply_demand_failed", message, std::nullopt, std::nullopt}));
  // The delay is taken before doubling, so successive failures wait 5, 10, 20, 40, 60 and then 60
  // s: 80 is capped.
  const auto delay = nextRetry_;
  nextRetry_ = std::min(nextRetry_ * 2, kMaxRetry);
  auto token = lifetime();
  retry_ = timers_->startTimer(delay, [this, token, service] {
    if (!token.alive()) return;
    // Cleared before loading, because the id of a fired timer must no longer count as a pending
    // retry.
    retry_ = 0;
    load(service);
  });
}

const Provider<std::shared_ptr<SupplyDemandService>> supplyDemandServiceProvider(
    "supplyDemandServiceProvider", [](Ref& ref) {
      return std::make_shared<SupplyDemandService>(ref.watch(cloudServicesProvider).functions);
    });

const NotifierProvider<SupplyDemandNotifier> supplyDemandProvider("supplyDemandProvider",
                                                                  {.autoDispose = true});

const Provider<std::shared_ptr<TimerSource>> supplyDemandTimersProvider(
    "supplyDemandTimersProvider", [](Ref&) { return TimerSource::app(); });

}  // namespace veltaro
