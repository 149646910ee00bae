#pragma once

// One trading day of bulk deals: page 1 lets the server choose the day, later pages ask for that
// day, one after another, at most 10 pages of 200. A failed page fails the whole day. The day's
// totals are the newest page's that carries them.

#include <map>
#include <optional>
#include <string>

#include "app/core/state/reloading_notifier.h"
#include "app/features/brokers/models/bulk_deals.h"

namespace veltaro {

class BulkDayNotifier : public ReloadingNotifier<BulkDay> {
 protected:
  void fetch(LifetimeToken owner, std::function<void(Outcome<BulkDay>)> done) override;
};

// Dropped when no screen watches it; a new watcher or a refresh loads every page again.
extern const NotifierProvider<BulkDayNotifier> bulkDayProvider;

// Today's price of every listed stock by symbol, as the stock list gives it (empty while the list
// has none): told only when a price changed, so a push that moves volumes alone reaches no deal.
using LtpBySymbol = std::map<std::string, double>;
extern const Provider<LtpBySymbol> bulkLtpBySymbolProvider;

// One stock's price of that list (none while it is not listed): told only when that price
// changed, so a push that moves other stocks reaches none of its cards.
extern const ProviderFamily<std::optional<double>, std::string> bulkLtpOfProvider;

}  // namespace veltaro
