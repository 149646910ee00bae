#pragma once

#include "app/core/network/broadcast_stream.h"
#include "app/core/state/app_state.h"
#include "app/core/state/provider.h"
#include "app/core/state/refresh_health.h"
#include "app/features/stock/repositories/stock_repository.h"

namespace veltaro {

// Whether the index and sector lists shown are current: both come from one read and one stream,
// so they share it. A live list or a good read makes them current; a failed read over a shown
// list marks them stale until the next.
extern const NotifierProvider<RefreshHealthNotifier> indexListsHealthProvider;

// Follows one list stream of the indices hub: loading until the first list, then the latest.
// The main list's first read that fails with nothing shown is the error state; a list that comes
// later (a live event, a read again) replaces it.
class IndexListNotifier : public Notifier<AppState<IndexListPtr>> {
 public:
  explicit IndexListNotifier(bool sectors) : sectors_(sectors) {}
  AppState<IndexListPtr> build() override;
  // Reads both lists again over REST. A list shown stays while it is read and through a failed
  // or refused read, which marks the lists stale (`indexListsHealthProvider`); with nothing
  // shown the read shows loading and then the list or the error. Virtual so that fakes can
  // answer it.
  virtual void refresh();

 private:
  void read();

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
// has been started by a reader of the main list, or read again by a refresh).
extern const NotifierProvider<MarketIndicesNotifier> marketIndicesProvider;
extern const NotifierProvider<SectorsNotifier> sectorsProvider;

// A page's Refresh of the index lists it shows: both read again (one read between them).
void refreshIndexLists(ProviderContainer& container);

}  // namespace veltaro
