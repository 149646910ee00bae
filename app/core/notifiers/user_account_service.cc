#include "app/core/notifiers/user_account_service.h"

#include "app/features/auth/repositories/auth_repository.h"

namespace veltaro {

// The account layer: the auth repository.
const Provider<std::shared_ptr<UserAccountService>> userAccountServiceProvider(
    "userAccountServiceProvider", [](Ref& ref) -> std::shared_ptr<UserAccountService> {
      return ref.watch(authRepositoryProvider);
    });

}  // namespace veltaro
