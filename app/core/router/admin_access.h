#pragma once

#include <functional>

namespace veltaro {

// The outcome of checking the signed-in account for the operator claim.
enum class AdminAccess { allowed, denied, failed };

// Asks for a fresh ID token of the signed-in account and answers, on the main loop, whether it
// carries the `admin` claim. No account is `denied`; a failed token request is `failed`, shown
// as an error with a retry rather than as "Access Denied": an operator whose token could not be
// read (no network) is not told the account has no rights.
using AdminClaimCheck = std::function<void(std::function<void(AdminAccess)>)>;

// The check against the app's cloud authentication.
void checkAdminClaim(std::function<void(AdminAccess)> done);

}  // namespace veltaro
