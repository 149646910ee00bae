#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veltaro {

class HttpFailure;

enum class AppExceptionKind {
  noInternet,
  timeout,
  cancelled,
  server,
  authentication,
  permission,
  notFound,
  rateLimited,
  unknown,
};

// The fixed sentence shown to the user for a kind.
const char* appExceptionSentence(AppExceptionKind kind);

// A socket-level failure: refused connection, failed host lookup, connection reset.
class SocketException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Waiting for something took longer than allowed.
class TimeoutException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The app's one user-facing error: a kind, its fixed sentence and the HTTP status where there
// was one. No text of the underlying error ever reaches `message`.
class AppException : public std::exception {
 public:
  explicit AppException(AppExceptionKind kind, std::optional<int> statusCode = std::nullopt)
      : kind_(kind), statusCode_(statusCode) {}

  AppExceptionKind kind() const { return kind_; }
  const char* message() const { return appExceptionSentence(kind_); }
  std::optional<int> statusCode() const { return statusCode_; }
  const char* what() const noexcept override { return appExceptionSentence(kind_); }

  static AppException fromHttpError(const HttpFailure& failure);
  // Any thrown value; a null pointer stands for "no error".
  static AppException fromError(const std::exception_ptr& error);
  // Sorts an HTTP status into a kind.
  static AppException fromStatus(int statusCode);
  // Sorts an error by its text: no-connection phrases first, then time-out, else unknown.
  static AppException fromText(std::string_view text);

 private:
  AppExceptionKind kind_;
  std::optional<int> statusCode_;
};

// The sentence for any thrown value; never empty.
std::string safeErrorMessage(const std::exception_ptr& error);

}  // namespace veltaro
