#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/app_state.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/stock/repositories/stock_repository.h"

namespace veltaro {

class PortfolioRepository;

using PortfolioList = std::vector<Portfolio>;
using PortfolioItems = std::vector<PortfolioItem>;
using TransactionList = std::vector<StockTransaction>;

// The user's real portfolios, oldest first.
class PortfoliosNotifier : public Notifier<AppState<PortfolioList>> {
 public:
  AppState<PortfolioList> build() override;
  void refresh();
  // The portfolio writes: the store's answer goes to `done` (a failure unchanged, and then the
  // list is left as it is); after a success the list reloads first.
  void createPortfolio(const std::string& name, std::int64_t colorValue,
                       std::function<void(Outcome<Portfolio>)> done);
  void updatePortfolio(const std::string& id, const std::string& name,
                       std::function<void(Outcome<void>)> done);
  void updatePortfolioColor(const std::string& id, std::int64_t colorValue,
                            std::function<void(Outcome<void>)> done);
  // Leaves the selection alone: the caller clears it when the deleted one was selected.
  void deletePortfolio(const std::string& id, std::function<void(Outcome<void>)> done);

 private:
  void fetch();
};

// Which classic portfolio is selected: none at first; the first portfolio once the portfolio
// list next turns to data while nothing is selected.
class SelectedPortfolioIdNotifier : public Notifier<std::optional<std::string>> {
 public:
  std::optional<std::string> build() override;
  void select(std::optional<std::string> id) { setState(std::move(id)); }
  void clear() { setState(std::nullopt); }
};

// The selected portfolio's stored holdings with their live figures from the stock list.
// The holdings of the portfolio last read, exactly as the store gave them (never merged). They
// outlive the holdings' rebuilds: choosing that portfolio again, or a new stock list, merges them
// without reading the store. `PortfolioNotifier::refresh()` drops them; sign-out forgets them.
struct PortfolioHoldingsCache {
  std::optional<PortfolioItems> cachedItems;
  std::optional<std::string> cachedPortfolioId;
};
extern const Provider<std::shared_ptr<PortfolioHoldingsCache>> portfolioHoldingsCacheProvider;

class PortfolioNotifier : public Notifier<AppState<PortfolioItems>> {
 public:
  AppState<PortfolioItems> build() override;
  // Drops the cached holdings and reads them from the store again.
  void refresh();
  // Deletes a holding with all of its transactions, then reloads.
  void deletePortfolioItem(const std::string& portfolioId, const std::string& symbol,
                           std::function<void(Outcome<void>)> done);
  // Rebuilds the selected portfolio's stored holdings from their transactions, then reloads.
  // Nothing selected: nothing to do.
  void recalculateAllHoldings(std::function<void(Outcome<void>)> done);

 private:
  void onStocks(const StockListPtr& stocks);
  // Shows loading while `write` runs; then reloads, or on failure shows the holdings of before.
  void writeThenReload(
      std::function<void(PortfolioRepository&, std::function<void(Outcome<void>)>)> write,
      std::function<void(Outcome<void>)> done);

  std::shared_ptr<PortfolioHoldingsCache> cache_;
  std::string portfolioId_;
  StockListPtr lastStocks_;
};

// The transactions of one symbol in the selected portfolio, newest first.
class TransactionsNotifier : public Notifier<AppState<TransactionList>> {
 public:
  explicit TransactionsNotifier(std::string symbol) : symbol_(std::move(symbol)) {}
  AppState<TransactionList> build() override;
  const std::string& symbol() const { return symbol_; }

  // Each stores through the repository (which keeps the holding in step), then reloads the
  // transactions of the record's own portfolio and symbol and refreshes the holdings. A failure
  // goes to `done` unchanged and the list reloads as it is.
  void addTransaction(const StockTransaction& transaction,
                      std::function<void(Outcome<StockTransaction>)> done);
  void updateTransaction(const StockTransaction& transaction,
                         std::function<void(Outcome<void>)> done);
  void deleteTransaction(const StockTransaction& transaction,
                         std::function<void(Outcome<void>)> done);

 private:
  void fetch(const std::string& portfolioId, const std::string& symbol);
  template <typename T, typename Start>
  void write(const StockTransaction& transaction, Start start,
             std::function<void(Outcome<T>)> done);
  // After a write: reload, and on success refresh the holdings.
  void settle(const StockTransaction& transaction, bool succeeded);

  std::string symbol_;
};

// Every transaction of the selected portfolio, newest first.
class AllPortfolioTransactionsNotifier : public Notifier<AppState<TransactionList>> {
 public:
  AppState<TransactionList> build() override;
};

// One row of the sector breakdown of the open holdings.
struct SectorAllocation {
  std::string sector;
  double currentValue = 0;
  double percentage = 0;
  int count = 0;

  bool operator==(const SectorAllocation&) const = default;
};

extern const NotifierProvider<PortfoliosNotifier> portfoliosProvider;
extern const NotifierProvider<SelectedPortfolioIdNotifier> selectedPortfolioIdProvider;
extern const NotifierProvider<PortfolioNotifier> portfolioProvider;
extern const NotifierProviderFamily<TransactionsNotifier, std::string> transactionsProvider;
extern const NotifierProvider<AllPortfolioTransactionsNotifier> allPortfolioTransactionsProvider;
// The selected portfolio: none while the list has no data or is empty; the first one while
// nothing is selected; none when the selected id is no longer in the list.
extern const Provider<std::optional<Portfolio>> selectedPortfolioProvider;
// The sector breakdown of `portfolioProvider`'s open holdings, largest share first.
extern const Provider<std::vector<SectorAllocation>> sectorAllocationProvider;
// The totals of `portfolioProvider`: loading and error follow it.
extern const Provider<AppState<PortfolioSummary>> portfolioSummaryProvider;

// The live price merge: the holdings' live figures from the stock list (a later duplicate
// symbol wins). An open holding whose stock is listed takes its price; every other holding is
// valued at its average cost.
PortfolioItems mergeWithStockData(const PortfolioItems& items,
                                  const std::vector<StockModel>& stocks);
// What selling the whole holding now would pay out: the value less the sale's charges and the
// short-term tax on a gain; 0 for no value.
double calculateReceivableAmount(double currentValue, double investment);
// The open holdings' values by sector ("Unknown" without one); a holding without a current value
// counts at its investment. Empty when the total is 0.
std::vector<SectorAllocation> sectorAllocation(const PortfolioItems& holdings,
                                               const std::vector<StockModel>& stocks);
// Totals over every holding, open and closed.
PortfolioSummary calculateSummaryFromItems(const PortfolioItems& holdings);

}  // namespace veltaro
