// What the sign-in holders record for analytics. Analytics never stops a sign-in.
#pragma once

#include <exception>
#include <string>

#include "app/core/models/user_model.h"

namespace veltaro {

class Ref;

// The sign-in or sign-up event, the user id and properties and the sign-in method.
void recordSignIn(Ref& ref, const UserModel& user, const std::string& method, bool signUp);
// The analytics error event of a failed sign-in.
void recordAuthFailure(Ref& ref, const std::exception_ptr& error, const std::string& type,
                       const std::string& screen);

}  // namespace veltaro
