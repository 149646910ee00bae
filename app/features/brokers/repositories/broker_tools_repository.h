#pragma once

// The broker tools' reads over the REST client: accumulation/distribution rows and the top
// brokers (never failing: every outcome is a result with its error text), and the broker houses
// and sectors, each with its own repository (read once per run, again after a failure).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/state/async.h"
#include "app/core/state/async_value.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/brokers/models/acc_dist_response.h"
#include "app/features/brokers/models/broker_house.h"
#include "app/features/brokers/repositories/broker_side_reads.h"

namespace veltaro {

class VeltaroApiClient;

inline constexpr const char* kBrokerAnalysisPreparing =
    "Broker analysis data is being prepared. Please try again shortly.";

// Tests replace the operations through a subclass.
class AccumulationDistributionRepository {
 public:
  explicit AccumulationDistributionRepository(std::shared_ptr<VeltaroApiClient> client,
                                              CloudServices cloud = {})
      : client_(std::move(client)), cloud_(std::move(cloud)) {}
  virtual ~AccumulationDistributionRepository() = default;

  // One page of the accumulation (or distribution) side, after `existing`. Failures:
  // the being-prepared text for a 503, "Failed to fetch data: status=N" for another reply,
  // "Network error: " and the client's sentence for a transport failure. A failure never carries
  // `existing`.
  virtual void fetchRows(bool distribution, const AccDistQuery& query,
                         std::vector<AccDistEntry> existing, LifetimeToken owner,
                         std::function<void(AccDistResponse)> done);

  // Both sides at once; a 503 side fails the whole call with the being-prepared text (a
  // side that is not ready is no empty success), another status with "Network error: top-brokers
  // fetch failed: status=N".
  virtual void fetchTopBrokers(std::int64_t limit, AccDistTimeframe timeframe, LifetimeToken owner,
                               std::function<void(TopBrokersResponse)> done);

  // The older read of the cloud's precomputed rows (broker_aggregates/data/<period key>), 100 a
  // page by accumulated amount, largest first; `lastDocId` goes on after that document (from the
  // top when it is gone), after `existing` rows. A failure is "Failed to fetch data: " and why.
  virtual void fetchAll(AccDistTimeframe timeframe, std::optional<std::string> lastDocId,
                        std::optional<std::vector<AccDistEntry>> existing,
                        std::function<void(AccDistResponse)> done);

  static constexpr std::int64_t kAggregatePage = 100;

 private:
  std::shared_ptr<VeltaroApiClient> client_;
  CloudServices cloud_;
};

extern const Provider<std::shared_ptr<AccumulationDistributionRepository>>
    accumulationDistributionRepositoryProvider;

class BrokerHousesRepository {
 public:
  explicit BrokerHousesRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~BrokerHousesRepository() = default;
  // GET /api/broker-houses; "broker-houses fetch failed: status=N" for another reply.
  virtual void fetchAll(LifetimeToken owner,
                        std::function<void(Outcome<std::vector<BrokerHouse>>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<BrokerHousesRepository>> brokerHousesRepositoryProvider;

class BrokerSectorsRepository {
 public:
  explicit BrokerSectorsRepository(std::shared_ptr<VeltaroApiClient> client)
      : client_(std::move(client)) {}
  virtual ~BrokerSectorsRepository() = default;
  // GET /api/broker-analysis/sectors; "sectors fetch failed: status=N" for another reply.
  virtual void fetchAll(LifetimeToken owner,
                        std::function<void(Outcome<std::vector<BrokerSector>>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<BrokerSectorsRepository>> brokerSectorsRepositoryProvider;

// Kept alive: read on first use and held for the run. A failed read is tried again by the next
// `ensureLoaded` (a screen opening), so one bad moment does not empty the names for the run.
class BrokerHousesNotifier : public ReloadingNotifier<std::vector<BrokerHouse>> {
 public:
  void ensureLoaded() {
    if (state().hasError()) refresh();
  }

 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::vector<BrokerHouse>>)> done) override;
};
extern const NotifierProvider<BrokerHousesNotifier> brokerHousesProvider;

class BrokerSectorsNotifier : public ReloadingNotifier<std::vector<BrokerSector>> {
 public:
  void ensureLoaded() {
    if (state().hasError()) refresh();
  }

 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::vector<BrokerSector>>)> done) override;
};
extern const NotifierProvider<BrokerSectorsNotifier> brokerSectorsProvider;

// What the broker tools read of the houses, loading or failing as the houses do: the houses by
// broker number (for names joined onto rows that carry only a number), the active houses as
// picker rows (the broker directory), and every house as a picker row (the broker pickers); the
// rows sorted by broker number.
extern const Provider<AsyncValue<BrokerHousesById>> brokerHousesByIdProvider;

// The house names by broker number from `brokerHousesByIdProvider`: at once when the houses are
// loaded, else when their read ends (a failed read is tried again first); none when it fails.
// `done` runs while `owner` lives, never inside this call's caller when it has to wait.
void readBrokerHouseNames(ProviderContainer& container, LifetimeToken owner,
                          std::function<void(const BrokerNames&)> done);
extern const Provider<AsyncValue<std::vector<BrokerModel>>> brokersProvider;
extern const Provider<AsyncValue<std::vector<BrokerModel>>> brokerListProvider;

// One page size of both top-broker sides for one period; each member is fetched once and kept
// for the run (a refresh invalidates it).
struct TopBrokersKey {
  std::int64_t limit = 20;
  AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
  auto operator<=>(const TopBrokersKey&) const = default;
  // "limit: 20, timeframe: AccDistTimeframe.oneDay": a member prints as the family's name with
  // this in brackets.
  std::string toString() const;
};
class TopBrokersNotifier : public ReloadingNotifier<TopBrokersResponse> {
 public:
  explicit TopBrokersNotifier(TopBrokersKey key) : key_(key) {}

 protected:
  void fetch(LifetimeToken owner, std::function<void(Outcome<TopBrokersResponse>)> done) override;

 private:
  TopBrokersKey key_;
};
extern const NotifierProviderFamily<TopBrokersNotifier, TopBrokersKey> topBrokersProvider;

// The houses by broker number; empty until they are loaded (or when they failed).
BrokerHousesById brokerHousesByIdOf(const AsyncValue<std::vector<BrokerHouse>>& houses);

// A copy whose entries without a name take their house's name (a number text such as "058"
// reads as 58); entries without a readable number or house stay as they are.
AccDistResponse enrichAccDistWithBrokerNames(AccDistResponse response,
                                             const BrokerHousesById& houses);

}  // namespace veltaro
