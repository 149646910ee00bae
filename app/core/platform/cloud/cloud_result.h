#pragma once

#include <functional>
#include <string>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

namespace veltaro {

// A failure of a cloud service: a short machine code ("permission-denied", "not-found",
// "invalid-credential", ...) and a sentence that names what went wrong. Neither ever carries a
// password, token or action code. `details` holds what a server added to its error (a callable
// function's error details), null otherwise.
// The embedded store's error ("resource-exhausted") when the disk has no room for a write; the
// write is rolled back whole.
inline constexpr const char* kDocumentStoreDiskFull = "The disk is full, so nothing was written.";

struct CloudError {
  std::string code;
  std::string message;
  nlohmann::json details = nullptr;

  bool operator==(const CloudError&) const = default;
  std::string toString() const { return "[" + code + "] " + message; }
};

// The outcome of one cloud operation: a value or a `CloudError`.
template <typename T>
class CloudResult {
 public:
  CloudResult(T value) : state_(std::move(value)) {}
  CloudResult(CloudError error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const CloudError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, CloudError> state_;
};

// The result of an operation that gives nothing back.
struct CloudDone {
  bool operator==(const CloudDone&) const = default;
};
using CloudStatus = CloudResult<CloudDone>;

// Every asynchronous cloud call answers exactly once through one of these, on the main loop.
template <typename T>
using CloudCallback = std::function<void(CloudResult<T>)>;
using CloudStatusCallback = std::function<void(CloudStatus)>;

namespace cloud_errors {
inline CloudError make(std::string code, std::string message) {
  return CloudError{std::move(code), std::move(message)};
}
}  // namespace cloud_errors

}  // namespace veltaro
