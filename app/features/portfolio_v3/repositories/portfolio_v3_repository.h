#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio/repositories/import_journal.h"

namespace veltaro {

// A multi-document write that stopped part-way: every batch is all-or-nothing, so `committed`
// documents were written (or deleted) in full batches and the remaining ones were not touched.
// Calling the operation again finishes a deletion; the message says what happened.
class PartialWriteError : public std::runtime_error {
 public:
  PartialWriteError(std::size_t committed, std::size_t total, const std::string& message)
      : std::runtime_error(message), committed(committed), total(total) {}
  std::size_t committed;
  std::size_t total;
};

// One delivery of a portfolio's transactions: the readable ones, oldest first, and the ids of
// documents that could not be read (left out, logged, so the rest still shows).
struct TransactionSnapshot {
  std::vector<StockTransaction> transactions;
  std::vector<std::string> unreadableIds;
};

// The new-style portfolio's store: the user's portfolio and transaction documents under
// `users/{uid}`. It keeps no state of its own; the live queries bring every write back. Every
// callback runs on the main loop. Writes with nobody signed in fail with "Not signed in".
class PortfolioV3Repository {
 public:
  using OnError = std::function<void(const CloudError&)>;

  static constexpr std::size_t kMaxPortfolios = 10;
  static constexpr std::size_t kMaxBatchWrites = 400;
  static constexpr const char* kNotSignedIn = "Not signed in";
  static constexpr const char* kTooManyPortfolios = "You can have up to 10 portfolios.";

  explicit PortfolioV3Repository(CloudServices services) : services_(std::move(services)) {}
  virtual ~PortfolioV3Repository() = default;

  // The non-paper portfolios, the default one first, then newest first. Signed out: one empty
  // list. The list ends when the registration does.
  virtual ListenerRegistration watchPortfolios(std::function<void(std::vector<Portfolio>)> onList,
                                               OnError onError);
  // One portfolio's transactions, oldest first (equal dates keep the store's order). Signed
  // out: one empty list. A document that cannot be read is left out and named in the snapshot.
  virtual ListenerRegistration watchTransactions(const std::string& portfolioId,
                                                 std::function<void(TransactionSnapshot)> onList,
                                                 OnError onError);
  // One read of the same query; signed out: an empty list.
  virtual void fetchTransactionsOnce(const std::string& portfolioId,
                                     std::function<void(Outcome<TransactionSnapshot>)> done);

  // A new portfolio (name trimmed, default when it is the user's first); refused with
  // `kTooManyPortfolios` when the user already has ten non-paper portfolios.
  virtual void createPortfolio(std::int64_t colorValue, const std::string& name,
                               std::function<void(Outcome<Portfolio>)> done);
  virtual void renamePortfolio(const std::string& portfolioId, const std::string& name,
                               std::function<void(Outcome<void>)> done);
  virtual void setPortfolioColor(const std::string& portfolioId, std::int64_t colorValue,
                                 std::function<void(Outcome<void>)> done);
  // Writes the name (trimmed) and the colour in one update.
  virtual void updatePortfolio(const std::string& portfolioId, const std::string& name,
                               std::int64_t colorValue, std::function<void(Outcome<void>)> done);
  // Makes that portfolio the only default one, in one batch.
  virtual void setDefaultPortfolio(const std::string& portfolioId,
                                   std::function<void(Outcome<void>)> done);
  // Deletes the portfolio's transactions in batches, then the portfolio document. A failure
  // part-way is a PartialWriteError; the portfolio stays until its transactions are gone.
  virtual void deletePortfolio(const std::string& portfolioId,
                               std::function<void(Outcome<void>)> done);

  virtual void addTransaction(const StockTransaction& transaction,
                              std::function<void(Outcome<void>)> done);
  // Writes the list in batches, in order; gives the number written. A failure part-way is a
  // PartialWriteError naming how many went in.
  virtual void addTransactions(const std::vector<StockTransaction>& transactions,
                               std::function<void(Outcome<int>)> done);
  // An import's write: the list in batches under an import journal (`ImportJournal`), all of
  // it or none of it. When a later batch fails, the documents of the earlier ones are deleted
  // again and the call fails with the store's error; after a kill part-way the next start
  // takes them back. An import left unfinished by an earlier run is taken back first. Gives the
  // number written.
  virtual void importTransactions(const std::vector<StockTransaction>& transactions,
                                  std::function<void(Outcome<int>)> done);
  // Takes back the imports an earlier run left unfinished (see `ImportJournal::recover`);
  // signed out: none. An import's reads run after it, so they never see such rows.
  virtual void settleInterruptedImports(
      std::function<void(Outcome<std::vector<InterruptedImport>>)> done);
  // Replaces every field of the stored record (not its id); a missing document fails.
  virtual void updateTransaction(const StockTransaction& transaction,
                                 std::function<void(Outcome<void>)> done);
  virtual void deleteTransaction(const std::string& transactionId,
                                 std::function<void(Outcome<void>)> done);
  // Deletes the given transactions in batches (a holding's removal). A failure part-way is a
  // PartialWriteError.
  virtual void deleteTransactions(const std::vector<std::string>& transactionIds,
                                  std::function<void(Outcome<void>)> done);

  // The import fingerprint of a transaction's reason: what follows the first "#ms:", trimmed.
  static std::optional<std::string> extractFingerprint(const std::string& reason);
  // Sorting rules, for tests.
  static void sortPortfolios(std::vector<Portfolio>& portfolios);

 private:
  std::string uid() const;
  // The list in batches; a failure part-way is a PartialWriteError, or with `journaled` the
  // batches go under an import journal and the import is whole or absent.
  void writeTransactions(const std::vector<StockTransaction>& list, bool journaled,
                         std::function<void(Outcome<int>)> done);
  // The user's collection, or none after failing `fail` with "Not signed in".
  std::optional<std::string> collection(const char* name,
                                        const std::function<void(std::exception_ptr)>& fail) const;
  // A document of that collection, or none after failing `fail` (nobody signed in, a bad id).
  std::optional<std::string> document(const char* name, const std::string& id,
                                      const std::function<void(std::exception_ptr)>& fail) const;

  CloudServices services_;
};

extern const Provider<std::shared_ptr<PortfolioV3Repository>> portfolioV3RepositoryProvider;

}  // namespace veltaro
