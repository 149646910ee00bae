#pragma once

#include <string>

#include "app/core/state/provider.h"
#include "app/features/auth/notifiers/auth_state.h"

namespace veltaro {

// Carries out one e-mail action link: a password reset, an address verification or the
// recovery of a changed address.
class AuthActionNotifier : public Notifier<AuthActionState> {
 public:
  AuthActionState build() override { return AuthActionState{}; }
  // Checks or applies the link's code; only the first call of a holder does anything.
  void initialize(const std::string& mode, const std::string& code);
  // Sets the new password of a reset link, then signs in with it when the address is known.
  void submitNewPassword(const std::string& newPassword, const std::string& code);

 private:
  bool started_ = false;
};

extern const NotifierProvider<AuthActionNotifier> authActionProvider;

}  // namespace veltaro
