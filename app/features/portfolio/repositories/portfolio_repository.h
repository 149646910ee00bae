#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// The classic portfolio's store: the signed-in user's portfolios, stored holdings and
// transactions under `users/{uid}`, and the rebuild of the stored holdings from the
// transactions. Every callback runs on the main loop.
class PortfolioRepository {
 public:
  explicit PortfolioRepository(CloudServices services);
  virtual ~PortfolioRepository() = default;

  // The signed-in account's id, empty when nobody is signed in.
  std::string currentUid() const;

  // The user's portfolios, oldest first. Signed out: the two sample portfolios. A failed read
  // of a signed-in user's portfolios is logged and reported as a failure: sample records are
  // never shown as someone's own, counted against the limit or written.
  virtual void loadPortfolios(std::function<void(Outcome<std::vector<Portfolio>>)> done);
  void getPortfolios(std::function<void(Outcome<std::vector<Portfolio>>)> done) {
    loadPortfolios(std::move(done));
  }
  // The stored holdings of a portfolio. Signed out: the sample holdings of that id. A failed
  // read of a signed-in user's holdings is logged and reported as a failure.
  virtual void getPortfolioItems(const std::string& portfolioId,
                                 std::function<void(Outcome<std::vector<PortfolioItem>>)> done);
  // One holding's transactions, newest first. Signed out: the sample transactions of that pair.
  // A failed read is reported as a failure.
  virtual void getTransactions(const std::string& portfolioId, const std::string& symbol,
                               std::function<void(Outcome<std::vector<StockTransaction>>)> done);
  // Every transaction of a portfolio, newest first. Signed out: none. A failed read is reported
  // as a failure.
  virtual void getAllTransactions(const std::string& portfolioId,
                                  std::function<void(Outcome<std::vector<StockTransaction>>)> done);

  // Portfolio writes. Each fails with "User not logged in" when nobody is signed in.
  // At most `kMaxPortfolios` portfolio documents (the paper-trading one counts); the first one
  // is the default.
  virtual void createPortfolio(const std::string& name, std::int64_t colorValue,
                               std::function<void(Outcome<Portfolio>)> done);
  virtual void updatePortfolio(const std::string& portfolioId, const std::string& name,
                               std::function<void(Outcome<void>)> done);
  virtual void updatePortfolioColor(const std::string& portfolioId, std::int64_t colorValue,
                                    std::function<void(Outcome<void>)> done);
  // Deletes the portfolio with its holdings and transactions: all of it, or (when a write fails)
  // none of it.
  virtual void deletePortfolio(const std::string& portfolioId,
                               std::function<void(Outcome<void>)> done);

  // Holding and transaction writes. Nobody signed in: refused with "Cannot <verb> ...: User not
  // logged in". Any other failure: "Failed to <verb> ...: " and the cause. None of them leaves
  // a transaction without its holding brought up to date.
  virtual void addPortfolioItem(const PortfolioItem& item, std::function<void(Outcome<void>)> done);
  virtual void updatePortfolioItem(const PortfolioItem& item,
                                   std::function<void(Outcome<void>)> done);
  // The holding and all of its transactions.
  virtual void deletePortfolioItem(const std::string& portfolioId, const std::string& symbol,
                                   std::function<void(Outcome<void>)> done);
  // Stores the transaction under a new id from the store and applies it to its holding, in one
  // store transaction. Gives the stored record (with that id).
  virtual void addTransaction(const StockTransaction& transaction,
                              std::function<void(Outcome<StockTransaction>)> done);
  // The file import's bulk add: every transaction gets a new id from the store and every holding
  // it touches is brought up to date; all of it or none of it is written.
  virtual void addTransactions(const std::vector<StockTransaction>& transactions,
                               std::function<void(Outcome<void>)> done);
  // The file import's write into one portfolio: every holding of `replaceSymbols` with all its
  // transactions is deleted and the buys are stored with their holdings brought up to date
  // (those of a replaced symbol built afresh). The writes go in batches of whole stocks under
  // an import journal (`ImportJournal`): a failed batch undoes the earlier ones, and an import
  // cut short by a kill (or whose undo failed too) is taken back at the next start, so the
  // portfolio ends as it was or fully imported. An import an earlier run left unfinished is
  // taken back before this one reads anything.
  virtual void importTransactions(const std::string& portfolioId,
                                  const std::vector<std::string>& replaceSymbols,
                                  const std::vector<StockTransaction>& transactions,
                                  std::function<void(Outcome<void>)> done);
  // Replaces the stored transaction of the same id and rebuilds the holdings it belonged to and
  // belongs to now, in one batch.
  virtual void updateTransaction(const StockTransaction& transaction,
                                 std::function<void(Outcome<void>)> done);
  // Deletes the transaction and rebuilds (or, with no transaction left, deletes) its holding, in
  // one batch.
  virtual void deleteTransaction(const std::string& transactionId, const std::string& portfolioId,
                                 const std::string& symbol,
                                 std::function<void(Outcome<void>)> done);
  // Rebuilds every stored holding of the portfolio from its transactions (a holding without
  // transactions is deleted; symbols without a holding document are left to the sync). Nobody
  // signed in: refused. A failed read changes nothing.
  virtual void recalculateAllHoldings(const std::string& portfolioId,
                                      std::function<void(Outcome<void>)> done);

  // Brings the stored holdings of one portfolio to the figures rebuilt from its transactions,
  // written whole or not at all. Gives the number of holding documents
  // written or deleted (0 when signed out). A failed read or commit fails the call.
  virtual void syncHoldingsFromTransactions(const std::string& portfolioId,
                                            std::function<void(Outcome<int>)> done);

  // Whether a transaction may be recorded at all: units above 0, and a price above 0 except for
  // a bonus (price 0). Gives the reason it may not, or none.
  static std::optional<std::string> invalidTransaction(const StockTransaction& transaction);
  // One transaction applied to a stored holding (the incremental rule; live figures kept).
  static PortfolioItem updatePortfolioItemWithTransaction(const PortfolioItem& holding,
                                                          const StockTransaction& transaction);
  // The holding a symbol's first transaction makes when no holding is stored.
  static PortfolioItem newHoldingFromTransaction(const StockTransaction& transaction);
  // The holding rebuilt from all of one symbol's transactions (any order), or none for an
  // empty list.
  static std::optional<PortfolioItem> holdingFromTransactions(
      const std::string& portfolioId, const std::string& symbol,
      const std::vector<StockTransaction>& transactions);
  // Whether a stored holding document already carries the rebuilt figures (each of the seven
  // figures a number within 0.0001).
  static bool sameHolding(const CloudJson& stored, const PortfolioItem& rebuilt);

  static std::vector<Portfolio> samplePortfolios();
  static std::vector<PortfolioItem> sampleHoldings(const std::string& portfolioId);
  static std::vector<StockTransaction> sampleTransactions(const std::string& portfolioId,
                                                          const std::string& symbol);

  static constexpr std::size_t kMaxPortfolios = 10;
  // Writes per store batch; larger changes go in several batches and are undone as a whole
  // when one of them fails.
  static constexpr std::size_t kMaxBatchWrites = 400;

 private:
  CloudServices services_;
};

extern const Provider<std::shared_ptr<PortfolioRepository>> portfolioRepositoryProvider;

}  // namespace veltaro
