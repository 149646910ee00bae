/*
 * Loads the paper-trading state from the repository and derives the screens' figures from it. The
 * portfolio is the root: the holdings, transactions, pending settlements and sellable units watch
 * it and build again when it changes, while the watchlist, leaderboard and rank load on their own.
 * A build that needs the repository returns loading and posts its read to the main loop; the
 * answer sets the state only if the notifier still lives. Orders pass through place(), which finds
 * the portfolio, runs the order and invalidates what a placed order changes.
 */
#include "app/features/paper_trading/notifiers/paper_trading_providers.h"

#include <map>
#include <memory>

#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

const NotifierProvider<PaperPortfolioNotifier> paperPortfolioProvider("paperPortfolioProvider");
const NotifierProvider<PaperHoldingsNotifier> paperHoldingsProvider("paperHoldingsProvider");
const NotifierProvider<PaperTransactionsNotifier> paperTransactionsProvider(
    "paperTransactionsProvider");
const NotifierProvider<PaperWatchlistNotifier> paperWatchlistProvider("paperWatchlistProvider");
const NotifierProvider<PendingSettlementsNotifier> pendingSettlementsProvider(
    "pendingSettlementsProvider");
const NotifierProvider<PaperLeaderboardNotifier> paperLeaderboardProvider(
    "paperLeaderboardProvider");
const NotifierProvider<PaperTradingActions> paperTradingActionsProvider(
    "paperTradingActionsProvider");
const NotifierProviderFamily<SellableUnitsNotifier, std::string> sellableUnitsProvider(
    "sellableUnitsProvider", {.autoDispose = true});
const NotifierProvider<CurrentUserRankNotifier> currentUserRankProvider("currentUserRankProvider",
                                                                        {.autoDispose = true});

namespace {

// Read, not watched: a change of the repository provider does not by itself rebuild the notifiers
// that use it.
std::shared_ptr<PaperTradingRepository> repositoryOf(Ref& ref) {
  return ref.read(paperTradingRepositoryProvider);
}

}  // namespace

// ----- portfolio -----

PaperPortfolioState PaperPortfolioNotifier::build() {
  // Posted rather than called here, since refresh() derives its new state from the current one,
  // which exists only once build() has returned.
  postToMainLoop(lifetime(), [this] { refresh(); });
  return PaperPortfolioState::loading();
}

void PaperPortfolioNotifier::refresh(std::function<void()> done) {
  if (!mounted()) {
    if (done) done();
    return;
  }
  setState(state().reloading());
  auto ticket = generation_.next();
  auto alive = lifetime();
  repositoryOf(ref())->getPaperPortfolio(
      [this, alive, ticket, done](Outcome<std::optional<Portfolio>> result) {
        // A newer refresh() or a created portfolio takes the next ticket, so an older answer
        // cannot overwrite the newer state. Its done still runs below, which releases a caller
        // waiting on the dropped read.
        if (alive.alive() && ticket.current()) {
          setState(result.ok() ? PaperPortfolioState::data(std::move(result).value())
                               : PaperPortfolioState::error(result.error()));
        }
        if (done) done();
      });
}

// Works in three steps that must keep their order: the store resets, the portfolio reloads, then
// the dependent lists are invalidated. Once the store has accepted the capital, done gets success
// even if the reload fails, because refresh() passes no result on; that failure shows in the
// portfolio state instead.
void PaperPortfolioNotifier::resetCapital(const std::string& portfolioId, double capital,
                                          std::function<void(Outcome<void>)> done) {
  auto alive = lifetime();
  repositoryOf(ref())->updateVirtualCapital(portfolioId, capital,
                                            [this, alive, done](Outcome<void> result) {
                                              // With the notifier gone there is no state to
                                              // reload, so the store's own result goes straight to
                                              // done, whether success or failure.
                                              if (!result.ok() || !alive.alive())
                                                return done(result);
                                              refresh([this, alive, done] {
                                                if (alive.alive()) {
                                                  // Invalidated only after the reload, so the new
                                                  // builds start from the portfolio as it is after the
                                                  // reset.
                                                  ref().invalidate(paperHoldingsProvider);
                                                  ref().invalidate(paperTransactionsProvider);
                                                }
                                                done(Outcome<void>::success());
                                              });
                                            });
}

void PaperPortfolioNotifier::createPortfolio(double capital,
                                             std::function<void(Outcome<Portfolio>)> done) {
  auto alive = lifetime();
  repositoryOf(ref())->createPaperPortfolio(capital,
                                            [this, alive, done](Outcome<Portfolio> result) {
                                              if (result.ok() && alive.alive()) {
                                                generation_.next();  // drops a read under way
                                                // Copied, not moved, because done receives the same
                                                // result below.
                                                setState(PaperPortfolioState::data(result.value()));
                                              }
                                              done(std::move(result));
                                            });
}

// ----- lists that follow the portfolio -----

template <typename T>
AsyncValue<std::vector<T>> PaperListNotifier<T>::build() {
  using State = AsyncValue<std::vector<T>>;
  // Watching makes a portfolio change run this build again, which is how a reload reaches the
  // lists built on this template.
  const PaperPortfolioState& portfolio = this->ref().watch(paperPortfolioProvider);
  if (portfolio.hasError()) return State::error(portfolio.error());
  if (!portfolio.hasData()) return State::loading();
  // value() points at an optional: one dereference asks whether a portfolio exists, two reach the
  // portfolio itself.
  if (!*portfolio.value()) return State::data({});
  // A copy, because the posted task runs after this build has returned and the watched state may
  // have been replaced by then.
  const Portfolio p = **portfolio.value();
  auto alive = this->lifetime();
  // Posted so that an answer given at once cannot set the state before build() has returned; the
  // loading value would then replace the list.
  postToMainLoop(alive, [this, alive, p] {
    fetch(p, [this, alive](Outcome<std::vector<T>> result) {
      if (!alive.alive()) return;
      this->setState(result.ok() ? State::data(std::move(result).value())
                                 : State::error(result.error()));
    });
  });
  return State::loading();
}

void PaperHoldingsNotifier::fetch(const Portfolio& portfolio,
                                  std::function<void(Outcome<std::vector<PortfolioItem>>)> done) {
  repositoryOf(ref())->getPaperHoldings(portfolio.id, std::move(done));
}

void PaperTransactionsNotifier::fetch(
    const Portfolio& portfolio, std::function<void(Outcome<std::vector<StockTransaction>>)> done) {
  repositoryOf(ref())->getPaperTransactions(portfolio.id, std::move(done));
}

void PendingSettlementsNotifier::fetch(
    const Portfolio& portfolio, std::function<void(Outcome<std::vector<PendingSettlement>>)> done) {
  auto repo = repositoryOf(ref());
  // The id is copied and the repository held by the callbacks, as the portfolio reference may be
  // gone when the settling pass answers.
  const std::string id = portfolio.id;
  auto alive = lifetime();
  repo->processMaturedSettlements(id, [this, alive, repo, id, done](int settled) {
    if (settled > 0 && alive.alive()) {
      // The pass changed what other screens show: bought units are held now, a sale's proceeds
      // are in the balance and the leaderboard entry was worked out again. The portfolio's reload
      // brings the holdings, the transactions and this list after it (whose next pass finds
      // nothing left to settle).
      ProviderContainer& container = ref().container();
      // Both calls go through the container instead of ref(), as the second must still work if the
      // first has ended this build.
      container.invalidate(paperPortfolioProvider);  // may end this build
      container.invalidate(paperLeaderboardProvider);
    }
    // Reached even when the invalidation above has ended this build: it uses only the captured
    // repository, id and done, and the callback from build() checks for itself whether the
    // notifier lives.
    repo->getPendingSettlements(id, done);
  });
}

AsyncValue<std::vector<PaperWatchlistItem>> PaperWatchlistNotifier::build() {
  using State = AsyncValue<std::vector<PaperWatchlistItem>>;
  // Nothing is watched here, so a portfolio change or a placed order leaves the watchlist as it
  // is.
  auto alive = lifetime();
  auto repo = repositoryOf(ref());
  postToMainLoop(alive, [this, alive, repo] {
    repo->getPaperWatchlist([this, alive](Outcome<std::vector<PaperWatchlistItem>> result) {
      if (!alive.alive()) return;
      setState(result.ok() ? State::data(std::move(result).value()) : State::error(result.error()));
    });
  });
  return State::loading();
}

// ----- leaderboard -----

AsyncValue<PaperLeaderboardState> PaperLeaderboardNotifier::build() {
  postToMainLoop(lifetime(), [this] { loadFirst({}); });
  return AsyncValue<PaperLeaderboardState>::loading();
}

void PaperLeaderboardNotifier::loadFirst(std::function<void()> done) {
  // First and further pages draw their tickets from the same generation_, so a refresh started
  // while loadMore() is reading drops the late page instead of adding it to the new board.
  auto ticket = generation_.next();
  auto alive = lifetime();
  repositoryOf(ref())->getLeaderboard(
      std::nullopt, [this, alive, ticket, done](LeaderboardPage page) {
        if (alive.alive() && ticket.current()) {
          // A failed first page is an error, never an empty board: "Be the first to make a
          // trade" is for a board that has nobody on it.
          setState(page.failure ? state().failedWith(page.failure)
                                : AsyncValue<PaperLeaderboardState>::data(
                                      {std::move(page.entries), std::move(page.lastDocument),
                                       page.hasMore, false}));
        }
        // Outside the check, so a refresh whose page was dropped still reports its end.
        if (done) done();
      });
}

void PaperLeaderboardNotifier::refresh(std::function<void()> done) {
  if (!mounted()) {
    if (done) done();
    return;
  }
  setState(state().reloading());
  loadFirst(std::move(done));
}

void PaperLeaderboardNotifier::loadMore() {
  const PaperLeaderboardState* current = state().value();
  if (current == nullptr || !state().hasData() || !current->hasMore || current->isLoadingMore) {
    return;
  }
  // Two copies with different uses: busy is shown while the page is read, and taken, whose
  // isLoadingMore is false, is what the answer builds on.
  PaperLeaderboardState taken = *current;
  PaperLeaderboardState busy = taken;
  busy.isLoadingMore = true;
  setState(AsyncValue<PaperLeaderboardState>::data(busy));
  auto ticket = generation_.next();
  auto alive = lifetime();
  repositoryOf(ref())->getLeaderboard(
      taken.lastDocument, [this, alive, ticket, taken](LeaderboardPage page) {
        if (!alive.alive() || !ticket.current()) return;
        PaperLeaderboardState next = taken;
        // Appended to the board as it stood at the call. The ticket check above makes this sound:
        // had another load begun since, this page would have been dropped.
        next.entries.insert(next.entries.end(), page.entries.begin(), page.entries.end());
        next.lastDocument = std::move(page.lastDocument);
        next.hasMore = page.hasMore;
        next.isLoadingMore = false;
        setState(AsyncValue<PaperLeaderboardState>::data(std::move(next)));
      });
}

// ----- order actions -----

void PaperTradingActions::withPortfolio(
    std::function<void(Outcome<std::optional<Portfolio>>)> next) {
  ProviderContainer& container = ref().container();
  // Turns a finished state into an Outcome. It must not be called while the state is loading,
  // since without an error it dereferences value() unchecked.
  auto answer = [next](const PaperPortfolioState& s) {
    if (s.hasError()) return next(Outcome<std::optional<Portfolio>>::failure(s.error()));
    next(Outcome<std::optional<Portfolio>>::success(*s.value()));
  };
  const PaperPortfolioState& now = container.read(paperPortfolioProvider);
  // With the portfolio already loaded, next runs before this method returns, so callers must have
  // their own state set up beforehand.
  if (!now.isLoading()) return answer(now);
  // A load is under way: the first state after it.
  auto fired = std::make_shared<bool>(false);
  // The member holds the subscription, so the listener outlives this call.
  waitForPortfolio_ =
      container.listen(paperPortfolioProvider, [this, answer, fired](const PaperPortfolioState& s) {
        // The close is only posted, so the listener can hear further states until it runs. Without
        // fired, a second state would call answer again and the same order would be placed twice.
        if (s.isLoading() || *fired) return;
        *fired = true;
        postToMainLoop(lifetime(), [this] { waitForPortfolio_.close(); });
        answer(s);
      });
}

// The common path of buying and selling: take the single slot, find the portfolio, run order and
// pass its result to finish. Once the slot is taken, each branch has to end in finish; a path that
// skipped it would leave isExecuting_ set, and later orders would fail with kBusy.
void PaperTradingActions::place(
    const char* noPortfolio,
    std::function<void(const Portfolio&, std::function<void(Outcome<PendingSettlement>)>)> order,
    std::function<void(Outcome<PendingSettlement>)> done) {
  // The refusal goes to this caller's done only. The state is left alone because it belongs to the
  // order still running.
  if (isExecuting_) {
    return done(
        Outcome<PendingSettlement>::failure(std::make_exception_ptr(PaperStateError(kBusy))));
  }
  isExecuting_ = true;
  setState(AsyncValue<bool>::loading());
  auto alive = lifetime();
  auto finish = [this, alive, done](Outcome<PendingSettlement> result) {
    if (alive.alive()) {
      if (result.ok()) {
        // Only a placed order invalidates these. A failed one sets the error below and leaves the
        // shown lists as they are.
        ref().invalidate(paperPortfolioProvider);
        ref().invalidate(paperHoldingsProvider);
        ref().invalidate(paperTransactionsProvider);
        ref().invalidate(pendingSettlementsProvider);
        ref().invalidate(paperLeaderboardProvider);
        setState(AsyncValue<bool>::data(true));
      } else {
        setState(AsyncValue<bool>::error(result.error()));
      }
      // Freed before done runs, so the caller can place its next order from inside that callback.
      isExecuting_ = false;
    }
    // Runs even when the notifier is gone, because the order may have gone through and its caller
    // still needs the result.
    done(std::move(result));
  };
  // noPortfolio is captured as a bare pointer and may be read after place() has returned, so
  // callers must pass text that lasts, such as the string literals used below.
  withPortfolio([noPortfolio, order, finish](Outcome<std::optional<Portfolio>> portfolio) {
    if (!portfolio.ok()) return finish(Outcome<PendingSettlement>::failure(portfolio.error()));
    if (!portfolio.value()) {
      return finish(Outcome<PendingSettlement>::failure(
          std::make_exception_ptr(PaperTradingError(noPortfolio))));
    }
    order(*portfolio.value(), finish);
  });
}

void PaperTradingActions::executeBuy(const std::string& stockName, const std::string& symbol,
                                     double price, double units,
                                     std::function<void(Outcome<PendingSettlement>)> done) {
  // Fetched before the wait for the portfolio. The order callback then holds the repository and
  // copies of the arguments, so it does not depend on this notifier or on the caller's strings.
  auto repo = repositoryOf(ref());
  place(
      "Paper trading not initialized. Please set your capital first.",
      [repo, stockName, symbol, price, units](const Portfolio& p, auto finish) {
        // The balance is the one in the portfolio that place() found, which may have finished
        // loading only after executeBuy() was called.
        repo->createBuySettlement({p.id, symbol, stockName, units, price, p.virtualBalance},
                                  finish);
      },
      std::move(done));
}

void PaperTradingActions::executeSell(const std::string& stockName, const std::string& symbol,
                                      double price, double units, double wacc,
                                      std::function<void(Outcome<PendingSettlement>)> done) {
  auto repo = repositoryOf(ref());
  place(
      "Paper trading not initialized",
      [repo, stockName, symbol, price, units, wacc](const Portfolio& p, auto finish) {
        // Copied because p is a reference that may end before the units arrive; the inner callback
        // captures this copy.
        const std::string id = p.id;
        // A sale needs one more read than a buy: the sellable units are asked for when the order
        // runs, not taken from sellableUnitsProvider, whose figure may be older. The slot stays
        // taken during this read as well.
        repo->getSellableUnits(id, symbol, [=](double sellable) {
          repo->createSellSettlement({id, symbol, stockName, units, price, sellable, wacc}, finish);
        });
      },
      std::move(done));
}

void awaitPaperPortfolio(ProviderContainer& container, LifetimeToken owner,
                         std::function<void(const PaperPortfolioState&)> done) {
  awaitLoaded(container, paperPortfolioProvider, owner, std::move(done));
}

// ----- derived values -----

std::vector<PortfolioItem> holdingsWithPrices(const std::vector<PortfolioItem>& holdings,
                                              const std::vector<StockModel>& stocks) {
  // Holds pointers into stocks, which is valid because the map ends with this call. Indexing the
  // stocks once spares a search through the whole list for each holding.
  std::map<std::string, const StockModel*> bySymbol;
  for (const StockModel& s : stocks) bySymbol[s.symbol] = &s;  // a later duplicate wins
  std::vector<PortfolioItem> out;
  out.reserve(holdings.size());
  for (const PortfolioItem& h : holdings) {
    auto it = bySymbol.find(h.symbol);
    if (it == bySymbol.end()) {
      // A holding without a live row keeps its stored figures, so the result has the same length
      // and order as the input.
      out.push_back(h);
      continue;
    }
    const StockModel& s = *it->second;
    PortfolioItem priced = h;
    priced.lastTradedPrice = s.ltp;
    priced.change = s.change;
    priced.changePercentage = s.changePercent;
    // For example, 10 units with an investment of 1000, a price of 120 and a change of 5 give a
    // value of 1200, an estimated gain of 200 and a gain today of 50.
    priced.currentValue = h.currentUnits * s.ltp;
    priced.estimatedGainLoss = h.currentUnits * s.ltp - h.investment;
    priced.todaysGain = h.currentUnits * s.change;
    out.push_back(priced);
  }
  return out;
}

PaperTradingSummary paperTradingSummary(const std::optional<Portfolio>& portfolio,
                                        const std::vector<PortfolioItem>& holdings,
                                        const std::vector<PendingSettlement>& pending) {
  // Without a portfolio the lists are ignored, and the summary is a default one.
  if (!portfolio) return {};
  double invested = 0, worth = 0, today = 0, pendingBuys = 0;
  for (const PortfolioItem& h : holdings) {
    invested += h.investment;
    worth += h.currentValue;
    today += h.todaysGain;
  }
  for (const PendingSettlement& s : pending) {
    // Pending sales stay out of this sum, though pendingSettlementsCount below includes them.
    if (s.type == TransactionType::buy) pendingBuys += s.netAmount;
  }
  PaperTradingSummary out;
  out.walletBalance = portfolio->virtualBalance;
  out.totalInvested = invested;
  out.currentWorth = worth;
  out.totalPnL = worth - invested;
  // The test avoids a division by zero when nothing is held. With 1000 invested and a worth of
  // 1200, the profit is 200 and the percentage 20.
  out.pnLPercentage = invested > 0 ? (worth - invested) / invested * 100 : 0;
  out.initialCapital = portfolio->virtualCapital;
  out.holdingsCount = static_cast<std::int64_t>(holdings.size());
  out.todaysGain = today;
  out.pendingBuyAmount = pendingBuys;
  out.pendingSettlementsCount = static_cast<std::int64_t>(pending.size());
  out.totalCollateral = portfolio->virtualCapital;
  // Pending buys count as used although they are not yet among the holdings. With a capital of
  // 10000, 3000 invested and 500 in pending buys, 3500 is utilized and 6500 available. Nothing
  // clamps the available figure, so it turns negative when the used sum exceeds the capital.
  out.utilizedCollateral = invested + pendingBuys;
  out.availableCollateral = portfolio->virtualCapital - (invested + pendingBuys);
  return out;
}

double spendableCash(const PaperTradingSummary& summary) {
  return summary.walletBalance;
}

const Provider<AsyncValue<std::vector<PortfolioItem>>> paperHoldingsWithPricesProvider(
    "paperHoldingsWithPricesProvider",
    [](Ref& ref) -> AsyncValue<std::vector<PortfolioItem>> {
      using State = AsyncValue<std::vector<PortfolioItem>>;
      const auto& holdings = ref.watch(paperHoldingsProvider);
      if (holdings.hasError()) return State::error(holdings.error());
      if (!holdings.hasData()) return State::loading();
      // Watched only after the holdings have loaded. Its own loading or error state is not passed
      // on: the holdings are then returned with their stored prices.
      const auto& stocks = ref.watch(stockProvider);
      if (const StockListPtr* list = stocks.data(); list != nullptr && *list) {
        return State::data(holdingsWithPrices(*holdings.value(), **list));
      }
      return State::data(*holdings.value());
    },
    {.autoDispose = true});

const Provider<AsyncValue<PaperTradingSummary>> paperTradingSummaryProvider(
    "paperTradingSummaryProvider",
    [](Ref& ref) -> AsyncValue<PaperTradingSummary> {
      using State = AsyncValue<PaperTradingSummary>;
      // All three are watched before any check returns, so a change in any of them runs this
      // again, whichever one decided the last result.
      const auto& portfolio = ref.watch(paperPortfolioProvider);
      const auto& holdings = ref.watch(paperHoldingsWithPricesProvider);
      const auto& pending = ref.watch(pendingSettlementsProvider);
      // Errors are looked for before loading, so one failed source shows at once even while
      // another is still being read. With several failures the first in this order is reported.
      for (std::exception_ptr e : {portfolio.error(), holdings.error(), pending.error()}) {
        if (e) return State::error(e);
      }
      if (!portfolio.hasData() || !holdings.hasData() || !pending.hasData()) {
        return State::loading();
      }
      return State::data(
          paperTradingSummary(*portfolio.value(), *holdings.value(), *pending.value()));
    },
    {.autoDispose = true});

const Provider<bool> paperMarketOpenProvider(
    "paperMarketOpenProvider",
    [](Ref& ref) {
      // Only the summary is watched. The passing of time does not run this again, so the clock's
      // part in the answer dates from the last build.
      const auto& summary = ref.watch(marketSummaryStreamProvider);
      return paperMarketOpen(
          summary ? std::optional<std::string>(summary->marketStatus) : std::nullopt,
          PaperClock::now());
    },
    {.autoDispose = true});

AsyncValue<double> SellableUnitsNotifier::build() {
  const PaperPortfolioState& portfolio = ref().watch(paperPortfolioProvider);
  if (portfolio.hasError()) return AsyncValue<double>::error(portfolio.error());
  if (!portfolio.hasData()) return AsyncValue<double>::loading();
  // No portfolio is a known answer of zero units, not an error or an endless loading state.
  if (!*portfolio.value()) return AsyncValue<double>::data(0);
  const std::string id = (*portfolio.value())->id;
  auto alive = lifetime();
  auto repo = repositoryOf(ref());
  postToMainLoop(alive, [this, alive, repo, id] {
    // The repository answers with a plain number, so an error state of this notifier can come only
    // from the portfolio above.
    repo->getSellableUnits(id, symbol_, [this, alive](double units) {
      if (alive.alive()) setState(AsyncValue<double>::data(units));
    });
  });
  return AsyncValue<double>::loading();
}

AsyncValue<std::optional<int>> CurrentUserRankNotifier::build() {
  auto alive = lifetime();
  auto repo = repositoryOf(ref());
  postToMainLoop(alive, [this, alive, repo] {
    repo->getCurrentUserRank([this, alive](std::optional<int> rank) {
      // An answer without a rank is still data, which keeps it distinct from a rank that is being
      // loaded.
      if (alive.alive()) setState(AsyncValue<std::optional<int>>::data(rank));
    });
  });
  return AsyncValue<std::optional<int>>::loading();
}

}  // namespace veltaro
