#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/state/async.h"
#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/paper_trading/models/paper_trading_models.h"
#include "app/features/paper_trading/repository/paper_trading_repository.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// The paper-trading state: every screen reads the paper portfolio, its holdings, transactions,
// pending settlements, watchlist and the leaderboard through these providers, and places orders
// only through `PaperTradingActions`. Every state is loading, data or error; a failed read of the
// signed-in user's data is an error, never sample figures.

using PaperPortfolioState = AsyncValue<std::optional<Portfolio>>;

class PaperPortfolioNotifier : public Notifier<PaperPortfolioState> {
 public:
  PaperPortfolioState build() override;
  // Reloads the portfolio; `done` runs when the new state is set (or at once when gone).
  void refresh(std::function<void()> done = {});
  // The reset: the store sets the new capital and deletes holdings, transactions and
  // settlements; then the portfolio reloads and holdings and transactions are rebuilt. A failure
  // goes to `done` and changes no state.
  void resetCapital(const std::string& portfolioId, double capital,
                    std::function<void(Outcome<void>)> done);
  // The first paper portfolio; on success it becomes the state at once, without a reload.
  void createPortfolio(double capital, std::function<void(Outcome<Portfolio>)> done);

 private:
  RequestGeneration generation_;
};

// A list that follows the paper portfolio: loading while it loads, its error when it failed,
// empty when there is none, else the list read for it.
template <typename T>
class PaperListNotifier : public Notifier<AsyncValue<std::vector<T>>> {
 public:
  AsyncValue<std::vector<T>> build() override;

 protected:
  virtual void fetch(const Portfolio& portfolio,
                     std::function<void(Outcome<std::vector<T>>)> done) = 0;
};

class PaperHoldingsNotifier : public PaperListNotifier<PortfolioItem> {
 protected:
  void fetch(const Portfolio& portfolio,
             std::function<void(Outcome<std::vector<PortfolioItem>>)> done) override;
};

class PaperTransactionsNotifier : public PaperListNotifier<StockTransaction> {
 protected:
  void fetch(const Portfolio& portfolio,
             std::function<void(Outcome<std::vector<StockTransaction>>)> done) override;
};

// The pending settlements. Each build first settles what has matured (the store keeps runs of
// one portfolio apart and settles each order at most once), then reads what is still pending.
// A build that settled something reloads the portfolio (and so the holdings that follow it) and
// the leaderboard.
class PendingSettlementsNotifier : public PaperListNotifier<PendingSettlement> {
 protected:
  void fetch(const Portfolio& portfolio,
             std::function<void(Outcome<std::vector<PendingSettlement>>)> done) override;
};

class PaperWatchlistNotifier : public Notifier<AsyncValue<std::vector<PaperWatchlistItem>>> {
 public:
  AsyncValue<std::vector<PaperWatchlistItem>> build() override;
};

// The public leaderboard, page by page.
struct PaperLeaderboardState {
  std::vector<LeaderboardEntry> entries;
  std::optional<DocumentSnapshot> lastDocument;
  bool hasMore = false;
  bool isLoadingMore = false;

  bool operator==(const PaperLeaderboardState&) const = default;
};

class PaperLeaderboardNotifier : public Notifier<AsyncValue<PaperLeaderboardState>> {
 public:
  AsyncValue<PaperLeaderboardState> build() override;
  // Appends the next page when one may follow and none is being read.
  void loadMore();
  // Reads the first page again (the rows stay shown meanwhile).
  void refresh(std::function<void()> done = {});

 private:
  void loadFirst(std::function<void()> done);
  RequestGeneration generation_;
};

// Places paper orders, one at a time for the whole app, and brings the paper state up to date
// after each one. A call while an order runs fails at once with a state error.
class PaperTradingActions : public Notifier<AsyncValue<bool>> {
 public:
  AsyncValue<bool> build() override { return AsyncValue<bool>::data(true); }
  void executeBuy(const std::string& stockName, const std::string& symbol, double price,
                  double units, std::function<void(Outcome<PendingSettlement>)> done);
  void executeSell(const std::string& stockName, const std::string& symbol, double price,
                   double units, double wacc, std::function<void(Outcome<PendingSettlement>)> done);
  bool isExecuting() const { return isExecuting_; }

  static constexpr const char* kBusy = "An order is already being placed. Please wait.";

 private:
  // Runs `order` with the loaded portfolio (or fails with `noPortfolio`), then invalidates.
  void place(
      const char* noPortfolio,
      std::function<void(const Portfolio&, std::function<void(Outcome<PendingSettlement>)>)> order,
      std::function<void(Outcome<PendingSettlement>)> done);
  void withPortfolio(std::function<void(Outcome<std::optional<Portfolio>>)> next);
  bool isExecuting_ = false;
  ProviderSubscription waitForPortfolio_;
};

class SellableUnitsNotifier : public Notifier<AsyncValue<double>> {
 public:
  explicit SellableUnitsNotifier(std::string symbol) : symbol_(std::move(symbol)) {}
  AsyncValue<double> build() override;

 private:
  std::string symbol_;
};

class CurrentUserRankNotifier : public Notifier<AsyncValue<std::optional<int>>> {
 public:
  AsyncValue<std::optional<int>> build() override;
};

extern const NotifierProvider<PaperPortfolioNotifier> paperPortfolioProvider;
extern const NotifierProvider<PaperHoldingsNotifier> paperHoldingsProvider;
extern const NotifierProvider<PaperTransactionsNotifier> paperTransactionsProvider;
extern const NotifierProvider<PaperWatchlistNotifier> paperWatchlistProvider;
extern const NotifierProvider<PendingSettlementsNotifier> pendingSettlementsProvider;
extern const NotifierProvider<PaperLeaderboardNotifier> paperLeaderboardProvider;
extern const NotifierProvider<PaperTradingActions> paperTradingActionsProvider;
// The holdings valued at the live stock list (a later duplicate symbol wins); unchanged while the
// list is not loaded or for a symbol it lacks.
extern const Provider<AsyncValue<std::vector<PortfolioItem>>> paperHoldingsWithPricesProvider;
extern const Provider<AsyncValue<PaperTradingSummary>> paperTradingSummaryProvider;
extern const NotifierProviderFamily<SellableUnitsNotifier, std::string> sellableUnitsProvider;
// Whether the paper screens take the market as open: the live summary's status, else the clock
// when it is read. Its watchers hear of a change of the answer only, not of every summary.
extern const Provider<bool> paperMarketOpenProvider;
extern const NotifierProvider<CurrentUserRankNotifier> currentUserRankProvider;

// Calls `done` with `provider`'s value once it is not loading (at once when it is not), unless
// `owner` has died by then.
template <typename P>
void awaitLoaded(ProviderContainer& container, const P& provider, LifetimeToken owner,
                 std::function<void(const typename P::Value&)> done) {
  using Value = typename P::Value;
  const Value& now = container.read(provider);
  if (!now.isLoading()) return done(now);
  auto fired = std::make_shared<bool>(false);
  auto subscription = std::make_shared<ProviderSubscription>();
  *subscription = container.listen(provider, [subscription, fired, owner, done](const Value& s) {
    if (*fired || (owner.alive() && s.isLoading())) return;
    *fired = true;
    // Closed after this call: a subscription must not end inside its own listener.
    postToMainLoop([subscription] { subscription->close(); });
    if (owner.alive()) done(s);
  });
}

// The paper portfolio's state once it is not loading.
void awaitPaperPortfolio(ProviderContainer& container, LifetimeToken owner,
                         std::function<void(const PaperPortfolioState&)> done);

// The pure parts of the derived values.
std::vector<PortfolioItem> holdingsWithPrices(const std::vector<PortfolioItem>& holdings,
                                              const std::vector<StockModel>& stocks);
PaperTradingSummary paperTradingSummary(const std::optional<Portfolio>& portfolio,
                                        const std::vector<PortfolioItem>& holdings,
                                        const std::vector<PendingSettlement>& pending);

// The money the person can spend now, the one figure the terminal's tabs show as "Balance": the
// paper portfolio's balance, from which each buy was taken with its fees as it was placed and to
// which a sale's proceeds return at its settlement. The collateral figures start from the capital
// and leave the fees and realised profits out, so they are no measure of it.
double spendableCash(const PaperTradingSummary& summary);

}  // namespace veltaro
