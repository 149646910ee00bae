// A notifier whose state is one backend read (loading, data or error): the read starts when the
// provider is created and again on `refresh`; an overtaken read never lands, a success is stamped
// with the moment it arrived and a failed refresh keeps the data with its stamp (latest_reply.h).
#pragma once

#include <functional>
#include <utility>

#include "app/core/state/async.h"
#include "app/core/state/async_value.h"
#include "app/core/state/latest_reply.h"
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
  // The same read without the loading mark: what is shown stays as it is until the answer
  // replaces it, as when another screen changed the same records.
  void refreshQuietly(std::function<void()> done = {}) {
    if (!this->mounted()) {
      if (done) done();
      return;
    }
    load(std::move(done));
  }

 protected:
  // Reads the data; `done` runs on the main loop while `owner` lives.
  virtual void fetch(LifetimeToken owner, std::function<void(Outcome<T>)> done) = 0;

 private:
  void load(std::function<void()> done) {
    fetch(this->lifetime(), LatestReply::answer<Outcome<T>>(
                                requests_.next(),
                                [this](Outcome<T> result) {
                                  AsyncValue<T> next = this->state();
                                  landReply(std::move(result), next, ReplyMoment::clock::now());
                                  this->setState(std::move(next));
                                },
                                std::move(done)));
  }
  LatestReply requests_;
};

}  // namespace veltaro
