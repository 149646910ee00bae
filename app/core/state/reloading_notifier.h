// A notifier whose state is one backend read (loading, data or error): the read starts when the
// provider is created and again on `refresh`; an overtaken read never lands.
#pragma once

#include <functional>
#include <utility>

#include "app/core/state/async.h"
#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"

namespace veltaro {

// A notifier of one backend read: loading at first, reloaded by `refresh`.
template <typename T>
class ReloadingNotifier : public Notifier<AsyncValue<T>> {
 public:
  AsyncValue<T> build() override {
    postToMainLoop(this->lifetime(), [this] { load({}); });
    return AsyncValue<T>::loading();
  }
  // Loading (the last data stays readable), then the data or the failure; `done` runs when the
  // new state is set, or at once when the notifier is gone.
  void refresh(std::function<void()> done = {}) {
    if (!this->mounted()) {
      if (done) done();
      return;
    }
    this->setState(this->state().reloading());
    load(std::move(done));
  }

 protected:
  // Reads the data; `done` runs on the main loop while `owner` lives.
  virtual void fetch(LifetimeToken owner, std::function<void(Outcome<T>)> done) = 0;

 private:
  void load(std::function<void()> done) {
    auto ticket = generation_.next();
    fetch(this->lifetime(), [this, ticket, done](Outcome<T> result) {
      if (ticket.current()) {
        this->setState(result.ok() ? AsyncValue<T>::data(std::move(result).value())
                                   : this->state().failedWith(result.error()));
      }
      if (done) done();
    });
  }
  RequestGeneration generation_;
};

}  // namespace veltaro
