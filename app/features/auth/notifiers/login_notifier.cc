#include "app/features/auth/notifiers/login_notifier.h"

#include "app/core/notifiers/user_notifier.h"
#include "app/features/auth/notifiers/auth_analytics.h"
#include "app/features/auth/repositories/auth_repository.h"
#include "app/features/auth/utils/auth_exception.h"

namespace veltaro {

void LoginNotifier::login(const std::string& email, const std::string& password) {
  setState(AuthState::loading());
  auto repo = ref().read(authRepositoryProvider);
  repo->signInWithEmailAndPassword(
      email, password, [this, alive = lifetime(), repo](Outcome<UserModel> result) {
        if (!alive.alive()) return;
        if (!result.ok()) {
          recordAuthFailure(ref(), result.error(), "login_failed", "LoginPage");
          setState(AuthState::error(authErrorMessageForDisplay(result.error())));
          return;
        }
        ref().notifier(userProvider).setUser(result.value());
        recordSignIn(ref(), result.value(), "email", false);
        setState(AuthState::authenticated());
      });
}

void SignupNotifier::signup(const std::string& email, const std::string& fullName,
                            const std::string& password) {
  setState(AuthState::loading());
  auto repo = ref().read(authRepositoryProvider);
  repo->createUserWithEmailAndPassword(
      email, fullName, password, [this, alive = lifetime(), repo](Outcome<UserModel> result) {
        if (!alive.alive()) return;
        if (!result.ok()) {
          recordAuthFailure(ref(), result.error(), "signup_failed", "SignupPage");
          setState(AuthState::error(authErrorMessageForDisplay(result.error())));
          return;
        }
        ref().notifier(userProvider).setUser(result.value());
        recordSignIn(ref(), result.value(), "email", true);
        setState(AuthState::authenticated());
      });
}

void ForgotPasswordNotifier::sendPasswordResetEmail(const std::string& email) {
  setState(AuthState::loading());
  auto repo = ref().read(authRepositoryProvider);
  repo->sendPasswordResetEmail(email, [this, alive = lifetime(), repo](Outcome<void> result) {
    if (!alive.alive()) return;
    setState(result.ok() ? AuthState::authenticated()
                         : AuthState::error(authErrorMessageForDisplay(result.error())));
  });
}

const NotifierProvider<LoginNotifier> loginProvider("loginProvider", {.autoDispose = true});
const NotifierProvider<SignupNotifier> signupProvider("signupProvider", {.autoDispose = true});
const NotifierProvider<ForgotPasswordNotifier> forgotPasswordProvider("forgotPasswordProvider",
                                                                      {.autoDispose = true});

}  // namespace veltaro
