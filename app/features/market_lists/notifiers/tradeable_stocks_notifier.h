#pragma once

// The tradable stocks the page lists: loading, the list, or the error of a read the store could
// not make (the page offers Retry). The operators' writes each end with a new read, so the list
// shows the change. Created when the page first watches it and dropped when no page does.

#include <functional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/market_lists/models/tradeable_stock.h"

namespace veltaro {

class TradeableStocksNotifier : public ReloadingNotifier<std::vector<TradeableStock>> {
 public:
  // Each write first asks for a fresh token and goes ahead only when it carries the operator
  // claim: signed out, without the claim or when the token cannot be had, nothing is written and
  // `done` gets the failure (an `AppException`, whose sentence the page shows).
  // A new entry from the stock's symbol and note (its id, dates, author and flag are not used).
  void addStock(const TradeableStock& stock, std::function<void(Outcome<void>)> done = {});
  // New symbol and note for the entry with the stock's id.
  void updateStock(const TradeableStock& stock, std::function<void(Outcome<void>)> done = {});
  // Takes the entry off the list (it is marked inactive, not deleted).
  void deleteStock(const std::string& id, std::function<void(Outcome<void>)> done = {});

 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::vector<TradeableStock>>)> done) override;

 private:
  // Calls `write` with the signed-in operator's id, or with why there is none.
  void asOperator(std::function<void(Outcome<std::string>)> write);
  // After a write: a failure goes straight to `done`; a success reads the list again first.
  std::function<void(Outcome<void>)> thenRefresh(std::function<void(Outcome<void>)> done);
};

extern const NotifierProvider<TradeableStocksNotifier> tradeableStocksProvider;

}  // namespace veltaro
