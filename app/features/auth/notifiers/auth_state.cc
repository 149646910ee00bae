#include "app/features/auth/notifiers/auth_state.h"

namespace veltaro {

std::string AuthState::toString() const {
  switch (kind_) {
    case Kind::initial:
      return "AuthState.initial()";
    case Kind::loading:
      return "AuthState.loading()";
    case Kind::authenticated:
      return "AuthState.authenticated()";
    case Kind::error:
      return "AuthState.error(message: " + message_ + ")";
  }
  return "AuthState.initial()";
}

std::ostream& operator<<(std::ostream& out, const AuthState& state) {
  return out << state.toString();
}

std::string socialAuthMethodName(SocialAuthType type) {
  return type == SocialAuthType::google ? "google" : "apple";
}

std::string toString(SocialAuthType type) {
  return "SocialAuthType." + socialAuthMethodName(type);
}

std::string toString(AuthActionStatus status) {
  switch (status) {
    case AuthActionStatus::verifying:
      return "AuthActionStatus.verifying";
    case AuthActionStatus::resetForm:
      return "AuthActionStatus.resetForm";
    case AuthActionStatus::submitting:
      return "AuthActionStatus.submitting";
    case AuthActionStatus::success:
      return "AuthActionStatus.success";
    case AuthActionStatus::error:
      return "AuthActionStatus.error";
  }
  return "AuthActionStatus.verifying";
}

}  // namespace veltaro
