#pragma once

#include <memory>

namespace veltaro {

// A weak view of a Lifetime: says whether its owner (a page, a notifier's build, a container)
// is still there. Copy it into continuations; check it on the main loop before touching the owner.
class LifetimeToken {
 public:
  // A token bound to nothing: never alive.
  LifetimeToken() = default;

  bool alive() const { return !state_.expired(); }

  // A token that is alive for the whole process, for work that has no owner to outlive.
  static LifetimeToken always();

 private:
  friend class Lifetime;
  explicit LifetimeToken(std::weak_ptr<const int> state) : state_(std::move(state)) {}
  std::weak_ptr<const int> state_;
};

// Owns one lifetime: alive from construction until end() or destruction. Moving a Lifetime keeps
// its tokens alive under the new owner.
class Lifetime {
 public:
  Lifetime() : state_(std::make_shared<const int>(0)) {}
  Lifetime(Lifetime&&) noexcept = default;
  Lifetime& operator=(Lifetime&&) noexcept = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  ~Lifetime() = default;

  LifetimeToken token() const { return LifetimeToken(state_); }
  bool alive() const { return state_ != nullptr; }

  // Ends the lifetime now: every token taken so far is dead.
  void end() { state_.reset(); }
  // Ends the current lifetime and starts a fresh one (earlier tokens stay dead).
  void renew() { state_ = std::make_shared<const int>(0); }

 private:
  std::shared_ptr<const int> state_;
};

}  // namespace veltaro
