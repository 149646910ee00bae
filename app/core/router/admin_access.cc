#include "app/core/router/admin_access.h"

namespace veltaro {

void checkAdminClaim(std::function<void(AdminAccess)> done) {
  done(AdminAccess::denied);
}

}  // namespace veltaro
