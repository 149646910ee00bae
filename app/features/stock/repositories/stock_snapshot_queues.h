#pragma once

// The machinery under the live list hubs: a decode queue that lets one live payload decode at a
// time with at most one waiting (a newer payload replaces the waiting one), a write queue that
// writes one snapshot at a time and always the newest pending, and a guard that drops results
// finishing after their owner was disposed. Main loop only; continuations are plain callbacks.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/main_loop.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

using StockList = std::vector<StockModel>;

// One payload decodes at a time; while it runs at most one more waits, a newer payload replacing
// the waiting one. What one decode yields: a value, no value (superseded, closed, or a payload
// without a list), or the failure of the decoder.
template <typename V>
class SnapshotDecodeQueue {
 public:
  using Result = Outcome<std::optional<V>>;
  using Callback = std::function<void(Result)>;
  // `decoder` decodes one payload and calls its callback once, later, on the main loop.
  using Decoder = std::function<void(std::string payload, Callback done)>;

  explicit SnapshotDecodeQueue(Decoder decoder) : state_(std::make_shared<State>()) {
    state_->decoder = std::move(decoder);
  }

  // `done` receives the value, or none when a newer payload superseded this one while it waited
  // or the queue is closed (then asynchronously).
  void decode(std::string text, Callback done) {
    auto& s = *state_;
    if (s.closed) {
      postToMainLoop([done = std::move(done)] { done(Result::success(std::nullopt)); });
      return;
    }
    Pending item{std::move(text), std::move(done)};
    if (s.running) {
      if (s.pending) {
        auto superseded = std::move(s.pending->done);
        s.pending = std::move(item);
        superseded(Result::success(std::nullopt));
      } else {
        s.pending = std::move(item);
      }
      return;
    }
    s.running = true;
    run(state_, std::move(item));
  }

  // A waiting payload's caller receives no value; a decode in progress still delivers.
  void close() {
    auto& s = *state_;
    if (s.closed) return;
    s.closed = true;
    if (s.pending) {
      auto done = std::move(s.pending->done);
      s.pending.reset();
      done(Result::success(std::nullopt));
    }
  }

  bool running() const { return state_->running; }
  bool hasPending() const { return state_->pending.has_value(); }

 private:
  struct Pending {
    std::string payload;
    Callback done;
  };
  struct State {
    Decoder decoder;
    bool running = false;
    bool closed = false;
    std::optional<Pending> pending;
  };

  static void run(const std::shared_ptr<State>& state, Pending item) {
    auto done = std::make_shared<Callback>(std::move(item.done));
    state->decoder(std::move(item.payload), [state, done](Result result) {
      (*done)(std::move(result));
      std::optional<Pending> next = std::move(state->pending);
      state->pending.reset();
      if (!next || state->closed) {
        state->running = false;
        if (next) next->done(Result::success(std::nullopt));
        return;
      }
      run(state, std::move(*next));
    });
  }

  std::shared_ptr<State> state_;
};

using StockSnapshotDecodeQueue = SnapshotDecodeQueue<StockList>;
using DecodeResult = StockSnapshotDecodeQueue::Result;
using DecodeCallback = StockSnapshotDecodeQueue::Callback;

// Writes one value at a time and always the newest value pending; values replaced while they
// waited are never written.
template <typename T>
class LatestSnapshotWriteQueue {
 public:
  // `write` writes one value and calls its callback once, later, with the failure or null.
  using Write = std::function<void(T value, std::function<void(std::exception_ptr)> done)>;
  // Called when the drain that wrote this value (or a newer one) ends, with its first failure.
  using Drained = std::function<void(std::exception_ptr)>;

  explicit LatestSnapshotWriteQueue(Write write) : state_(std::make_shared<State>()) {
    state_->write = std::move(write);
  }

  void add(T value, Drained drained = nullptr) {
    auto& s = *state_;
    if (s.closed) {
      if (drained) drained(nullptr);
      return;
    }
    s.pendingValue = std::move(value);
    if (drained) s.waiters.push_back(std::move(drained));
    if (!s.draining) {
      s.draining = true;
      drainNext(state_);
    }
  }

  // Drops the value waiting; `closed` runs when the write in progress ends (at once if none).
  void close(std::function<void()> closed = nullptr) {
    auto& s = *state_;
    s.closed = true;
    s.pendingValue.reset();
    if (!s.draining) {
      if (closed) closed();
      return;
    }
    if (closed) s.waiters.push_back([closed](std::exception_ptr) { closed(); });
  }

  bool draining() const { return state_->draining; }

 private:
  struct State {
    Write write;
    std::optional<T> pendingValue;
    bool draining = false;
    bool closed = false;
    std::exception_ptr firstFailure;
    std::vector<Drained> waiters;
  };

  static void drainNext(const std::shared_ptr<State>& state) {
    auto& s = *state;
    if (!s.pendingValue) {
      s.draining = false;
      auto waiters = std::move(s.waiters);
      s.waiters.clear();
      auto failure = std::exchange(s.firstFailure, nullptr);
      for (auto& w : waiters) w(failure);
      return;
    }
    T value = std::move(*s.pendingValue);
    s.pendingValue.reset();
    s.write(std::move(value), [state](std::exception_ptr failure) {
      if (failure && !state->firstFailure) state->firstFailure = failure;
      drainNext(state);
    });
  }

  std::shared_ptr<State> state_;
};

// Drops results that finish after their owner was disposed.
class SnapshotLifecycleGuard {
 public:
  SnapshotLifecycleGuard() : state_(std::make_shared<State>()) {}

  // Wraps `done` so that it receives no value when the guard was disposed meanwhile. A failure
  // passes through unchanged.
  template <typename V>
  std::function<void(Outcome<std::optional<V>>)> guard(
      std::function<void(Outcome<std::optional<V>>)> done) const {
    return [state = state_, generation = state_->generation,
            done = std::move(done)](Outcome<std::optional<V>> result) {
      if (result.ok() && (state->disposed || state->generation != generation)) {
        done(Outcome<std::optional<V>>::success(std::nullopt));
        return;
      }
      done(std::move(result));
    };
  }

  void dispose() {
    state_->disposed = true;
    ++state_->generation;
  }
  bool disposed() const { return state_->disposed; }

 private:
  struct State {
    std::int64_t generation = 0;
    bool disposed = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace veltaro
