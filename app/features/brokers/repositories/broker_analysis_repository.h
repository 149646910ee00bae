#pragma once

// The broker analysis: the brokers that bought, held and sold one stock most over a period (top
// 20 of each), and the stocks one broker bought, held and sold most (top 10 of each), ranked on
// the device from the backend's accumulation and distribution rows, broker names filled in.
// Every failure reaches the callback as a StockBrokerDataError whose text is ready to show.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/brokers/repositories/stock_broker_repository.h"

namespace veltaro {

class VeltaroApiClient;

// One analysis: the ranked lists with the date of their data.
struct BrokerAnalysisResponse {
  StockBrokerLists lists;
  std::optional<DateTime> lastUpdated;
};

// Tests replace the operations through a subclass.
class BrokerAnalysisRepository {
 public:
  // `names` gives the broker names joined onto the rows.
  BrokerAnalysisRepository(std::shared_ptr<VeltaroApiClient> client,
                           std::shared_ptr<StockBrokerRepository> names);
  virtual ~BrokerAnalysisRepository() = default;

  // Accumulation and distribution of the stock (size 20 each) ranked into buyers, holders and
  // sellers. Both analyses fail only on a transport failure; a side the backend answers with
  // another status (404 for a stock it does not know) has no rows.
  virtual void fetchStockBrokerAnalysis(const std::string& symbol, AccDistTimeframe timeframe,
                                        LifetimeToken owner,
                                        std::function<void(Outcome<BrokerAnalysisResponse>)> done);

  // One broker's top 10 bought, held and sold stocks over a period (the broker number is one
  // encoded path segment).
  virtual void fetchBrokerAnalysis(const std::string& brokerId, AccDistTimeframe timeframe,
                                   LifetimeToken owner,
                                   std::function<void(Outcome<BrokerAnalysisResponse>)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
  std::shared_ptr<StockBrokerRepository> names_;
};

extern const Provider<std::shared_ptr<BrokerAnalysisRepository>> brokerAnalysisRepositoryProvider;

}  // namespace veltaro
