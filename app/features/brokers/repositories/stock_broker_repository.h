#pragma once

// Reads one stock's broker, floor-sheet and bulk-deal figures from the backend. Every failure
// reaches the callback as a StockBrokerDataError whose text is ready to show, except a floor-sheet
// or bulk-deal reply with a bad status: a MessageException, shown in its text form.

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
#include "app/features/brokers/models/bulk_deals.h"
#include "app/features/brokers/models/floor_sheet.h"

namespace veltaro {

class VeltaroApiClient;

class StockBrokerDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The one-stock broker lists of the top brokers view, with the date of their data.
struct StockBrokerAnalysis {
  StockBrokerLists lists;
  std::optional<DateTime> lastUpdated;
};

// Broker numbers and firm names, from /api/broker-houses.
using BrokerNames = std::map<std::int64_t, std::string>;

// Tests replace the operations through a subclass.
class StockBrokerRepository : public std::enable_shared_from_this<StockBrokerRepository> {
 public:
  explicit StockBrokerRepository(std::shared_ptr<VeltaroApiClient> client);
  virtual ~StockBrokerRepository() = default;

  // The broker houses, read once per run; a failure gives an empty map.
  virtual void brokerNames(LifetimeToken owner, std::function<void(const BrokerNames&)> done);

  // Accumulation and distribution of the stock (size 20 each) ranked into buyers, holders and
  // sellers, names filled in. Both analyses fail only on a transport failure; a side the backend
  // answers with another status (404 for a stock it does not know) has no rows.
  virtual void fetchStockBrokerAnalysis(const std::string& symbol, AccDistTimeframe timeframe,
                                        LifetimeToken owner,
                                        std::function<void(Outcome<StockBrokerAnalysis>)> done);

  // The stock's accumulation/distribution rows (page 1 of 100), names filled in.
  virtual void fetchAccDistBySymbol(const std::string& symbol, AccDistTimeframe timeframe,
                                    LifetimeToken owner,
                                    std::function<void(Outcome<AccDistPage>)> done);

  // One broker's top 10 bought, held and sold stocks over a period (the broker number is one
  // encoded path segment).
  virtual void fetchBrokerAnalysis(const std::string& brokerId, AccDistTimeframe timeframe,
                                   LifetimeToken owner,
                                   std::function<void(Outcome<StockBrokerAnalysis>)> done);

  // The stock's broker flow (size 200 each side); a side's bad reply only empties that side.
  virtual void fetchStockFlow(const std::string& symbol, AccDistTimeframe timeframe,
                              LifetimeToken owner,
                              std::function<void(Outcome<StockBrokerFlow>)> done);

  virtual void fetchFloorSheet(QueryParameters query, LifetimeToken owner,
                               std::function<void(Outcome<FloorSheetResult>)> done);

  // One page of bulk deals; `symbol` and `date` (yyyy-MM-dd) are sent only when not empty.
  virtual void fetchBulkTransactions(std::int64_t page, std::int64_t size,
                                     const std::string& symbol, const std::string& date,
                                     LifetimeToken owner,
                                     std::function<void(Outcome<BulkTransactionsResult>)> done);

 private:
  // GET one accumulation/distribution side; `done` gets the reply's parsed rows and the status
  // (0 for a transport failure, with the error). A transport failure other than a 503 is logged
  // under `logAs`, the name of the read that asked.
  void getSide(const std::string& side, const QueryParameters& query, const std::string& logAs,
               LifetimeToken owner,
               std::function<void(int status, std::exception_ptr error, AccDistPage page)> done);

  // Both sides at once (accumulation first), names filled in once both have answered.
  struct BothSides {
    int status[2] = {0, 0};
    std::exception_ptr error[2];
    AccDistPage page[2];
  };
  void getBothSides(AccDistTimeframe timeframe, const std::string& symbol, const std::string& size,
                    const std::string& logAs, LifetimeToken owner,
                    std::function<void(BothSides)> done);

  std::shared_ptr<VeltaroApiClient> client_;
  std::shared_ptr<std::optional<BrokerNames>> names_ =
      std::make_shared<std::optional<BrokerNames>>();
};

extern const Provider<std::shared_ptr<StockBrokerRepository>> stockBrokerRepositoryProvider;

}  // namespace veltaro
