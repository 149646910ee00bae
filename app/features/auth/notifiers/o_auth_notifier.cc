/*
 * Runs a sign-in with the outside provider chosen at construction, moving the state from loading
 * to authenticated or error and recording the outcome for analytics on the way.
 */
#include "app/features/auth/notifiers/o_auth_notifier.h"

#include "app/features/auth/notifiers/auth_analytics.h"
#include "app/features/auth/repositories/auth_repository.h"
#include "app/features/auth/utils/auth_exception.h"
#include "app/features/auth/utils/logout_flow.h"

namespace veltaro {

void OAuthNotifier::signInWithOAuth() {
  const std::string method = socialAuthMethodName(type_);
  setState(AuthState::loading());
  std::shared_ptr<AuthRepository> repo;
  // A repository that cannot be obtained ends in the error state here, so the page does not stay
  // on loading.
  try {
    repo = ref().read(authRepositoryProvider);
  } catch (...) {
    setState(AuthState::error(authErrorMessageForDisplay(std::current_exception())));
    return;
  }
  auto done = [this, alive = lifetime(), repo, method](Outcome<UserModel> result) {
    // A page that went away meanwhile took this holder with it: nothing more is written.
    if (!alive.alive()) return;
    if (!result.ok()) {
      recordAuthFailure(ref(), result.error(), method + "_signin_failed", "AuthPage");
      setState(AuthState::error(authErrorMessageForDisplay(result.error())));
      return;
    }
    // The user is stored before the state turns authenticated, because AuthPage reads userProvider
    // in reaction to that state.
    setSignedInUser(ref(), result.value());
    recordSignIn(ref(), result.value(), method, false);
    setState(AuthState::authenticated());
  };
  if (type_ == SocialAuthType::google) {
    repo->signInWithGoogle(done);
  } else {
    repo->signInWithApple(done);
  }
}

const NotifierProviderFamily<OAuthNotifier, SocialAuthType> oAuthProvider("oAuthProvider",
                                                                          {.autoDispose = true});

}  // namespace veltaro
