#include "app/features/auth/notifiers/auth_action_notifier.h"

#include "app/core/notifiers/user_notifier.h"
#include "app/core/platform/cloud/cloud_auth.h"
#include "app/features/auth/repositories/auth_repository.h"
#include "app/features/auth/utils/auth_exception.h"
#include "app/features/auth/utils/logout_flow.h"

namespace veltaro {

void AuthActionNotifier::initialize(const std::string& mode, const std::string& code) {
  if (started_) return;
  started_ = true;
  std::shared_ptr<AuthRepository> repo;
  try {
    repo = ref().read(authRepositoryProvider);
  } catch (...) {
    setState(AuthActionState{AuthActionStatus::error, std::nullopt,
                             authErrorMessageForDisplay(std::current_exception()), false});
    return;
  }
  const bool signedIn = repo->isSignedIn();
  auto with = [signedIn](AuthActionStatus status, std::optional<std::string> message,
                         std::optional<std::string> email = std::nullopt) {
    return AuthActionState{status, std::move(email), std::move(message), signedIn};
  };
  auto fail = [this, with](const std::exception_ptr& error) {
    setState(with(AuthActionStatus::error, authErrorMessageForDisplay(error)));
  };
  if (code.empty()) {
    setState(with(AuthActionStatus::success,
                  "You\u2019re all set. You can sign in with your new password."));
    return;
  }
  if (mode == kActionModeResetPassword) {
    repo->verifyPasswordResetCode(
        code, [this, alive = lifetime(), with, fail](Outcome<std::string> email) {
          if (!alive.alive()) return;
          if (!email.ok()) return fail(email.error());
          setState(with(AuthActionStatus::resetForm, std::nullopt, email.value()));
        });
    return;
  }
  if (mode == kActionModeVerifyEmail || mode == kActionModeRecoverEmail) {
    const bool recover = mode == kActionModeRecoverEmail;
    if (!recover && repo->isCurrentEmailVerified()) {
      setState(with(AuthActionStatus::success, "Your email is already verified."));
      return;
    }
    const std::string done =
        recover ? "Your email change has been reverted." : "Your email has been verified.";
    repo->applyEmailVerificationCode(code, [this, alive = lifetime(), signedIn, with, fail,
                                            done](Outcome<void> applied) {
      if (!alive.alive()) return;
      if (!applied.ok()) return fail(applied.error());
      if (!signedIn) return setState(with(AuthActionStatus::success, done));
      ref()
          .notifier(userProvider)
          .refreshEmailVerificationStatus([this, alive, with, fail, done](Outcome<void> refreshed) {
            if (!alive.alive()) return;
            if (!refreshed.ok()) return fail(refreshed.error());
            setState(with(AuthActionStatus::success, done));
          });
    });
    return;
  }
  setState(AuthActionState{AuthActionStatus::error, std::nullopt,
                           "This link is not valid. Please request a new one.", false});
}

void AuthActionNotifier::submitNewPassword(const std::string& newPassword,
                                           const std::string& code) {
  const AuthActionState remembered = state();
  setState(remembered.copyWith(AuthActionStatus::submitting));
  std::shared_ptr<AuthRepository> repo;
  try {
    repo = ref().read(authRepositoryProvider);
  } catch (...) {
    setState(remembered.copyWith(AuthActionStatus::error,
                                 authErrorMessageForDisplay(std::current_exception())));
    return;
  }
  repo->confirmPasswordReset(
      newPassword, code,
      [this, alive = lifetime(), repo, remembered, newPassword](Outcome<void> reset) {
        if (!alive.alive()) return;
        if (!reset.ok()) {
          setState(remembered.copyWith(AuthActionStatus::error,
                                       authErrorMessageForDisplay(reset.error())));
          return;
        }
        auto finish = [this, remembered](bool signedIn) {
          AuthActionState next = remembered;
          next.status = AuthActionStatus::success;
          next.message = "Your password has been updated.";
          next.isSignedIn = signedIn;
          setState(next);
        };
        const std::string email = remembered.email.value_or("");
        if (email.empty()) return finish(false);
        // Signing in with the new password is a convenience: its failure leaves the reset done.
        repo->signInWithEmailAndPassword(
            email, newPassword, [this, alive, finish](Outcome<UserModel> signedIn) {
              if (!alive.alive()) return;
              if (!signedIn.ok()) return finish(false);
              resetPerUserProviders(ref().container());
              // The load reports its failure in the user state, not in its outcome: signed in
              // means a user record is held now.
              ref().notifier(userProvider).fetchCurrentUser([this, alive, finish](Outcome<void>) {
                if (!alive.alive()) return;
                const UserState& user = ref().read(userProvider);
                finish(!user.error && user.user.has_value());
              });
            });
      });
}

const NotifierProvider<AuthActionNotifier> authActionProvider("authActionProvider",
                                                              {.autoDispose = true});

}  // namespace veltaro
