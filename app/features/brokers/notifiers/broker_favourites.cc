#include "app/features/brokers/notifiers/broker_favourites.h"

#include "app/features/brokers/repositories/broker_analysis_repository.h"

namespace veltaro {

const NotifierProvider<BrokerFavouritesNotifier> brokerFavouritesProvider(
    "brokerFavouritesProvider", {.autoDispose = true});

namespace {
bool hasData(const BrokerAnalysisState& s) {
  return !s.topBuyStocks.empty() || !s.topHoldingStocks.empty() || !s.topSellStocks.empty();
}
}  // namespace

void BrokerFavouritesNotifier::setBroker(std::string brokerId, std::string brokerName) {
  if (brokerId == state().brokerId && hasData(state())) return;
  auto next = state();
  next.brokerId = std::move(brokerId);
  next.brokerName = std::move(brokerName);
  next.isLoading = true;
  next.error.reset();
  setState(std::move(next));
  load();
}

void BrokerFavouritesNotifier::setTimeframe(AccDistTimeframe timeframe) {
  if (timeframe == state().timeframe) return;
  auto next = state();
  next.timeframe = timeframe;
  next.isLoading = true;
  next.error.reset();
  setState(std::move(next));
  load();
}

void BrokerFavouritesNotifier::refresh() {
  if (state().brokerId.empty()) return;
  auto next = state();
  next.isLoading = true;
  next.error.reset();
  setState(std::move(next));
  load();
}

void BrokerFavouritesNotifier::load() {
  auto ticket = generation_.next();
  if (state().brokerId.empty()) {
    auto next = state();
    next.isLoading = false;
    next.error = "No broker selected";
    setState(std::move(next));
    return;
  }
  ref()
      .read(brokerAnalysisRepositoryProvider)
      ->fetchBrokerAnalysis(state().brokerId, state().timeframe, lifetime(),
                            [this, ticket](Outcome<BrokerAnalysisResponse> result) {
                              if (!ticket.current()) return;
                              auto next = state();
                              next.isLoading = false;
                              if (result.ok()) {
                                auto& a = result.value();
                                next.error.reset();
                                next.topBuyStocks = std::move(a.lists.topBuy);
                                next.topHoldingStocks = std::move(a.lists.topHolding);
                                next.topSellStocks = std::move(a.lists.topSell);
                                next.lastUpdated = a.lastUpdated;
                              } else {
                                next.error = brokerLoadFailureText(result.error());
                              }
                              setState(std::move(next));
                            });
}

}  // namespace veltaro
