#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "app/core/state/lifetime.h"

namespace veltaro::ui {

// A page's own piece of state that consumer regions can watch (`ctx.watch(observable)`), so a
// change rebuilds only the regions that show it. Main-loop thread only.
template <typename T>
class Observable {
 public:
  Observable() = default;
  explicit Observable(T value) : value_(std::move(value)) {}
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  const T& value() const { return value_; }
  const T& operator*() const { return value_; }
  const T* operator->() const { return &value_; }

  // Replaces the value; listeners are told when it differs (always, for types without ==).
  void set(T value) {
    if constexpr (std::equality_comparable<T>) {
      if (value == value_) return;
    }
    value_ = std::move(value);
    notify();
  }
  // Changes the value in place and tells the listeners.
  template <typename F>
  void update(F change) {
    change(value_);
    notify();
  }
  void notify() {
    auto copy = listeners_;  // a listener may remove itself
    for (auto& [id, fn] : copy) {
      if (listeners_.count(id) != 0) fn();
    }
  }

  std::uint64_t addListener(std::function<void()> fn) {
    listeners_.emplace(next_, std::move(fn));
    return next_++;
  }
  void removeListener(std::uint64_t id) { listeners_.erase(id); }
  // Alive as long as this object; lets a listener outlive it safely.
  LifetimeToken token() const { return lifetime_.token(); }

 private:
  T value_{};
  std::map<std::uint64_t, std::function<void()>> listeners_;
  std::uint64_t next_ = 1;
  Lifetime lifetime_;
};

}  // namespace veltaro::ui
