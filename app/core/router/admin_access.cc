#include "app/core/router/admin_access.h"

#include "app/core/platform/cloud/cloud_providers.h"

namespace veltaro {

void checkAdminClaim(std::function<void(AdminAccess)> done) {
  const std::optional<CloudServices>& services = defaultCloudServices();
  if (!services || !services->auth || !services->auth->currentUser()) {
    done(AdminAccess::denied);
    return;
  }
  // A fresh token, so a claim granted or revoked since the last sign-in counts.
  services->auth->getIdTokenResult(true, [done = std::move(done)](CloudResult<IdTokenResult> r) {
    if (!r.ok()) {
      done(AdminAccess::failed);
      return;
    }
    done(r.value().isAdmin() ? AdminAccess::allowed : AdminAccess::denied);
  });
}

}  // namespace veltaro
