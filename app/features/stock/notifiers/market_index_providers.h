#pragma once

#include "app/core/network/broadcast_stream.h"
#include "app/core/state/app_state.h"
#include "app/core/state/provider.h"
#include "app/features/stock/repositories/stock_repository.h"

namespace veltaro {

// Follows one list stream of the indices hub: loading until the first list, then the latest.
class IndexListNotifier : public Notifier<AppState<IndexListPtr>> {
 public:
  explicit IndexListNotifier(bool sectors) : sectors_(sectors) {}
  AppState<IndexListPtr> build() override;

 private:
  bool sectors_;
  Subscription subscription_;
};

class MarketIndicesNotifier : public IndexListNotifier {
 public:
  MarketIndicesNotifier() : IndexListNotifier(false) {}
};
class SectorsNotifier : public IndexListNotifier {
 public:
  SectorsNotifier() : IndexListNotifier(true) {}
};

// The market's main indices, and the sector sub-indices (which arrive only once the indices hub
// has been started by a reader of the main list).
extern const NotifierProvider<MarketIndicesNotifier> marketIndicesProvider;
extern const NotifierProvider<SectorsNotifier> sectorsProvider;

}  // namespace veltaro
