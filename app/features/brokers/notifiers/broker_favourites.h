#pragma once

// The stocks one chosen broker bought, held and sold most over a period (the broker focus page).

#include <string>

#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"

namespace veltaro {

class BrokerFavouritesNotifier : public Notifier<BrokerAnalysisState> {
 public:
  BrokerAnalysisState build() override { return {}; }
  // The same broker with data already does nothing; another loads (names kept as passed).
  void setBroker(std::string brokerId, std::string brokerName);
  void setTimeframe(AccDistTimeframe timeframe);
  // Only with a broker chosen.
  void refresh();

 private:
  void load();
  RequestGeneration generation_;
};

extern const NotifierProvider<BrokerFavouritesNotifier> brokerFavouritesProvider;

}  // namespace veltaro
