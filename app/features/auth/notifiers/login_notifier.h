// The holders of the e-mail sign-in, the e-mail sign-up and the forgot-password request.
#pragma once

#include <string>

#include "app/core/state/provider.h"
#include "app/features/auth/notifiers/auth_state.h"

namespace veltaro {

class LoginNotifier : public Notifier<AuthState> {
 public:
  AuthState build() override { return AuthState::initial(); }
  void login(const std::string& email, const std::string& password);
};

class SignupNotifier : public Notifier<AuthState> {
 public:
  AuthState build() override { return AuthState::initial(); }
  void signup(const std::string& email, const std::string& fullName, const std::string& password);
};

// Authenticated means the reset e-mail was sent.
class ForgotPasswordNotifier : public Notifier<AuthState> {
 public:
  AuthState build() override { return AuthState::initial(); }
  void sendPasswordResetEmail(const std::string& email);
};

extern const NotifierProvider<LoginNotifier> loginProvider;
extern const NotifierProvider<SignupNotifier> signupProvider;
extern const NotifierProvider<ForgotPasswordNotifier> forgotPasswordProvider;

}  // namespace veltaro
