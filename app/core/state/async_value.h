// The state of an asynchronous notifier: loading, data or error. A reload (loading) and a failed
// reload (error) keep the last data, so a screen can go on showing it; a reload after a failure
// (a Retry) keeps the failure too, marked as retrying, until the new result replaces it. Data may
// carry the moment it arrived (`asOf`), which a reload and a failed reload keep with it, so a
// screen can say what time the data it still shows dates from.
#pragma once

#include <chrono>
#include <exception>
#include <optional>
#include <utility>

namespace veltaro {

template <typename T>
class AsyncValue {
 public:
  static AsyncValue loading() { return AsyncValue(Phase::loading, std::nullopt, nullptr); }
  using Moment = std::chrono::system_clock::time_point;

  static AsyncValue data(T value) { return AsyncValue(Phase::data, std::move(value), nullptr); }
  // Data that arrived at `at`.
  static AsyncValue data(T value, Moment at) {
    AsyncValue v(Phase::data, std::move(value), nullptr);
    v.asOf_ = at;
    return v;
  }
  static AsyncValue error(std::exception_ptr error) {
    return AsyncValue(Phase::error, std::nullopt, std::move(error));
  }

  // The same state loading again, with its last data kept; a failure stays, marked retrying.
  AsyncValue reloading() const {
    if (phase_ == Phase::error) {
      AsyncValue again(Phase::error, value_, error_);
      again.retrying_ = true;
      again.asOf_ = asOf_;
      return again;
    }
    AsyncValue again(Phase::loading, value_, nullptr);
    again.asOf_ = asOf_;
    return again;
  }
  // A failure that keeps the last data of this state, and the moment it dates from.
  AsyncValue failedWith(std::exception_ptr error) const {
    AsyncValue failed(Phase::error, value_, std::move(error));
    failed.asOf_ = asOf_;
    return failed;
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
  // When the kept data arrived, if it was stamped.
  std::optional<Moment> asOf() const { return asOf_; }
  // A failed reload with the last data still kept: the screen shows it marked with `asOf`.
  bool isStale() const { return phase_ == Phase::error && value_.has_value(); }

  bool operator==(const AsyncValue&) const = default;

 private:
  enum class Phase { loading, data, error };
  AsyncValue(Phase phase, std::optional<T> value, std::exception_ptr error)
      : phase_(phase), value_(std::move(value)), error_(std::move(error)) {}

  Phase phase_;
  std::optional<T> value_;
  std::exception_ptr error_;
  bool retrying_ = false;
  std::optional<Moment> asOf_;
};

}  // namespace veltaro
