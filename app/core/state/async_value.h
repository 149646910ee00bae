// The state of an asynchronous notifier: loading, data or error. A reload (loading) and a failed
// reload (error) keep the last data, so a screen can go on showing it; a reload after a failure
// (a Retry) keeps the failure too, marked as retrying, until the new result replaces it.
#pragma once

#include <exception>
#include <optional>
#include <utility>

namespace veltaro {

template <typename T>
class AsyncValue {
 public:
  static AsyncValue loading() { return AsyncValue(Phase::loading, std::nullopt, nullptr); }
  static AsyncValue data(T value) { return AsyncValue(Phase::data, std::move(value), nullptr); }
  static AsyncValue error(std::exception_ptr error) {
    return AsyncValue(Phase::error, std::nullopt, std::move(error));
  }

  // The same state loading again, with its last data kept; a failure stays, marked retrying.
  AsyncValue reloading() const {
    if (phase_ == Phase::error) {
      AsyncValue again(Phase::error, value_, error_);
      again.retrying_ = true;
      return again;
    }
    return AsyncValue(Phase::loading, value_, nullptr);
  }
  // A failure that keeps the last data of this state.
  AsyncValue failedWith(std::exception_ptr error) const {
    return AsyncValue(Phase::error, value_, std::move(error));
  }

  // Also true while a failure is retried.
  bool isLoading() const { return phase_ == Phase::loading || retrying_; }
  // The last load failed; true also while it is retried (the failure is still what to show).
  bool hasError() const { return phase_ == Phase::error; }
  // A failure being loaded again: the screen keeps the failure, marked as retrying.
  bool isRetrying() const { return retrying_; }
  // True when the last load succeeded (not loading again, not failed).
  bool hasData() const { return phase_ == Phase::data; }
  // The data of the last successful load, also while loading again or after a failed reload;
  // null when there is none.
  const T* value() const { return value_ ? &*value_ : nullptr; }
  std::exception_ptr error() const { return error_; }

  bool operator==(const AsyncValue&) const = default;

 private:
  enum class Phase { loading, data, error };
  AsyncValue(Phase phase, std::optional<T> value, std::exception_ptr error)
      : phase_(phase), value_(std::move(value)), error_(std::move(error)) {}

  Phase phase_;
  std::optional<T> value_;
  std::exception_ptr error_;
  bool retrying_ = false;
};

}  // namespace veltaro
