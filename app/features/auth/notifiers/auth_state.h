// The states of the sign-in holders and of the e-mail action link.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace veltaro {

// The state of the e-mail, social and forgot-password holders: initial, loading,
// authenticated (for the forgot-password holder: the e-mail was sent) or an error with the
// sentence for the user.
class AuthState {
 public:
  enum class Kind { initial, loading, authenticated, error };

  static AuthState initial() { return AuthState(Kind::initial, {}); }
  static AuthState loading() { return AuthState(Kind::loading, {}); }
  static AuthState authenticated() { return AuthState(Kind::authenticated, {}); }
  static AuthState error(std::string message) { return AuthState(Kind::error, std::move(message)); }

  Kind kind() const { return kind_; }
  bool isInitial() const { return kind_ == Kind::initial; }
  bool isLoading() const { return kind_ == Kind::loading; }
  bool isAuthenticated() const { return kind_ == Kind::authenticated; }
  bool isError() const { return kind_ == Kind::error; }
  // The error's sentence; empty for the other cases.
  const std::string& message() const { return message_; }

  bool operator==(const AuthState&) const = default;
  // "AuthState.initial()", ..., "AuthState.error(message: <message>)".
  std::string toString() const;

  // Calls the callback of the current case when given, else `orElse` (initial always goes there).
  template <typename R>
  R maybeWhen(const std::function<R()>& orElse, const std::function<R()>& onLoading = {},
              const std::function<R()>& onAuthenticated = {},
              const std::function<R(const std::string&)>& onError = {}) const {
    switch (kind_) {
      case Kind::loading:
        if (onLoading) return onLoading();
        break;
      case Kind::authenticated:
        if (onAuthenticated) return onAuthenticated();
        break;
      case Kind::error:
        if (onError) return onError(message_);
        break;
      case Kind::initial:
        break;
    }
    return orElse();
  }

 private:
  AuthState(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
  Kind kind_;
  std::string message_;
};

std::ostream& operator<<(std::ostream& out, const AuthState& state);

// The outside identity providers.
enum class SocialAuthType { google, apple };
// "google" or "apple".
std::string socialAuthMethodName(SocialAuthType type);
// "SocialAuthType.google" or "SocialAuthType.apple" (how an `oAuthProvider` member prints).
std::string toString(SocialAuthType type);

enum class AuthActionStatus { verifying, resetForm, submitting, success, error };
// "AuthActionStatus.<name>".
std::string toString(AuthActionStatus status);

// The state of an e-mail action link.
struct AuthActionState {
  AuthActionStatus status = AuthActionStatus::verifying;
  // The account's address as the reset-code check returned it (reset links only).
  std::optional<std::string> email;
  // The sentence shown on the result.
  std::optional<std::string> message;
  // Whether a user is signed in once the action is done.
  bool isSignedIn = false;

  bool operator==(const AuthActionState&) const = default;
  // The same state with another status and, when given, another message.
  AuthActionState copyWith(AuthActionStatus nextStatus,
                           std::optional<std::string> nextMessage = std::nullopt) const {
    return AuthActionState{nextStatus, email, nextMessage ? nextMessage : message, isSignedIn};
  }
};

}  // namespace veltaro
