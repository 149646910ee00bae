/*
 * Gives each SocialAuthType its own sign-in state holder, so a Google attempt that is loading or
 * has failed leaves the Apple state alone.
 */
#pragma once

#include "app/core/state/provider.h"
#include "app/features/auth/notifiers/auth_state.h"

namespace veltaro {

// The sign-in with one outside identity provider.
class OAuthNotifier : public Notifier<AuthState> {
 public:
  explicit OAuthNotifier(SocialAuthType type) : type_(type) {}
  AuthState build() override { return AuthState::initial(); }
  void signInWithOAuth();
  SocialAuthType type() const { return type_; }

 private:
  SocialAuthType type_;
};

extern const NotifierProviderFamily<OAuthNotifier, SocialAuthType> oAuthProvider;

}  // namespace veltaro
