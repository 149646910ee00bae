#include "app/features/brokers/models/desk_dominance_handover.h"

#include "app/features/brokers/notifiers/broker_dominance_notifier.h"

namespace veltaro {

DeskDominanceHandover deskDominanceHandover(ProviderContainer& container) {
  ProviderContainer* c = &container;
  const auto& state = c->read(brokerDominanceProvider);
  DeskDominanceHandover h;
  h.loading = state.isInitial() || state.isLoading();
  if (const ApiError* e = state.errorValue()) h.error = e->message;
  if (const BrokerDominanceData* d = state.data()) h.dateRange = d->dateRange;
  h.rows = c->read(brokerDominanceRowsProvider);
  h.timeframe = c->read(brokerDominanceTimeframeProvider);
  h.onTimeframe = [c](AccDistTimeframe t) { c->notifier(brokerDominanceTimeframeProvider).set(t); };
  h.sector = c->read(brokerDominanceSectorProvider);
  h.onSector = [c](std::optional<std::string> s) {
    c->notifier(brokerDominanceSectorProvider).set(std::move(s));
  };
  h.group = c->read(brokerDominanceGroupProvider);
  h.onGroup = [c](BrokerDominanceGroup g) { c->notifier(brokerDominanceGroupProvider).set(g); };
  h.side = c->read(brokerDominanceSideProvider);
  h.onSide = [c](std::optional<DominanceSide> s) {
    c->notifier(brokerDominanceSideProvider).set(s);
  };
  h.ratio = c->read(brokerDominanceRatioProvider);
  h.onRatio = [c](DominanceRatioThreshold r) { c->notifier(brokerDominanceRatioProvider).set(r); };
  h.onRefresh = [c](std::function<void()> done) {
    c->notifier(brokerDominanceProvider).load(std::move(done));
  };
  return h;
}

}  // namespace veltaro
