#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace veltaro {

// A listener's hold on a stream; cancelling (or destroying) it stops delivery at once, also
// from inside a listener.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { cancel(); }

  void cancel() {
    if (auto c = std::exchange(cancel_, nullptr)) c();
  }
  bool active() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

namespace detail {

template <typename T>
struct BroadcastState {
  struct Listener {
    std::uint64_t id = 0;
    std::function<bool(const T&)> accepts;  // null: every value
    std::function<void(const T&)> onData;
    std::function<void()> onDone;
    bool active = true;
  };
  std::vector<std::shared_ptr<Listener>> listeners;
  std::uint64_t nextId = 1;
  bool closed = false;

  void remove(std::uint64_t id) {
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->active = false;
        listeners.erase(it);
        return;
      }
    }
  }
};

}  // namespace detail

// A listenable view of a broadcast stream, possibly filtered.
template <typename T>
class Stream {
 public:
  Stream() = default;

  // `onDone` runs when the stream closes. Listening to a closed stream only calls `onDone`.
  Subscription listen(std::function<void(const T&)> onData,
                      std::function<void()> onDone = nullptr) const {
    auto state = state_.lock();
    if (!state || state->closed) {
      if (onDone) onDone();
      return {};
    }
    auto listener = std::make_shared<typename detail::BroadcastState<T>::Listener>();
    listener->id = state->nextId++;
    listener->accepts = accepts_;
    listener->onData = std::move(onData);
    listener->onDone = std::move(onDone);
    state->listeners.push_back(listener);
    std::weak_ptr<detail::BroadcastState<T>> weak = state;
    return Subscription([weak, id = listener->id] {
      if (auto s = weak.lock()) s->remove(id);
    });
  }

  // The values for which `accepts` returns true.
  Stream where(std::function<bool(const T&)> accepts) const {
    Stream out = *this;
    if (accepts_) {
      out.accepts_ = [a = accepts_, b = std::move(accepts)](const T& v) { return a(v) && b(v); };
    } else {
      out.accepts_ = std::move(accepts);
    }
    return out;
  }

 private:
  template <typename>
  friend class BroadcastStream;
  explicit Stream(std::weak_ptr<detail::BroadcastState<T>> state) : state_(std::move(state)) {}
  std::weak_ptr<detail::BroadcastState<T>> state_;
  std::function<bool(const T&)> accepts_;
};

// Hands each value to every listener present when it is added, in order of subscription.
// Values added while nobody listens are dropped; main loop only.
template <typename T>
class BroadcastStream {
 public:
  BroadcastStream() : state_(std::make_shared<detail::BroadcastState<T>>()) {}
  BroadcastStream(const BroadcastStream&) = delete;
  BroadcastStream& operator=(const BroadcastStream&) = delete;

  Stream<T> stream() const { return Stream<T>(state_); }

  void add(const T& value) {
    if (state_->closed || state_->listeners.empty()) return;
    // A snapshot: listeners added meanwhile wait for the next value; cancelled ones are skipped.
    auto snapshot = state_->listeners;
    for (auto& l : snapshot) {
      if (l->active && (!l->accepts || l->accepts(value))) l->onData(value);
    }
  }

  void close() {
    if (state_->closed) return;
    state_->closed = true;
    auto snapshot = std::move(state_->listeners);
    state_->listeners.clear();
    for (auto& l : snapshot) {
      if (l->active) {
        l->active = false;
        if (l->onDone) l->onDone();
      }
    }
  }

  bool isClosed() const { return state_->closed; }
  bool hasListeners() const { return !state_->listeners.empty(); }

 private:
  std::shared_ptr<detail::BroadcastState<T>> state_;
};

}  // namespace veltaro
