#pragma once

// The strategy lab's backend: the flagship plan, the market breadth and any plan's picks. A
// failure arrives as a StrategiesException whose message is the sentence to show; the breadth
// never fails (a failed one is the risk-off fallback).

#include <functional>
#include <memory>

#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/strategies/lab/models/strategies_models.h"

namespace veltaro {

class VeltaroApiClient;

class StrategiesRepository {
 public:
  explicit StrategiesRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~StrategiesRepository() = default;

  virtual void fetchAlpha(LifetimeToken owner, std::function<void(Outcome<AlphaResponse>)> done);
  virtual void fetchStrategy(StrategyKind kind, LifetimeToken owner,
                             std::function<void(Outcome<StrategyResult>)> done);
  virtual void fetchBreadth(LifetimeToken owner, std::function<void(BreadthResponse)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<StrategiesRepository>> strategiesRepositoryProvider;

}  // namespace veltaro
