#pragma once

// The price alerts the user switched off on the desktop stock alerts page. Switching an alert off
// removes it on the backend, so its type and value are kept here, for the signed-in user, until
// it is switched on again or removed: the page shows them as "Off" rows whenever it opens.

#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/features/watchlist/models/watchlist_item.h"

namespace veltaro {

class SwitchedOffAlertsNotifier : public Notifier<std::vector<WatchlistItem>> {
 public:
  std::vector<WatchlistItem> build() override { return {}; }
  // Keeps a copy of `item` switched off, replacing one of the same key (at its place).
  void keep(const WatchlistItem& item);
  void drop(const std::string& key);
  void dropSymbol(const std::string& symbol);
};

// Per user: cleared at sign-out.
extern const NotifierProvider<SwitchedOffAlertsNotifier> switchedOffAlertsProvider;

}  // namespace veltaro
