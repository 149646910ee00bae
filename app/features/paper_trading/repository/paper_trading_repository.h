#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/paper_trading/models/paper_trading_models.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// A refusal of paper trading that the user can act on (not signed in, not enough money or
// units, a capital above the limit). Shown as "Exception: " and the message.
class PaperTradingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A refusal because of the current state (an order already running). Shown as "Bad state: " and
// the message.
class PaperStateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The text a screen shows after its own prefix: "Bad state: " or "Exception: " and the message.
std::string paperErrorText(const std::exception_ptr& error);

// One page of the paper transactions, newest first.
struct PaperTransactionsPage {
  bool hasMore = false;
  std::optional<DocumentSnapshot> lastDoc;
  std::vector<StockTransaction> transactions;
};

// One page of the public leaderboard, highest profit first.
struct LeaderboardPage {
  std::vector<LeaderboardEntry> entries;
  std::optional<DocumentSnapshot> lastDocument;
  bool hasMore = false;
  // The read failed: the page is empty and says no more follow, but it is no empty board.
  std::exception_ptr failure;
};

// The paper-trading store: the signed-in user's paper portfolio, its holdings, transactions,
// pending settlements and watchlist under `users/{uid}`, and the public leaderboard. It is the
// only code that reads or writes these documents. Every callback runs on the main loop.
//
// Reads of the signed-in user's data report a failed read as a failure: sample figures stand in
// only while nobody is signed in, and are never written. Every write that moves money or units
// is one store transaction (or batch), so a failure leaves nothing half-written, and a
// settlement is marked settled in the same transaction that applies it: it can never be
// settled twice.
class PaperTradingRepository : public std::enable_shared_from_this<PaperTradingRepository> {
 public:
  explicit PaperTradingRepository(CloudServices services);
  virtual ~PaperTradingRepository() = default;

  static constexpr double kMaxVirtualCapital = 1000000;
  static constexpr int kTransactionsPageSize = 15;
  static constexpr int kLeaderboardPageSize = 10;
  // The most writes the hosted document store takes in one commit.
  static constexpr std::size_t kMaxBatchWrites = 500;

  // The signed-in account's id, empty when nobody is signed in.
  std::string currentUid() const;

  // ----- portfolio, holdings, transactions, watchlist -----

  // The paper portfolio, or none when the user has none. Signed out: the sample portfolio.
  virtual void getPaperPortfolio(std::function<void(Outcome<std::optional<Portfolio>>)> done);
  virtual void createPaperPortfolio(double capital, std::function<void(Outcome<Portfolio>)> done);
  // The reset: capital and balance become `capital`, and the portfolio's holdings, transactions
  // and settlements go. Within one commit's write limit it is one batch; a larger one is written
  // in several, marked on the portfolio until the last is in, and a reset cut off part way is
  // finished by the next read of the portfolio.
  virtual void updateVirtualCapital(const std::string& portfolioId, double capital,
                                    std::function<void(Outcome<void>)> done);
  // Deletes every settlement of the portfolio. Signed out: nothing to do.
  virtual void clearPendingSettlements(const std::string& portfolioId,
                                       std::function<void(Outcome<void>)> done);
  // Signed out: the two sample holdings of that id.
  virtual void getPaperHoldings(const std::string& portfolioId,
                                std::function<void(Outcome<std::vector<PortfolioItem>>)> done);
  // Newest first. Signed out: none.
  virtual void getPaperTransactions(
      const std::string& portfolioId,
      std::function<void(Outcome<std::vector<StockTransaction>>)> done);
  virtual void getPaperTransactionsPaginated(
      const std::string& portfolioId, std::optional<DocumentSnapshot> startAfter,
      std::function<void(Outcome<PaperTransactionsPage>)> done);
  // Newest first. Signed out: none.
  virtual void getPaperWatchlist(
      std::function<void(Outcome<std::vector<PaperWatchlistItem>>)> done);

  // ----- orders and settlement -----

  struct BuyOrder {
    std::string portfolioId;
    std::string symbol;
    std::string stockName;
    double units = 0;
    double price = 0;
    // The balance the caller last saw. The check and the debit use the stored balance inside
    // the order's transaction, so no credit made since is lost.
    double virtualBalance = 0;
  };
  struct SellOrder {
    std::string portfolioId;
    std::string symbol;
    std::string stockName;
    double units = 0;
    double price = 0;
    double sellableUnits = 0;
    double wacc = 0;
  };
  // Writes the settlement, the transaction and the balance debit together, or nothing.
  virtual void createBuySettlement(const BuyOrder& order,
                                   std::function<void(Outcome<PendingSettlement>)> done);
  // Writes the settlement and the transaction together, or nothing; the balance is credited at
  // settlement.
  virtual void createSellSettlement(const SellOrder& order,
                                    std::function<void(Outcome<PendingSettlement>)> done);
  // The holding's units less the symbol's pending sells; 0 when signed out, without a holding,
  // or on a failure.
  virtual void getSellableUnits(const std::string& portfolioId, const std::string& symbol,
                                std::function<void(double)> done);
  // The pending settlements, earliest settlement day first. Signed out: none.
  virtual void getPendingSettlements(
      const std::string& portfolioId,
      std::function<void(Outcome<std::vector<PendingSettlement>>)> done);
  // Settles every pending settlement whose day has come and gives how many it settled. Runs for
  // one portfolio never overlap: a run asked for while one is going starts when it ends.
  virtual void processMaturedSettlements(const std::string& portfolioId,
                                         std::function<void(int)> done);

  // ----- leaderboard -----

  virtual void getLeaderboard(std::optional<DocumentSnapshot> startAfter,
                              std::function<void(LeaderboardPage)> done);
  // 1 + the number of entries with a greater profit; none when signed out, without an entry or
  // on a failure.
  virtual void getCurrentUserRank(std::function<void(std::optional<int>)> done);
  virtual void updateLeaderboardVisibility(bool show, std::function<void(Outcome<void>)> done);
  virtual void getLeaderboardVisibility(std::function<void(Outcome<bool>)> done);

  // The name the leaderboard shows for the account: its display name, or a neutral label made
  // from the uid ("Trader" and its first six characters). Never any part of an e-mail address.
  std::string accountName() const;

  static Portfolio samplePortfolio();
  static std::vector<PortfolioItem> sampleHoldings(const std::string& portfolioId);
  // The fees of an order of `units` at `price` (a sale with its gain over `wacc`).
  static PendingSettlement pricedOrder(TransactionType type, double units, double price,
                                       double wacc);

 private:
  // Deletes what is left of an interrupted reset, clears its mark and rewrites the entry.
  void finishReset(const Portfolio& portfolio, std::function<void(Outcome<void>)> done);
  void runSettlement(const std::string& portfolioId);
  void settleEach(std::string uid, std::string portfolioId, std::vector<std::string> paths,
                  std::size_t index, int count, std::function<void(Outcome<int>)> done);
  // Rewrites the user's entry from the stored portfolio; logs and drops a failure.
  void recalculateLeaderboard(const std::string& portfolioId, std::function<void()> done);
  // Writes the entry whole, keeping the stored `showName`.
  void updateLeaderboardEntry(std::int64_t trades, double profit, double capital,
                              std::function<void(Outcome<void>)> done);

  CloudServices services_;
  // Callers waiting for the settlement run of a portfolio: those of the run going on, and those
  // that asked while it ran (they get a fresh run after it).
  struct RunQueue {
    std::vector<std::function<void(int)>> running;
    std::vector<std::function<void(int)>> next;
  };
  std::map<std::string, RunQueue> runs_;
};

extern const Provider<std::shared_ptr<PaperTradingRepository>> paperTradingRepositoryProvider;

}  // namespace veltaro
