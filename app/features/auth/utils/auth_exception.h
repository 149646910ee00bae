// The account layer's one error and the functions that turn any sign-in failure into a
// sentence for the person using the app.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace veltaro {

// A failure of the account layer: the sentence shown to the user and, when the failure came
// from the authentication service or one of the layer's own checks, a code.
class AuthException : public std::exception {
 public:
  explicit AuthException(std::string message, std::optional<std::string> code = std::nullopt);

  const std::string& message() const { return message_; }
  const std::optional<std::string>& code() const { return code_; }
  // "AuthException: <message> (code: <code or null>)".
  std::string toString() const { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

  bool operator==(const AuthException& other) const {
    return message_ == other.message_ && code_ == other.code_;
  }

 private:
  std::string message_;
  std::optional<std::string> code_;
  std::string text_;
};

// A failure reported by the cloud authentication service: its code ("wrong-password", ...) and
// its own message.
class CloudAuthException : public std::exception {
 public:
  CloudAuthException(std::string code, std::optional<std::string> message = std::nullopt);
  const std::string& code() const { return code_; }
  const std::optional<std::string>& message() const { return message_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string code_;
  std::optional<std::string> message_;
  std::string text_;
};

// A failure of a native sign-in facility reached through a platform channel.
class PlatformAuthException : public std::exception {
 public:
  PlatformAuthException(std::string code, std::optional<std::string> message = std::nullopt,
                        std::optional<std::string> details = std::nullopt);
  const std::string& code() const { return code_; }
  const std::optional<std::string>& message() const { return message_; }
  const std::optional<std::string>& details() const { return details_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string code_;
  std::optional<std::string> message_;
  std::optional<std::string> details_;
  std::string text_;
};

// The failures of Sign in with Apple.
enum class AppleAuthorizationErrorCode {
  canceled,
  failed,
  invalidResponse,
  notHandled,
  notInteractive,
  unknown,
  credentialImport,
  credentialExport,
  matchedExcludedCredential,
};
enum class AppleSignInErrorKind { authorization, notSupported, credentials, unknown };

class AppleSignInException : public std::exception {
 public:
  explicit AppleSignInException(
      AppleSignInErrorKind kind,
      AppleAuthorizationErrorCode authorizationCode = AppleAuthorizationErrorCode::unknown);
  AppleSignInErrorKind kind() const { return kind_; }
  AppleAuthorizationErrorCode authorizationCode() const { return authorizationCode_; }
  const char* what() const noexcept override { return "Apple sign in error"; }

 private:
  AppleSignInErrorKind kind_;
  AppleAuthorizationErrorCode authorizationCode_;
};

// The one entry for screens and notifiers: the sentence for any failure.
std::string authErrorMessageForDisplay(const std::exception_ptr& error);

std::string firebaseAuthErrorMessage(const CloudAuthException& error);
std::string platformAuthErrorMessage(const PlatformAuthException& error);
std::string appleAuthErrorMessage(const AppleSignInException& error);

// Whether a (lower-cased) error text names a misconfigured Google sign-in.
bool looksLikeGoogleConfigurationError(std::string_view text);

// A value for the start-up log lines of the Google sign-in: tokens, codes and bearer
// credentials hidden, at most 500 characters (then "..."). None gives "null".
std::string authLogValue(const std::optional<std::string>& value);

}  // namespace veltaro
