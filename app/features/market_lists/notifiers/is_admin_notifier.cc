#include "app/features/market_lists/notifiers/is_admin_notifier.h"

#include <memory>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/state/async.h"

namespace veltaro {

const NotifierProvider<IsAdminNotifier> isAdminProvider("isAdminProvider", {.autoDispose = true});

std::optional<bool> IsAdminNotifier::build() {
  std::shared_ptr<CloudAuth> auth;
  try {
    auth = ref().read(cloudServicesProvider).auth;
  } catch (...) {
    // No cloud: nobody is an operator.
  }
  if (!auth || !auth->currentUser()) return false;
  // The answer arrives after the first state is in place.
  postToMainLoop(lifetime(), [this, auth] {
    auto alive = lifetime();
    auth->getIdTokenResult(true, [this, alive](CloudResult<IdTokenResult> result) {
      if (!alive.alive()) return;
      // A failed request (no network, an auth error) counts as no claim.
      setState(result.ok() && result.value().isAdmin());
    });
  });
  return std::nullopt;
}

}  // namespace veltaro
