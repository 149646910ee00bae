/*
 * Holds the chosen broker, the period and the resulting stock lists in one state, and reloads when
 * a choice changes. The setters and refresh publish a loading state first, then call load, which
 * reads its arguments back from that state. Each load takes a new ticket, so only the newest reply
 * lands.
 */
#include "app/features/brokers/notifiers/broker_favourites.h"

#include "app/features/brokers/repositories/broker_analysis_repository.h"

namespace veltaro {

const NotifierProvider<BrokerFavouritesNotifier> brokerFavouritesProvider(
    "brokerFavouritesProvider", {.autoDispose = true});

namespace {
// One filled list is enough. A broker whose three lists are empty counts as not loaded, so
// choosing it again sends another request.
bool hasData(const BrokerAnalysisState& s) {
  return !s.topBuyStocks.empty() || !s.topHoldingStocks.empty() || !s.topSellStocks.empty();
}
}  // namespace

void BrokerFavouritesNotifier::setBroker(std::string brokerId, std::string brokerName) {
  if (brokerId == state().brokerId && hasData(state())) return;
  // Starting from a copy keeps the earlier lists in the state while the new ones load.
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
  // Taken before the check for a broker, so even a load that ends there makes earlier replies
  // stale.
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
      ->fetchBrokerAnalysis(state().brokerId, state().brokerName, state().timeframe, lifetime(),
                            [this, ticket](BrokerAnalysisResponse analysis) {
                              if (!ticket.current()) return;
                              // The resolved name stays the response's.
                              setState(brokerAnalysisLanded(state(), std::move(analysis)));
                            });
}

}  // namespace veltaro
