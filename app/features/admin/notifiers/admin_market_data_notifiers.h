#pragma once

// What the market-data editors watch besides their neighbours' notifiers: the operators' broker
// directory (`my_brokers`) and the holding fields stored on the stocks' documents, each a live
// read that follows every change. A failed read is an error the page offers to retry; a retry
// keeps the error shown, marked as retrying, until the new result.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/core/errors/message_exception.h"
#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/state/async.h"
#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"
#include "app/features/brokers/repositories/stored_holdings.h"
#include "app/features/stock/models/broker_model.h"

namespace veltaro {

// A live read's state: loading, then each result; a failure ends the read and is shown until
// `retry` starts it again.
template <typename T>
class LiveReadNotifier : public Notifier<AsyncValue<T>> {
 public:
  using State = AsyncValue<T>;
  State build() override {
    // After the build, so the first result always finds the state it replaces.
    postToMainLoop(this->lifetime(), [this] { watch(); });
    return State::loading();
  }
  void retry() {
    if (!this->mounted() || this->state().isLoading()) return;
    this->setState(this->state().reloading());
    registration_.remove();
    watch();
  }

 protected:
  virtual ListenerRegistration start(std::function<void(CloudResult<T>)> onChange) = 0;

 private:
  void watch() {
    auto life = this->lifetime();
    registration_ = start([this, life](CloudResult<T> result) {
      if (!life.alive()) return;
      if (!result) {
        return this->setState(
            State::error(std::make_exception_ptr(MessageException(result.error().message))));
      }
      this->setState(State::data(std::move(result).value()));
    });
  }
  ListenerRegistration registration_;
};

class AdminBrokersNotifier : public LiveReadNotifier<std::vector<BrokerModel>> {
 protected:
  ListenerRegistration start(
      std::function<void(CloudResult<std::vector<BrokerModel>>)> onChange) override;
};

extern const NotifierProvider<AdminBrokersNotifier> adminBrokersProvider;

class StoredHoldingsNotifier : public LiveReadNotifier<std::map<std::string, StoredHolding>> {
 protected:
  ListenerRegistration start(
      std::function<void(CloudResult<std::map<std::string, StoredHolding>>)> onChange) override;
};

extern const NotifierProvider<StoredHoldingsNotifier> storedHoldingsProvider;

}  // namespace veltaro
