#pragma once

// The one reader of the four broker-intelligence lists: pages fetched one after another, 100 ms
// apart, at most 50 per fetch; a 429 waits a second and tries once more; a 503 is the "being
// prepared" sentence; every other failure a `BrokerIntelException` with one sentence for the
// user. A malformed body (content not a list, a text field of another type) reaches the caller
// as it is.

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
#include "app/core/state/timer_source.h"
#include "app/features/brokers/models/broker_intel_records.h"

namespace veltaro {

class BrokerIntelException : public std::runtime_error {
 public:
  explicit BrokerIntelException(const std::string& message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
};

inline constexpr const char* kBrokerIntelPreparing =
    "Broker intelligence data is being prepared. Please try again shortly.";

class BrokerIntelApiRepository {
 public:
  BrokerIntelApiRepository(std::shared_ptr<VeltaroApiClient> client,
                           std::shared_ptr<TimerSource> timers = TimerSource::app())
      : client_(std::move(client)), timers_(std::move(timers)) {}
  virtual ~BrokerIntelApiRepository() = default;

  using Accumulators = BrokerIntelRows<AggressiveAccumulator>;
  using Leaders = BrokerIntelRows<DistributionLeader>;
  using DateRange = std::optional<std::string>;

  virtual void fetchAggressiveAccumulators(std::optional<std::string> sector,
                                           AccDistTimeframe timeframe,
                                           std::function<void(Outcome<Accumulators>)> done);
  virtual void fetchAggressiveAccumulatorsDateRange(std::optional<std::string> sector,
                                                    AccDistTimeframe timeframe,
                                                    std::function<void(Outcome<DateRange>)> done);
  virtual void fetchDistributionLeaders(std::optional<std::string> sector,
                                        AccDistTimeframe timeframe,
                                        std::function<void(Outcome<Leaders>)> done);
  virtual void fetchDistributionLeadersDateRange(std::optional<std::string> sector,
                                                 AccDistTimeframe timeframe,
                                                 std::function<void(Outcome<DateRange>)> done);
  virtual void fetchAggressiveHolding(
      intel::HoldingSort sort, HoldingThreshold threshold,
      std::function<void(Outcome<std::vector<AggressiveHolding>>)> done);
  virtual void fetchMatchingPairs(std::optional<std::string> sector, std::int64_t threshold,
                                  std::function<void(Outcome<std::vector<MatchingPair>>)> done);

  // One page's body (a JSON object), with the 429 retry and the failure sentences.
  void pageData(const std::string& path, QueryParameters query,
                std::function<void(Outcome<nlohmann::json>)> done);
  // Every page of a list, read by `read` (which may leave a row out).
  template <typename T>
  void paginated(const std::string& path, QueryParameters query, int pageSize,
                 std::function<std::optional<T>(const nlohmann::json&)> read,
                 std::function<void(Outcome<BrokerIntelRows<T>>)> done);

 private:
  void dateRange(const std::string& path, QueryParameters query,
                 std::function<void(Outcome<DateRange>)> done);

  std::shared_ptr<VeltaroApiClient> client_;
  std::shared_ptr<TimerSource> timers_;
  Lifetime life_;
};

extern const Provider<std::shared_ptr<BrokerIntelApiRepository>> brokerIntelApiRepositoryProvider;

}  // namespace veltaro
