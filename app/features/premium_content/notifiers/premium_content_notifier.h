#pragma once

// The research notifiers. A reader notifier holds the published items of one kind, newest first;
// an admin notifier holds all of them, drafts included, and writes them. Each loads when first
// watched and again on `refresh` (loading keeps the last list readable; when refreshes overlap
// only the newest one lands); a read the store cannot make ends in the error state, which a
// Retry leaves by refreshing. The providers are released when nothing watches them, so the next
// watcher loads afresh.

#include <functional>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"
#include "app/features/premium_content/repositories/premium_content_repository.h"

namespace veltaro {

// The error a failed store read ends a notifier in: the store's error text.
class PremiumReadError : public std::runtime_error {
 public:
  explicit PremiumReadError(const CloudError& error) : std::runtime_error(error.toString()) {}
};

// A notifier over one kind's list read: the published items only when `PublishedOnly`.
template <typename T, bool PublishedOnly>
class PremiumListNotifier : public ReloadingNotifier<std::vector<T>> {
 protected:
  void fetch(LifetimeToken owner, std::function<void(Outcome<std::vector<T>>)> done) override {
    std::shared_ptr<PremiumContentRepository> repo;
    try {
      repo = this->ref().read(premiumContentRepositoryProvider);
    } catch (...) {
      return done(Outcome<std::vector<T>>::failure(std::current_exception()));
    }
    repo->template list<T>(PublishedOnly, [owner, done](CloudResult<std::vector<T>> items) {
      if (!owner.alive()) return;
      if (!items.ok()) {
        return done(Outcome<std::vector<T>>::failure(
            std::make_exception_ptr(PremiumReadError(items.error()))));
      }
      done(Outcome<std::vector<T>>::success(std::move(items).value()));
    });
  }
};

// Reader notifiers: what readers browse.
template <typename T>
using PremiumPickNotifier = PremiumListNotifier<T, true>;

// Admin notifiers: every item, and the writes of the editors. Each write runs on the store and,
// once it succeeded, reloads the list; `done` gets the store's answer after that reload (a
// failed write reloads nothing and leaves the list as it was).
template <typename T>
class PremiumAdminNotifier : public PremiumListNotifier<T, false> {
 public:
  void create(const T& record, CloudStatusCallback done = {}) {
    writeThen([record](PremiumContentRepository& repo,
                       CloudStatusCallback cb) { repo.create<T>(record, std::move(cb)); },
              std::move(done));
  }
  void updateItem(const T& record, CloudStatusCallback done = {}) {
    writeThen([record](PremiumContentRepository& repo,
                       CloudStatusCallback cb) { repo.update<T>(record, std::move(cb)); },
              std::move(done));
  }
  // `delete` is a keyword here.
  void deleteItem(const std::string& id, CloudStatusCallback done = {}) {
    writeThen([id](PremiumContentRepository& repo,
                   CloudStatusCallback cb) { repo.remove<T>(id, std::move(cb)); },
              std::move(done));
  }

 private:
  void writeThen(std::function<void(PremiumContentRepository&, CloudStatusCallback)> write,
                 CloudStatusCallback done) {
    auto repo = this->ref().read(premiumContentRepositoryProvider);
    write(*repo, [this, owner = this->lifetime(), done](CloudStatus status) {
      if (!status.ok() || !owner.alive()) {
        if (done) done(status);
        return;
      }
      this->refresh([done, status] {
        if (done) done(status);
      });
    });
  }
};

#define VELTARO_PREMIUM_READER(Name, Record) \
  class Name : public PremiumPickNotifier<Record> {};
#define VELTARO_PREMIUM_ADMIN(Name, Record) \
  class Name : public PremiumAdminNotifier<Record> {};

VELTARO_PREMIUM_READER(WeeklySummaryNotifier, WeeklySummaryModel)
VELTARO_PREMIUM_READER(StocksNearSupportNotifier, StocksNearSupportModel)
VELTARO_PREMIUM_READER(BreakableResistanceNotifier, BreakableResistanceModel)
VELTARO_PREMIUM_READER(StrongConsolidationNotifier, StrongConsolidationModel)
VELTARO_PREMIUM_READER(BreakoutStockNotifier, BreakoutStockModel)
VELTARO_PREMIUM_READER(WeeklyTradeSetupNotifier, WeeklyTradeSetupModel)
VELTARO_PREMIUM_READER(SipStockNotifier, SipStockModel)
VELTARO_PREMIUM_READER(InvestmentStockNotifier, InvestmentStockModel)

VELTARO_PREMIUM_ADMIN(AdminWeeklySummaryNotifier, WeeklySummaryModel)
VELTARO_PREMIUM_ADMIN(AdminNepseNewsNotifier, NepseNewsModel)
VELTARO_PREMIUM_ADMIN(AdminWeeklyWatchlistNotifier, WeeklyWatchlistModel)
VELTARO_PREMIUM_ADMIN(AdminBreakoutAlertsNotifier, BreakoutAlertModel)
VELTARO_PREMIUM_ADMIN(AdminStocksNearSupportNotifier, StocksNearSupportModel)
VELTARO_PREMIUM_ADMIN(AdminBreakableResistanceNotifier, BreakableResistanceModel)
VELTARO_PREMIUM_ADMIN(AdminStrongConsolidationNotifier, StrongConsolidationModel)
VELTARO_PREMIUM_ADMIN(AdminBreakoutStockNotifier, BreakoutStockModel)
VELTARO_PREMIUM_ADMIN(AdminWeeklyTradeSetupNotifier, WeeklyTradeSetupModel)
VELTARO_PREMIUM_ADMIN(AdminSipStockNotifier, SipStockModel)
VELTARO_PREMIUM_ADMIN(AdminInvestmentStockNotifier, InvestmentStockModel)

#undef VELTARO_PREMIUM_READER
#undef VELTARO_PREMIUM_ADMIN

extern const NotifierProvider<WeeklySummaryNotifier> weeklySummaryProvider;
extern const NotifierProvider<StocksNearSupportNotifier> stocksNearSupportProvider;
extern const NotifierProvider<BreakableResistanceNotifier> breakableResistanceProvider;
extern const NotifierProvider<StrongConsolidationNotifier> strongConsolidationProvider;
extern const NotifierProvider<BreakoutStockNotifier> breakoutStockProvider;
extern const NotifierProvider<WeeklyTradeSetupNotifier> weeklyTradeSetupProvider;
extern const NotifierProvider<SipStockNotifier> sipStockProvider;
extern const NotifierProvider<InvestmentStockNotifier> investmentStockProvider;

extern const NotifierProvider<AdminWeeklySummaryNotifier> adminWeeklySummaryProvider;
extern const NotifierProvider<AdminNepseNewsNotifier> adminNepseNewsProvider;
extern const NotifierProvider<AdminWeeklyWatchlistNotifier> adminWeeklyWatchlistProvider;
extern const NotifierProvider<AdminBreakoutAlertsNotifier> adminBreakoutAlertsProvider;
extern const NotifierProvider<AdminStocksNearSupportNotifier> adminStocksNearSupportProvider;
extern const NotifierProvider<AdminBreakableResistanceNotifier> adminBreakableResistanceProvider;
extern const NotifierProvider<AdminStrongConsolidationNotifier> adminStrongConsolidationProvider;
extern const NotifierProvider<AdminBreakoutStockNotifier> adminBreakoutStockProvider;
extern const NotifierProvider<AdminWeeklyTradeSetupNotifier> adminWeeklyTradeSetupProvider;
extern const NotifierProvider<AdminSipStockNotifier> adminSipStockProvider;
extern const NotifierProvider<AdminInvestmentStockNotifier> adminInvestmentStockProvider;

}  // namespace veltaro
