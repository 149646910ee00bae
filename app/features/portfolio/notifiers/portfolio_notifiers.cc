/*
 * Loads the user's portfolios, tracks which one is selected, and supplies its holdings,
 * transactions and derived totals to the screens. A change of the selected id rebuilds the
 * holdings and transaction notifiers, since they watch it; a stock update only reprices holdings
 * already loaded. Writes go to the repository first and then trigger a reload, so the lists shown
 * come from the store and are not patched locally. Holdings are cached as stored, and prices are
 * merged in each time they are published. Repository answers arrive later, so they check a
 * lifetime token before touching the notifier that asked.
 */
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "app/core/state/async.h"
#include "app/features/portfolio/repositories/portfolio_repository.h"
#include "app/features/portfolio/utils/commission_utils.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

const NotifierProvider<PortfoliosNotifier> portfoliosProvider("portfoliosProvider");
const NotifierProvider<SelectedPortfolioIdNotifier> selectedPortfolioIdProvider(
    "selectedPortfolioIdProvider");
const NotifierProvider<PortfolioNotifier> portfolioProvider("portfolioProvider");
// Kept outside the notifier so the holdings read from the store outlive a rebuild of it. It holds
// one portfolio's items at a time, tagged with that portfolio's id.
const Provider<std::shared_ptr<PortfolioHoldingsCache>> portfolioHoldingsCacheProvider(
    "portfolioHoldingsCacheProvider",
    [](Ref&) { return std::make_shared<PortfolioHoldingsCache>(); });
const NotifierProviderFamily<TransactionsNotifier, std::string> transactionsProvider(
    "transactionsProvider");
const NotifierProvider<AllPortfolioTransactionsNotifier> allPortfolioTransactionsProvider(
    "allPortfolioTransactionsProvider", {.autoDispose = true});

// While nothing is selected yet, the first portfolio stands in, which is also the one
// `SelectedPortfolioIdNotifier` picks. An id that is not in the list gives none and does not fall
// back to the first, so a stale selection never shows another portfolio's name.
const Provider<std::optional<Portfolio>> selectedPortfolioProvider(
    "selectedPortfolioProvider",
    [](Ref& ref) -> std::optional<Portfolio> {
      const std::optional<std::string>& id = ref.watch(selectedPortfolioIdProvider);
      const PortfolioList* list = ref.watch(portfoliosProvider).data();
      if (list == nullptr || list->empty()) return std::nullopt;
      if (!id) return list->front();
      for (const Portfolio& p : *list) {
        if (p.id == *id) return p;
      }
      return std::nullopt;
    },
    {.autoDispose = true});

const Provider<std::vector<SectorAllocation>> sectorAllocationProvider(
    "sectorAllocationProvider",
    [](Ref& ref) {
      // Static, so the references passed below can bind to an empty list without a copy while
      // either source has no data. Holdings without a stock list still give rows, under "Unknown".
      static const PortfolioItems kNoHoldings;
      static const std::vector<StockModel> kNoStocks;
      const PortfolioItems* holdings = ref.watch(portfolioProvider).data();
      const StockListPtr* stocks = ref.watch(stockProvider).data();
      return sectorAllocation(holdings ? *holdings : kNoHoldings,
                              stocks && *stocks ? **stocks : kNoStocks);
    },
    {.autoDispose = true});

const Provider<AppState<PortfolioSummary>> portfolioSummaryProvider(
    "portfolioSummaryProvider",
    [](Ref& ref) {
      const AppState<PortfolioItems>& holdings = ref.watch(portfolioProvider);
      // The summary mirrors the state of the holdings: data is checked first, then an error is
      // passed on unchanged, and what remains is told apart as initial or loading.
      if (const PortfolioItems* items = holdings.data()) {
        return AppState<PortfolioSummary>::success(calculateSummaryFromItems(*items));
      }
      if (const ApiError* error = holdings.errorValue()) {
        return AppState<PortfolioSummary>::error(*error);
      }
      return holdings.isInitial() ? AppState<PortfolioSummary>::initial()
                                  : AppState<PortfolioSummary>::loading();
    },
    {.autoDispose = true});

namespace {

ApiError loadError(const std::exception_ptr& error) {
  return ApiError{"portfolio_load_failed", describeError(error), std::nullopt, std::nullopt};
}

// The store, or none when the cloud is not open (yet): then the failure goes to `done`.
template <typename T>
std::shared_ptr<PortfolioRepository> repositoryOr(Ref& ref,
                                                  const std::function<void(Outcome<T>)>& done) {
  // A null return means the failure has already been handed to `done`, so callers just return;
  // answering again would call it twice.
  try {
    return ref.read(portfolioRepositoryProvider);
  } catch (...) {
    if (done) done(Outcome<T>::failure(std::current_exception()));
    return nullptr;
  }
}

// Callers may pass an empty function when they don't need the outcome, and calling an empty
// `std::function` would throw.
template <typename T>
void answer(const std::function<void(Outcome<T>)>& done, Outcome<T> result) {
  if (done) done(std::move(result));
}

}  // namespace

AppState<PortfolioList> PortfoliosNotifier::build() {
  try {
    // Read only to find out whether it throws; the value is dropped, and `fetch` reads the
    // provider again.
    ref().read(portfolioRepositoryProvider);
  } catch (...) {
    // No cloud open (yet).
    return AppState<PortfolioList>::error(loadError(std::current_exception()));
  }
  fetch();
  return AppState<PortfolioList>::loading();
}

// Goes back to loading at once, so the old list is not shown while the store is read. A notifier
// that is no longer mounted has no state to set.
void PortfoliosNotifier::refresh() {
  if (!mounted()) return;
  setState(AppState<PortfolioList>::loading());
  fetch();
}

void PortfoliosNotifier::fetch() {
  auto alive = lifetime();
  ref()
      .read(portfolioRepositoryProvider)
      ->loadPortfolios([this, alive](Outcome<PortfolioList> all) {
        // The callback holds a plain `this`, which may be gone by the time the store answers; the
        // token has to be tested before any member is used.
        if (!alive.alive()) return;
        if (!all.ok()) {
          setState(AppState<PortfolioList>::error(loadError(all.error())));
          return;
        }
        PortfolioList real;
        for (Portfolio& p : all.value()) {
          // Paper portfolios are dropped here, so neither the list nor the automatic first
          // selection can contain one.
          if (p.type == PortfolioType::real) real.push_back(std::move(p));
        }
        setState(AppState<PortfolioList>::success(std::move(real)));
      });
}

namespace {

// A portfolio write: the store, then (on success, while the list lives) its reload, then the
// caller's answer.
template <typename T, typename Start>
void portfolioWrite(PortfoliosNotifier& self, Ref& ref, Start start,
                    std::function<void(Outcome<T>)> done) {
  // `start` runs before this function returns, while its completion may run much later. That is
  // why `self` is used there only behind the `alive` test, whereas `done` is copied and is
  // answered even if the list is gone. The reload starts before the answer, so a caller reading
  // the list in `done` no longer finds the old one as current data.
  auto repository = repositoryOr(ref, done);
  if (!repository) return;
  auto alive = ref.lifetime();
  start(*repository, [&self, alive, done](Outcome<T> result) {
    if (result.ok() && alive.alive()) self.refresh();
    answer(done, std::move(result));
  });
}

}  // namespace

void PortfoliosNotifier::createPortfolio(const std::string& name, std::int64_t colorValue,
                                         std::function<void(Outcome<Portfolio>)> done) {
  portfolioWrite<Portfolio>(
      *this, ref(),
      [=](PortfolioRepository& r, auto cb) { r.createPortfolio(name, colorValue, cb); },
      std::move(done));
}

void PortfoliosNotifier::updatePortfolio(const std::string& id, const std::string& name,
                                         std::function<void(Outcome<void>)> done) {
  portfolioWrite<void>(
      *this, ref(), [=](PortfolioRepository& r, auto cb) { r.updatePortfolio(id, name, cb); },
      std::move(done));
}

void PortfoliosNotifier::updatePortfolioColor(const std::string& id, std::int64_t colorValue,
                                              std::function<void(Outcome<void>)> done) {
  portfolioWrite<void>(
      *this, ref(),
      [=](PortfolioRepository& r, auto cb) { r.updatePortfolioColor(id, colorValue, cb); },
      std::move(done));
}

void PortfoliosNotifier::deletePortfolio(const std::string& id,
                                         std::function<void(Outcome<void>)> done) {
  portfolioWrite<void>(
      *this, ref(), [=](PortfolioRepository& r, auto cb) { r.deletePortfolio(id, cb); },
      std::move(done));
}

// Starts with no selection and fills it from the first non-empty list of portfolios. The listener
// stays for later lists too, but a choice already made is left alone.
std::optional<std::string> SelectedPortfolioIdNotifier::build() {
  auto pickFirst = [this](const AppState<PortfolioList>& portfolios) {
    const PortfolioList* list = portfolios.data();
    if (list == nullptr || list->empty()) return;
    // Picked right after the current task (the state is not set while this builds), and only
    // if nothing was chosen meanwhile.
    postToMainLoop(lifetime(), [this, first = list->front().id] {
      // Tested when the task runs, not when it is posted, because the user may have chosen in
      // between. The id is captured by copy since the list it came from may be replaced by then.
      if (!state().has_value()) setState(first);
    });
  };
  ref().listen(portfoliosProvider, pickFirst);
  // A list read before this selection was first asked for changes no more: the first portfolio
  // is picked from it too, so the holdings shown are those of the portfolio marked as selected.
  pickFirst(ref().read(portfoliosProvider));
  return std::nullopt;
}

// Publishes the holdings of the selected portfolio with live prices merged in. The id is watched,
// so a new selection runs this again; no selection is an empty success, not an endless loading
// state.
AppState<PortfolioItems> PortfolioNotifier::build() {
  const std::optional<std::string> id = ref().watch(selectedPortfolioIdProvider);
  if (!id) return AppState<PortfolioItems>::success({});
  // Read and listened to, not watched: watching would run the whole build on each stock update,
  // while the listener only has to reprice.
  const AppState<StockListPtr>& stockState = ref().read(stockProvider);
  if (const StockListPtr* stocks = stockState.data()) lastStocks_ = *stocks;
  ref().listen(stockProvider, [this](const AppState<StockListPtr>& next) {
    const StockListPtr* stocks = next.data();
    // Compares the pointers, not the contents: a state change that carries the same list object
    // again causes no repricing.
    if (stocks == nullptr || *stocks == lastStocks_) return;
    lastStocks_ = *stocks;
    onStocks(*stocks);
  });
  portfolioId_ = *id;
  cache_ = ref().read(portfolioHoldingsCacheProvider);
  static const std::vector<StockModel> kNone;
  // The id has to match as well, since the cache may hold the portfolio selected before. On a hit
  // the store is not read, and the items are priced with the latest stocks known.
  if (cache_->cachedPortfolioId == *id && cache_->cachedItems) {
    return AppState<PortfolioItems>::success(
        mergeWithStockData(*cache_->cachedItems, lastStocks_ ? *lastStocks_ : kNone));
  }
  std::shared_ptr<PortfolioRepository> repository;
  try {
    repository = ref().read(portfolioRepositoryProvider);
  } catch (...) {
    return AppState<PortfolioItems>::error(loadError(std::current_exception()));
  }
  auto alive = lifetime();
  repository->getPortfolioItems(*id, [this, alive](Outcome<PortfolioItems> result) {
    if (!alive.alive()) return;
    if (!result.ok()) {
      // A failed read is shown as such and never cached.
      setState(AppState<PortfolioItems>::error(loadError(result.error())));
      return;
    }
    // The unpriced items are cached and priced copies are published, so later stock updates start
    // from the stored figures. With no stock list yet, each holding is valued at its cost until
    // `onStocks` reprices it.
    cache_->cachedItems = std::move(result).value();
    cache_->cachedPortfolioId = portfolioId_;
    setState(AppState<PortfolioItems>::success(
        mergeWithStockData(*cache_->cachedItems, lastStocks_ ? *lastStocks_ : kNone)));
  });
  return AppState<PortfolioItems>::loading();
}

// The cache is emptied before the rebuild is requested; otherwise `build` would find the same id
// there and publish the old holdings without asking the store.
void PortfolioNotifier::refresh() {
  if (!mounted()) return;
  if (cache_) cache_->cachedItems.reset();
  ref().invalidateSelf();
}

void PortfolioNotifier::deletePortfolioItem(const std::string& portfolioId,
                                            const std::string& symbol,
                                            std::function<void(Outcome<void>)> done) {
  writeThenReload(
      [portfolioId, symbol](PortfolioRepository& repository, auto written) {
        repository.deletePortfolioItem(portfolioId, symbol, std::move(written));
      },
      std::move(done));
}

void PortfolioNotifier::recalculateAllHoldings(std::function<void(Outcome<void>)> done) {
  const std::optional<std::string> id = ref().read(selectedPortfolioIdProvider);
  // With nothing selected there is nothing to recalculate, which counts as success; the store is
  // not opened.
  if (!id) return answer(done, Outcome<void>::success());
  writeThenReload(
      [id = *id](PortfolioRepository& repository, auto written) {
        repository.recalculateAllHoldings(id, std::move(written));
      },
      std::move(done));
}

// Shared path of the holdings writes: show loading, write, then reload or restore, then answer.
// The repository is fetched before the state changes, so a cloud that is not open leaves the shown
// holdings as they are.
void PortfolioNotifier::writeThenReload(
    std::function<void(PortfolioRepository&, std::function<void(Outcome<void>)>)> write,
    std::function<void(Outcome<void>)> done) {
  auto repository = repositoryOr(ref(), done);
  if (!repository) return;
  // A copy, taken before loading replaces the state; it is what a failed write puts back.
  const AppState<PortfolioItems> before = state();
  setState(AppState<PortfolioItems>::loading());
  auto alive = lifetime();
  write(*repository, [=, this](Outcome<void> result) {
    if (alive.alive()) {
      // A failure changed nothing: the holdings shown before stay.
      if (result.ok()) {
        refresh();
      } else {
        setState(before);
      }
    }
    answer(done, std::move(result));
  });
}

// One notifier per symbol (`symbol_`), listing that symbol's transactions in the selected
// portfolio. A new selection runs this again.
AppState<TransactionList> TransactionsNotifier::build() {
  const std::optional<std::string> id = ref().watch(selectedPortfolioIdProvider);
  if (!id) return AppState<TransactionList>::success({});
  fetch(*id, symbol_);
  return AppState<TransactionList>::loading();
}

// Takes the portfolio and symbol as arguments so that `settle` can reload for the written record
// and not for the current selection. Failures, including a cloud that is not open, end up in the
// state and are not thrown.
void TransactionsNotifier::fetch(const std::string& portfolioId, const std::string& symbol) {
  std::shared_ptr<PortfolioRepository> repository;
  try {
    repository = ref().read(portfolioRepositoryProvider);
  } catch (...) {
    setState(AppState<TransactionList>::error(loadError(std::current_exception())));
    return;
  }
  auto alive = lifetime();
  repository->getTransactions(portfolioId, symbol, [this, alive](Outcome<TransactionList> r) {
    if (!alive.alive()) return;
    setState(r.ok() ? AppState<TransactionList>::success(std::move(r).value())
                    : AppState<TransactionList>::error(loadError(r.error())));
  });
}

void TransactionsNotifier::settle(const StockTransaction& transaction, bool succeeded) {
  // The record's own portfolio and symbol, not the selection of this moment. A failed write
  // reads the list again too, so it does not stay loading until something else rebuilds it.
  fetch(transaction.portfolioId, transaction.symbol);
  // Holdings are derived from transactions, so a successful write makes the cached ones stale; the
  // refresh drops them and reads again. After a failure they still hold, and the reload is spared.
  if (succeeded) ref().container().notifier(portfolioProvider).refresh();
}

// Shared path of the three transaction writes. `settle` runs only while the notifier lives, but
// `done` is answered either way. The completion captures its own copy of `transaction`, since the
// caller's may be gone when the store answers.
template <typename T, typename Start>
void TransactionsNotifier::write(const StockTransaction& transaction, Start start,
                                 std::function<void(Outcome<T>)> done) {
  auto repository = repositoryOr(ref(), done);
  if (!repository) return;
  setState(AppState<TransactionList>::loading());
  auto alive = lifetime();
  start(*repository, [=, this](Outcome<T> result) {
    if (alive.alive()) settle(transaction, result.ok());
    answer(done, std::move(result));
  });
}

void TransactionsNotifier::addTransaction(const StockTransaction& transaction,
                                          std::function<void(Outcome<StockTransaction>)> done) {
  // Capturing by reference works because `write` calls this lambda before it returns; the same
  // holds for the update and the delete below.
  write<StockTransaction>(
      transaction, [&](PortfolioRepository& r, auto cb) { r.addTransaction(transaction, cb); },
      std::move(done));
}

void TransactionsNotifier::updateTransaction(const StockTransaction& transaction,
                                             std::function<void(Outcome<void>)> done) {
  write<void>(
      transaction, [&](PortfolioRepository& r, auto cb) { r.updateTransaction(transaction, cb); },
      std::move(done));
}

void TransactionsNotifier::deleteTransaction(const StockTransaction& transaction,
                                             std::function<void(Outcome<void>)> done) {
  write<void>(
      transaction,
      [&](PortfolioRepository& r, auto cb) {
        r.deleteTransaction(transaction.id, transaction.portfolioId, transaction.symbol, cb);
      },
      std::move(done));
}

// Asks the store by portfolio alone, without a symbol, and keeps nothing in the holdings cache. It
// reads once per build, and a change of selection causes the next one.
AppState<TransactionList> AllPortfolioTransactionsNotifier::build() {
  const std::optional<std::string> id = ref().watch(selectedPortfolioIdProvider);
  if (!id) return AppState<TransactionList>::success({});
  std::shared_ptr<PortfolioRepository> repository;
  try {
    repository = ref().read(portfolioRepositoryProvider);
  } catch (...) {
    return AppState<TransactionList>::error(loadError(std::current_exception()));
  }
  auto alive = lifetime();
  repository->getAllTransactions(*id, [this, alive](Outcome<TransactionList> r) {
    if (!alive.alive()) return;
    setState(r.ok() ? AppState<TransactionList>::success(std::move(r).value())
                    : AppState<TransactionList>::error(loadError(r.error())));
  });
  return AppState<TransactionList>::loading();
}

void PortfolioNotifier::onStocks(const StockListPtr& stocks) {
  // Before this portfolio's holdings arrived there is nothing to price (the cache may still hold
  // another portfolio's); the load merges itself.
  if (!cache_ || cache_->cachedPortfolioId != portfolioId_ || !cache_->cachedItems ||
      cache_->cachedItems->empty() || !state().isSuccess()) {
    return;
  }
  // Prices the cached items, not the ones on display, and publishes a new list; the cache itself
  // stays unpriced.
  setState(AppState<PortfolioItems>::success(mergeWithStockData(*cache_->cachedItems, *stocks)));
}

// What would be left if the whole holding were sold now, after the charges of a sale. The gain
// handed to the calculation is value less cost, e.g. 12000 - 10000 = 2000, and the sale is treated
// as short-term because a holding carries no purchase dates. A value of zero or less gives 0
// before any charge is worked out.
double calculateReceivableAmount(double currentValue, double investment) {
  if (currentValue <= 0) return 0;
  const CommissionBreakdown sale = CommissionUtils::calculateSellCommission(
      currentValue, currentValue - investment, /*isLongTerm=*/false);
  return currentValue - sale.total;
}

// Returns priced copies in the order of `items`, which are left unchanged. The figures build on
// each other: the current value first, then the receivable amount from it, then the gain from
// that.
PortfolioItems mergeWithStockData(const PortfolioItems& items,
                                  const std::vector<StockModel>& stocks) {
  std::unordered_map<std::string, const StockModel*> bySymbol;
  bySymbol.reserve(stocks.size());
  // Points into `stocks`, so the map must not outlive it. If a symbol occurs twice, the last entry
  // wins.
  for (const StockModel& s : stocks) bySymbol[s.symbol] = &s;
  PortfolioItems merged;
  merged.reserve(items.size());
  for (const PortfolioItem& item : items) {
    PortfolioItem h = item;
    auto it = bySymbol.find(h.symbol);
    if (it != bySymbol.end() && h.currentUnits > 0) {
      const StockModel& stock = *it->second;
      h.lastTradedPrice = stock.ltp;
      h.change = stock.change;
      h.changePercentage = stock.changePercent;
      h.currentValue = h.currentUnits * stock.ltp;
      h.todaysGain = h.currentUnits * stock.change;
    } else {
      // Without a listed stock the holding is valued at average cost, so a missing price does not
      // look like a total loss. Sold-out holdings come here too and get 0, as their units are 0.
      h.currentValue = h.currentUnits * h.wacc;
      h.todaysGain = 0;
    }
    h.receivableAmount = calculateReceivableAmount(h.currentValue, h.investment);
    // Measured after selling charges, so a holding whose price equals its cost shows a loss as
    // soon as the sale has charges.
    h.estimatedGainLoss = h.receivableAmount - h.investment;
    h.unrealGainLoss = h.estimatedGainLoss;
    // Proceeds less the cost of the units sold and the tax, e.g. 10 units with an average cost of
    // 400 sold for 5000 with 75 tax: 5000 - 4000 - 75 = 925.
    h.realGain = h.soldValue - h.soldUnits * h.wacc - h.totalCgt;
    merged.push_back(std::move(h));
  }
  return merged;
}

// Groups the held value by sector, largest share first. Holdings worth 3000 in one sector and 1000
// in another give 75 and 25 percent.
std::vector<SectorAllocation> sectorAllocation(const PortfolioItems& holdings,
                                               const std::vector<StockModel>& stocks) {
  if (holdings.empty()) return {};
  std::unordered_map<std::string, const StockModel*> bySymbol;
  for (const StockModel& s : stocks) bySymbol[s.symbol] = &s;
  std::vector<SectorAllocation> rows;
  std::map<std::string, std::size_t> index;
  double total = 0;
  for (const PortfolioItem& h : holdings) {
    // Written as a negation so that NaN units are skipped along with zero and negative ones.
    if (!(h.currentUnits > 0)) continue;
    auto stock = bySymbol.find(h.symbol);
    std::string sector = stock != bySymbol.end() ? stock->second->sectorName : std::string();
    if (sector.empty()) sector = "Unknown";
    // Falls back to the cost when no current value has been merged in, so the holding still counts
    // towards its sector.
    const double value = h.currentValue > 0 ? h.currentValue : h.investment;
    // `index` keeps positions, not pointers, because `rows` may move its elements as it grows.
    // `try_emplace` leaves a known sector's position alone, and a new one gets the slot about to
    // be appended.
    auto [it, added] = index.try_emplace(sector, rows.size());
    if (added) rows.push_back(SectorAllocation{sector, 0, 0, 0});
    rows[it->second].currentValue += value;
    rows[it->second].count += 1;
    total += value;
  }
  // Guards the division below: holdings without value or cost give no rows instead of NaN
  // percentages.
  if (total == 0) return {};
  for (SectorAllocation& row : rows) row.percentage = row.currentValue / total * 100;
  // Stable, so sectors with equal shares keep the order in which the holdings first named them.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.percentage > b.percentage; });
  return rows;
}

// Adds up holdings that have already been through `mergeWithStockData`; unpriced ones would
// contribute zero to the live figures. No holdings give an all-zero summary.
PortfolioSummary calculateSummaryFromItems(const PortfolioItems& holdings) {
  PortfolioSummary s;
  if (holdings.empty()) return s;
  for (const PortfolioItem& h : holdings) {
    s.currentUnits += h.currentUnits;
    s.soldUnits += h.soldUnits;
    s.investment += h.investment;
    s.currentValue += h.currentValue;
    s.soldValue += h.soldValue;
    s.dividend += h.dividend;
    s.todaysGain += h.todaysGain;
    s.realGain += h.realGain;
    s.unrealGainLoss += h.unrealGainLoss;
    s.receivableAmount += h.receivableAmount;
  }
  // Worked out from the totals, since percentages of single holdings can't be added: 10000
  // invested and 11000 receivable give a gain of 1000, or 10 percent. Without an investment the
  // percentage is 0, which avoids dividing by zero.
  s.estimatedGainLoss = s.receivableAmount - s.investment;
  s.gainLossPercentage = s.investment > 0 ? s.estimatedGainLoss / s.investment * 100 : 0;
  // Realised plus unrealised gain; dividends are summed in their own field and are not part of it.
  s.totalPnL = s.realGain + s.unrealGainLoss;
  return s;
}

}  // namespace veltaro
