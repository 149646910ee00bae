#pragma once

// The broker analysis: the brokers that bought, held and sold one stock most over a period (top
// 20 of each), and the stocks one broker bought, held and sold most (top 10 of each), ranked on
// the device from the backend's accumulation and distribution rows, broker names filled in from
// the broker houses. It never fails: a failure is an unsuccessful response whose error is ready
// to show.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/brokers/repositories/broker_side_reads.h"

namespace veltaro {

class VeltaroApiClient;

// One analysis: the ranked lists with the date of their data, or why it could not be built.
struct BrokerAnalysisResponse {
  bool success = false;
  // Stock view: the upper-cased symbol (as passed on failure) in both; broker view: the broker
  // number as passed and its resolved name (the name as passed on failure).
  std::optional<std::string> brokerId;
  std::optional<std::string> brokerName;
  std::string timeframe;  // the period's key, such as "1_day"
  std::vector<BrokerStockEntry> topBuyStocks;
  std::vector<BrokerStockEntry> topHoldingStocks;  // net holders
  std::vector<BrokerStockEntry> topSellStocks;
  std::optional<std::string> error;
  std::optional<DateTime> updatedAt;  // the date the data stands for

  static BrokerAnalysisResponse failure(std::optional<std::string> brokerId,
                                        std::optional<std::string> brokerName,
                                        std::string timeframe, std::string error);
  // Takes the three ranked lists.
  void setLists(StockBrokerLists lists);
  bool operator==(const BrokerAnalysisResponse&) const = default;
};

// Tests replace the operations through a subclass.
class BrokerAnalysisRepository {
 public:
  // Gives the house names by broker number (none when they cannot be read), later or at once.
  using HouseNames =
      std::function<void(LifetimeToken owner, std::function<void(const BrokerNames&)> done)>;

  BrokerAnalysisRepository(std::shared_ptr<VeltaroApiClient> client, HouseNames names);
  virtual ~BrokerAnalysisRepository() = default;

  // Accumulation and distribution of the stock (size 20 each) ranked into buyers, holders and
  // sellers. Both analyses fail only on a transport failure ("Network error: " and its sentence);
  // a side the backend answers with another status (404 for a stock it does not know) has no
  // rows.
  virtual void fetchStockBrokerAnalysis(const std::string& symbol, AccDistTimeframe timeframe,
                                        LifetimeToken owner,
                                        std::function<void(BrokerAnalysisResponse)> done);

  // One broker's top 10 bought, held and sold stocks over a period (the broker number is one
  // encoded path segment). An empty `brokerName` is resolved from the houses, else the number.
  virtual void fetchBrokerAnalysis(const std::string& brokerId, const std::string& brokerName,
                                   AccDistTimeframe timeframe, LifetimeToken owner,
                                   std::function<void(BrokerAnalysisResponse)> done);

 private:
  std::shared_ptr<VeltaroApiClient> client_;
  HouseNames names_;
};

extern const Provider<std::shared_ptr<BrokerAnalysisRepository>> brokerAnalysisRepositoryProvider;

}  // namespace veltaro
