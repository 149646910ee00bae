#include "app/core/notifiers/user_account_service.h"

#include <stdexcept>

namespace veltaro {

// The account layer registers its repository here.
const Provider<std::shared_ptr<UserAccountService>> userAccountServiceProvider(
    "userAccountServiceProvider", [](Ref&) -> std::shared_ptr<UserAccountService> {
      throw std::logic_error("The account service is not available");
    });

}  // namespace veltaro
