#pragma once

// Reads the market-wide broker dominance list from the backend, and one stock's broker flow (its
// brokers' accumulation and distribution) that a dominance row is built from. Every failure of
// either reaches the caller as a BrokerDominanceException whose text is one sentence for the
// user.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/brokers/repositories/broker_side_reads.h"

namespace veltaro {

class BrokerDominanceException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  std::string message() const { return what(); }
};

// The query keys of one list, in the order they are sent: duration, group, minRatio, then side
// and sector only when chosen (an empty sector sends none).
QueryParameters brokerDominanceQuery(BrokerDominanceGroup group, DominanceRatioThreshold threshold,
                                     const std::optional<std::string>& sector,
                                     std::optional<DominanceSide> side, AccDistTimeframe timeframe);

// Tests replace the operations through a subclass.
class BrokerDominanceRepository {
 public:
  explicit BrokerDominanceRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~BrokerDominanceRepository() = default;

  // GET /api/broker-dominance. A 400 gives "Request rejected: <server text>." (or "Request
  // rejected by the server."), another status or a body that is no object "Failed to load
  // (status=N).", a 503 the "being prepared" sentence, any other transport failure the app's
  // safe sentence (logged).
  virtual void fetch(BrokerDominanceGroup group, DominanceRatioThreshold threshold,
                     std::optional<std::string> sector, std::optional<DominanceSide> side,
                     AccDistTimeframe timeframe, LifetimeToken owner,
                     std::function<void(Outcome<BrokerDominanceFetch>)> done);

  // The stock's broker flow (size 200 each side), rows named from `namesById`. A transport
  // failure fails it (a 503 with the "being prepared" sentence); a side's bad reply only empties
  // that side.
  virtual void fetchStockFlow(const BrokerNames& namesById, const std::string& symbol,
                              AccDistTimeframe timeframe, LifetimeToken owner,
                              std::function<void(Outcome<StockBrokerFlow>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<BrokerDominanceRepository>> brokerDominanceRepositoryProvider;

}  // namespace veltaro
