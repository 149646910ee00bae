#include "app/features/auth/notifiers/login_notifier.h"

#include "app/features/auth/notifiers/auth_analytics.h"
#include "app/features/auth/repositories/auth_repository.h"
#include "app/features/auth/utils/auth_exception.h"
#include "app/features/auth/utils/logout_flow.h"

namespace veltaro {

namespace {

// The repository, or none (the state then shows the failure) when the cloud is not available.
std::shared_ptr<AuthRepository> repositoryOr(Ref& ref, const std::function<void(AuthState)>& set) {
  try {
    return ref.read(authRepositoryProvider);
  } catch (...) {
    set(AuthState::error(authErrorMessageForDisplay(std::current_exception())));
    return nullptr;
  }
}

}  // namespace

void LoginNotifier::login(const std::string& email, const std::string& password) {
  setState(AuthState::loading());
  auto repo = repositoryOr(ref(), [this](AuthState s) { setState(std::move(s)); });
  if (!repo) return;
  repo->signInWithEmailAndPassword(
      email, password, [this, alive = lifetime(), repo](Outcome<UserModel> result) {
        if (!alive.alive()) return;
        if (!result.ok()) {
          recordAuthFailure(ref(), result.error(), "login_failed", "LoginPage");
          setState(AuthState::error(authErrorMessageForDisplay(result.error())));
          return;
        }
        setSignedInUser(ref(), result.value());
        recordSignIn(ref(), result.value(), "email", false);
        setState(AuthState::authenticated());
      });
}

void SignupNotifier::signup(const std::string& email, const std::string& fullName,
                            const std::string& password) {
  setState(AuthState::loading());
  auto repo = repositoryOr(ref(), [this](AuthState s) { setState(std::move(s)); });
  if (!repo) return;
  repo->createUserWithEmailAndPassword(
      email, fullName, password, [this, alive = lifetime(), repo](Outcome<UserModel> result) {
        if (!alive.alive()) return;
        if (!result.ok()) {
          recordAuthFailure(ref(), result.error(), "signup_failed", "SignupPage");
          setState(AuthState::error(authErrorMessageForDisplay(result.error())));
          return;
        }
        setSignedInUser(ref(), result.value());
        recordSignIn(ref(), result.value(), "email", true);
        setState(AuthState::authenticated());
      });
}

void ForgotPasswordNotifier::sendPasswordResetEmail(const std::string& email) {
  setState(AuthState::loading());
  auto repo = repositoryOr(ref(), [this](AuthState s) { setState(std::move(s)); });
  if (!repo) return;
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
