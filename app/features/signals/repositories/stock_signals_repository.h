/*
 * Declares the repository that fetches signals and the notifier that keeps one symbol's load,
 * joined by two providers. The family builds a notifier from a symbol, and the notifier's fetch
 * override supplies the data that ReloadingNotifier asks for.
 */
#pragma once

// The stock's technical signals from GET /api/signals/<SYMBOL>, one auto-disposing load per
// symbol.

#include <memory>
#include <stdexcept>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/signals/models/stock_signals.h"

namespace veltaro {

// A forward declaration is enough here because the header only holds a shared_ptr to the client.
class VeltaroApiClient;

class StockSignalsException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StockSignalsRepository {
 public:
  explicit StockSignalsRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~StockSignalsRepository() = default;
  // Virtual, so a subclass can replace the network call behind the provider's base-class pointer.
  virtual void fetch(const std::string& symbol, LifetimeToken owner,
                     std::function<void(Outcome<StockSignals>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<StockSignalsRepository>> stockSignalsRepositoryProvider;

class StockSignalsNotifier : public ReloadingNotifier<StockSignals> {
 public:
  explicit StockSignalsNotifier(std::string symbol) : symbol_(std::move(symbol)) {}

 protected:
  void fetch(LifetimeToken owner, std::function<void(Outcome<StockSignals>)> done) override;

 private:
  std::string symbol_;
};

// A failed load is an error without a value.
extern const NotifierProviderFamily<StockSignalsNotifier, std::string> stockSignalsProvider;

}  // namespace veltaro
