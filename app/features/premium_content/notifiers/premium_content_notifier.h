#pragma once

// The reader notifiers of the six research pick lists: the published items, newest first, at
// most 20. Each loads when first watched and again on `refresh` (loading keeps the last list
// readable); the providers are released when nothing watches them, so the next watcher loads
// afresh. A read the store cannot make ends in an empty list, never in the error state.

#include <vector>

#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/premium_content/repositories/premium_content_repository.h"

namespace veltaro {

// A reader notifier over one list read of the store.
template <typename T,
          void (PremiumContentRepository::*Read)(bool, PremiumContentRepository::ListDone<T>)>
class PremiumPickNotifier : public ReloadingNotifier<std::vector<T>> {
 protected:
  void fetch(LifetimeToken owner, std::function<void(Outcome<std::vector<T>>)> done) override {
    std::shared_ptr<PremiumContentRepository> repo;
    try {
      repo = this->ref().read(premiumContentRepositoryProvider);
    } catch (...) {
      return done(Outcome<std::vector<T>>::failure(std::current_exception()));
    }
    ((*repo).*Read)(true, [owner, done](std::vector<T> items) {
      if (owner.alive()) done(Outcome<std::vector<T>>::success(std::move(items)));
    });
  }
};

class StocksNearSupportNotifier
    : public PremiumPickNotifier<StocksNearSupportModel,
                                 &PremiumContentRepository::getStocksNearSupport> {};
class BreakableResistanceNotifier
    : public PremiumPickNotifier<BreakableResistanceModel,
                                 &PremiumContentRepository::getBreakableResistance> {};
class StrongConsolidationNotifier
    : public PremiumPickNotifier<StrongConsolidationModel,
                                 &PremiumContentRepository::getStrongConsolidation> {};
class BreakoutStockNotifier
    : public PremiumPickNotifier<BreakoutStockModel, &PremiumContentRepository::getBreakoutStocks> {
};
class SipStockNotifier
    : public PremiumPickNotifier<SipStockModel, &PremiumContentRepository::getSipStocks> {};
class InvestmentStockNotifier
    : public PremiumPickNotifier<InvestmentStockModel,
                                 &PremiumContentRepository::getInvestmentStocks> {};

extern const NotifierProvider<StocksNearSupportNotifier> stocksNearSupportProvider;
extern const NotifierProvider<BreakableResistanceNotifier> breakableResistanceProvider;
extern const NotifierProvider<StrongConsolidationNotifier> strongConsolidationProvider;
extern const NotifierProvider<BreakoutStockNotifier> breakoutStockProvider;
extern const NotifierProvider<SipStockNotifier> sipStockProvider;
extern const NotifierProvider<InvestmentStockNotifier> investmentStockProvider;

}  // namespace veltaro
