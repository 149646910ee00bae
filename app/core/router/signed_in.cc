/*
 * Reads the sign-in state at call time and throws std::logic_error, rather than answering false,
 * when there is no auth service to ask.
 */
#include "app/core/router/signed_in.h"

#include <stdexcept>

#include "app/core/platform/cloud/cloud_providers.h"

namespace veltaro {

bool cloudUserSignedIn() {
  const std::optional<CloudServices>& services = defaultCloudServices();
  if (!services || !services->auth) throw std::logic_error("no cloud app is open");
  return services->auth->currentUser().has_value();
}

}  // namespace veltaro
