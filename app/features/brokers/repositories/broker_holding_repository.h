#pragma once

// Reads the broker holdings through the callable function get_broker_holdings, and keeps the
// one state the broker holdings page shows.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/platform/cloud/cloud_functions.h"
#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/brokers/models/broker_holding.h"

namespace veltaro {

class BrokerHoldingRepository {
 public:
  explicit BrokerHoldingRepository(std::shared_ptr<CloudFunctions> functions)
      : functions_(std::move(functions)) {}
  virtual ~BrokerHoldingRepository() = default;

  // A blank sector asks for every sector. `done` runs on the main loop with the holdings, or a
  // failure whose text is ready to show: "Exception: " and the reply's message when it says it
  // failed, the client's message when the call failed, the reading error for a malformed list.
  // Every failure is logged first.
  virtual void fetchBrokerHoldings(const std::optional<std::string>& sector, LifetimeToken owner,
                                   std::function<void(Outcome<BrokerHoldingsResult>)> done);

 private:
  std::shared_ptr<CloudFunctions> functions_;
};

extern const Provider<std::shared_ptr<BrokerHoldingRepository>> brokerHoldingRepositoryProvider;

// Kept alive: the first read starts the first load (all sectors), and the holdings stay after
// the page closes. Only the newest load's answer lands.
class BrokerHoldingsNotifier : public Notifier<BrokerHoldingsState> {
 public:
  BrokerHoldingsState build() override;
  // Loading with the error cleared and `sector` kept; the answer replaces the holdings, or keeps
  // them and sets the error. `done` runs when the state has been written (not for a dropped,
  // overtaken answer).
  void fetchHoldings(std::optional<std::string> sector = std::nullopt,
                     std::function<void()> done = {});
  // Loads the last requested sector again.
  void refresh(std::function<void()> done = {});
  void updateSector(std::optional<std::string> sector, std::function<void()> done = {});

 private:
  RequestGeneration generation_;
};

extern const NotifierProvider<BrokerHoldingsNotifier> brokerHoldingsProvider;

}  // namespace veltaro
