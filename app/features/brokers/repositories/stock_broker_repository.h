#pragma once

// Reads the broker names and one stock's accumulation/distribution rows and floor sheet from the
// backend. Every failure reaches the callback as a StockBrokerDataError whose text is ready to
// show, except a floor-sheet reply with a bad status: a MessageException, shown in its text form.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/network/query_parameters.h"
#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/brokers/models/floor_sheet.h"
#include "app/features/brokers/repositories/broker_side_reads.h"

namespace veltaro {

class VeltaroApiClient;

// Tests replace the operations through a subclass.
class StockBrokerRepository : public std::enable_shared_from_this<StockBrokerRepository> {
 public:
  explicit StockBrokerRepository(std::shared_ptr<VeltaroApiClient> client);
  virtual ~StockBrokerRepository() = default;

  // The broker houses, read once per run; a failure gives an empty map.
  virtual void brokerNames(LifetimeToken owner, std::function<void(const BrokerNames&)> done);

  // The stock's accumulation/distribution rows (page 1 of 100), names filled in.
  virtual void fetchAccDistBySymbol(const std::string& symbol, AccDistTimeframe timeframe,
                                    LifetimeToken owner,
                                    std::function<void(Outcome<AccDistPage>)> done);

  virtual void fetchFloorSheet(QueryParameters query, LifetimeToken owner,
                               std::function<void(Outcome<FloorSheetResult>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
  std::shared_ptr<std::optional<BrokerNames>> names_ =
      std::make_shared<std::optional<BrokerNames>>();
};

extern const Provider<std::shared_ptr<StockBrokerRepository>> stockBrokerRepositoryProvider;

}  // namespace veltaro
