#include "app/features/market/repositories/supply_demand_service.h"

#include <stdexcept>

#include "app/core/errors/app_exception.h"
#include "app/core/platform/cloud/cloud_providers.h"

namespace veltaro {

void SupplyDemandService::getSupplyDemand(LifetimeToken owner,
                                          std::function<void(Outcome<SupplyDemandResponse>)> done) {
  if (!functions_) {
    postToMainLoop(owner, [done] {
      done(Outcome<SupplyDemandResponse>::failure(
          std::make_exception_ptr(std::runtime_error("Cloud functions are not available"))));
    });
    return;
  }
  functions_->call("get_supply_demand", nullptr, [owner, done](CloudResult<CloudJson> result) {
    if (!owner.alive()) return;
    if (!result.ok()) {
      done(Outcome<SupplyDemandResponse>::failure(
          std::make_exception_ptr(std::runtime_error(result.error().message))));
      return;
    }
    try {
      done(Outcome<SupplyDemandResponse>::success(readSupplyDemandReply(result.value())));
    } catch (...) {
      done(Outcome<SupplyDemandResponse>::failure(std::current_exception()));
    }
  });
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
  auto service = ref().watch(supplyDemandServiceProvider);
  auto token = lifetime();
  service->getSupplyDemand(token, [this, token](Outcome<SupplyDemandResponse> result) {
    AppState<SupplyDemandResponse> next = AppState<SupplyDemandResponse>::loading();
    if (result.ok()) {
      next = AppState<SupplyDemandResponse>::success(std::move(result).value());
    } else {
      std::string message = "Failed to fetch supply/demand data";
      try {
        std::rethrow_exception(result.error());
      } catch (const std::exception& e) {
        message = e.what();
      } catch (...) {
      }
      next = AppState<SupplyDemandResponse>::error(
          ApiError{"supply_demand_failed", message, std::nullopt, std::nullopt});
    }
    // An answer given during build lands once build has returned its loading state.
    postToMainLoop(token, [this, next = std::move(next)] { setState(next); });
  });
  return AppState<SupplyDemandResponse>::loading();
}

const Provider<std::shared_ptr<SupplyDemandService>> supplyDemandServiceProvider(
    "supplyDemandServiceProvider", [](Ref& ref) {
      return std::make_shared<SupplyDemandService>(ref.watch(cloudServicesProvider).functions);
    });

const NotifierProvider<SupplyDemandNotifier> supplyDemandProvider("supplyDemandProvider",
                                                                  {.autoDispose = true});

}  // namespace veltaro
