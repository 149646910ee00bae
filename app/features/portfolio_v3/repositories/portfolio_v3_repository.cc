/*
 * Reads and writes the signed-in user's portfolio and transaction documents through the cloud
 * document store, and turns its answers into models, Outcome values or errors. Public methods
 * first build a path from the current user; a signed-out write ends at once through its failure
 * callback, while a signed-out read delivers an empty result. Live queries parse and sort each
 * snapshot before passing it on. Long lists of writes go through commitInBatches, which sends one
 * batch after another and counts what was committed, or through the import journal when the list
 * must be whole or absent. The callbacks capture the document store and the paths by value, since
 * they run after the method has returned.
 */
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"

#include <algorithm>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/core/utils/text.h"
#include "app/features/portfolio/repositories/import_journal.h"

namespace veltaro {

const Provider<std::shared_ptr<PortfolioV3Repository>> portfolioV3RepositoryProvider(
    "portfolioV3RepositoryProvider", [](Ref& ref) {
      return std::make_shared<PortfolioV3Repository>(ref.read(cloudServicesProvider));
    });

namespace {

// Wraps a plain message as an exception_ptr, the form in which Outcome::failure and the `fail`
// callbacks take an error.
std::exception_ptr failureOf(const std::string& message) {
  return std::make_exception_ptr(std::runtime_error(message));
}

// Only the text of the CloudError goes on, so a receiver of the Outcome can show it but not branch
// on the error's type.
std::exception_ptr cloudFailure(const CloudError& error) {
  return failureOf(error.toString());
}

// Gives a signed-out watcher its single empty value. The value is posted instead of delivered
// inside the call, so the caller already holds the registration when `onValue` runs, just as with
// a live query.
template <typename T>
ListenerRegistration deliverOnce(std::function<void(T)> onValue, T value) {
  // The flag is shared by the posted task and the registration. Ending the registration before the
  // task has run clears it, and the value is then dropped.
  auto alive = std::make_shared<bool>(true);
  postToMainLoop([alive, onValue, value] {
    if (*alive) onValue(value);
  });
  return ListenerRegistration([alive] { *alive = false; });
}

// The id lives in the document's name, not in its data, so it is put in here before fromJson reads
// it; a stored "id" field would be overwritten. Data that is not a JSON object is replaced by an
// empty one, which leaves the model's fromJson to accept or refuse it.
CloudJson withId(const DocumentSnapshot& doc) {
  CloudJson data = doc.data.is_object() ? doc.data : CloudJson::object();
  data["id"] = doc.id;
  return data;
}

// The stored form of a transaction: its JSON without the id.
CloudJson transactionFields(const StockTransaction& transaction) {
  CloudJson data = transaction.toJson();
  data.erase("id");
  return data;
}

// Parses each document on its own, so one bad record costs only itself: of three documents with
// the second unreadable, two transactions and one unreadable id come out.
TransactionSnapshot readTransactions(const QuerySnapshot& snapshot) {
  TransactionSnapshot out;
  for (const DocumentSnapshot& doc : snapshot.docs) {
    try {
      out.transactions.push_back(StockTransaction::fromJson(withId(doc)));
    } catch (const std::exception& e) {
      AppLogger::w("PortfolioV3Repository: unreadable transaction " + doc.id +
                   " left out: " + e.what());
      out.unreadableIds.push_back(doc.id);
    }
  }
  // The queries ask for no order, so the dates are sorted here. The sort must be stable for
  // transactions of the same instant to keep the store's order.
  std::stable_sort(out.transactions.begin(), out.transactions.end(),
                   [](const StockTransaction& a, const StockTransaction& b) {
                     return a.date.microsecondsSinceEpoch < b.date.microsecondsSinceEpoch;
                   });
  return out;
}

// Builds one batch from the half-open range [from, to) of the list; `to` must not exceed the
// list's size. Any kind other than remove is written as a set.
WriteBatch batchOf(const std::vector<DocumentWrite>& writes, std::size_t from, std::size_t to) {
  WriteBatch batch;
  for (std::size_t i = from; i < to; ++i) {
    const DocumentWrite& w = writes[i];
    if (w.kind == WriteKind::remove) {
      batch.remove(w.path);
    } else {
      batch.set(w.path, w.data);
    }
  }
  return batch;
}

// Commits the writes in order, one batch of at most 400 after the other. `done` gets the
// status and how many writes went in (whole batches only).
void commitInBatches(std::shared_ptr<CloudDocuments> docs,
                     std::shared_ptr<const std::vector<DocumentWrite>> writes, std::size_t start,
                     std::function<void(CloudStatus, std::size_t)> done) {
  // `start` is both the next index and the number of writes committed so far. An empty list ends
  // here straight away with success and 0, without a commit and before the caller's own call
  // returns.
  if (start >= writes->size()) {
    done(CloudDone{}, start);
    return;
  }
  // With 1000 writes the ranges are 0 to 400, 400 to 800 and 800 to 1000.
  const std::size_t end = std::min(start + PortfolioV3Repository::kMaxBatchWrites, writes->size());
  // The next batch starts only from the success of this one. If the third of those batches fails,
  // `done` gets 800, because a failed batch adds nothing to the count.
  docs->commit(batchOf(*writes, start, end), [=](CloudStatus status) {
    if (!status.ok()) {
      done(status, start);
      return;
    }
    // `writes` is a shared pointer, so each round captures the pointer and not the whole list.
    commitInBatches(docs, writes, end, done);
  });
}

// The failure of a batched write: plain when nothing went in, else a PartialWriteError.
std::exception_ptr batchFailure(const CloudError& error, std::size_t committed, std::size_t total,
                                const std::string& partialMessage) {
  if (committed == 0) return cloudFailure(error);
  AppLogger::w("PortfolioV3Repository: batched write stopped after " + std::to_string(committed) +
               " of " + std::to_string(total) + ": " + error.toString());
  return std::make_exception_ptr(PartialWriteError(committed, total, partialMessage));
}

// Adapts an Outcome callback to the store's status callback, for operations that end with a single
// store call. `done` is moved in, so a caller that still needs it must pass a copy.
std::function<void(CloudStatus)> statusTo(std::function<void(Outcome<void>)> done) {
  return [done = std::move(done)](CloudStatus status) {
    if (!status.ok()) {
      done(Outcome<void>::failure(cloudFailure(status.error())));
      return;
    }
    done(Outcome<void>::success());
  };
}

}  // namespace

// Gives an empty string when there is no auth service or nobody is signed in; the callers treat
// empty as signed out. The user is asked for on each call and not kept, so a change of account
// takes effect with the next operation.
std::string PortfolioV3Repository::uid() const {
  if (!services_.auth) return {};
  auto user = services_.auth->currentUser();
  return user ? user->uid : std::string();
}

// Calls `fail` before it returns nothing, so a caller that gets no path must simply return;
// calling `done` as well would report the same operation twice.
std::optional<std::string> PortfolioV3Repository::collection(
    const char* name, const std::function<void(std::exception_ptr)>& fail) const {
  const std::string user = uid();
  std::optional<std::string> path;
  if (!user.empty()) path = cloud_path::join({"users", user, name});
  if (!path) fail(failureOf(kNotSignedIn));
  return path;
}

// Follows the same contract as `collection`: when no path comes back, `fail` has already been
// called.
std::optional<std::string> PortfolioV3Repository::document(
    const char* name, const std::string& id,
    const std::function<void(std::exception_ptr)>& fail) const {
  const std::string user = uid();
  if (user.empty()) {
    fail(failureOf(kNotSignedIn));
    return std::nullopt;
  }
  // The user is known to be non-empty here, so the id is what a refused path is blamed on, and the
  // message names the kind of record.
  auto path = cloud_path::join({"users", user, name, id});
  if (!path) {
    const bool portfolio = std::string_view(name) == "portfolios";
    fail(failureOf(portfolio ? "Unknown portfolio" : "Unknown transaction"));
  }
  return path;
}

// Static and free of any store access. Flags are compared first and dates only between equals, so
// a default portfolio from January stands before a plain one from March, and March stands before
// February.
void PortfolioV3Repository::sortPortfolios(std::vector<Portfolio>& portfolios) {
  std::stable_sort(portfolios.begin(), portfolios.end(),
                   [](const Portfolio& a, const Portfolio& b) {
                     if (a.isDefault != b.isDefault) return a.isDefault;
                     return a.createdAt.microsecondsSinceEpoch > b.createdAt.microsecondsSinceEpoch;
                   });
}

// For "x #ms: 42 " the marker is at 2, the rest from 6 on is " 42 ", and the result is "42". A
// reason that ends with the marker gives an empty string, which differs from the nullopt of a
// reason without one.
std::optional<std::string> PortfolioV3Repository::extractFingerprint(const std::string& reason) {
  static constexpr std::string_view kMarker = "#ms:";
  const std::size_t at = reason.find(kMarker);
  if (at == std::string::npos) return std::nullopt;
  return std::string(trimmed(std::string_view(reason).substr(at + kMarker.size())));
}

ListenerRegistration PortfolioV3Repository::watchPortfolios(
    std::function<void(std::vector<Portfolio>)> onList, OnError onError) {
  const std::string user = uid();
  if (user.empty()) return deliverOnce(std::move(onList), std::vector<Portfolio>{});
  auto path = cloud_path::join({"users", user, "portfolios"});
  return services_.documents->listen(
      Query::collection(*path), [onList, onError](CloudResult<QuerySnapshot> snapshot) {
        if (!snapshot.ok()) {
          onError(snapshot.error());
          return;
        }
        std::vector<Portfolio> portfolios;
        // The try surrounds the whole loop, unlike in readTransactions: one unreadable portfolio
        // turns the delivery into a "data-loss" error, and no partial list is shown.
        try {
          for (const DocumentSnapshot& doc : snapshot.value().docs) {
            Portfolio p = Portfolio::fromJson(withId(doc));
            // Paper portfolios are filtered here and not in the query, so they are still parsed,
            // and an unreadable one also ends the delivery.
            if (p.type != PortfolioType::paper) portfolios.push_back(std::move(p));
          }
        } catch (const std::exception& e) {
          onError(CloudError{"data-loss", std::string("Unreadable portfolio: ") + e.what()});
          return;
        }
        sortPortfolios(portfolios);
        onList(std::move(portfolios));
      });
}

// The filter on "portfolioId" runs in the store. Unreadable documents do not reach `onError`; they
// travel in the snapshot, and `onError` is for a failed query.
ListenerRegistration PortfolioV3Repository::watchTransactions(
    const std::string& portfolioId, std::function<void(TransactionSnapshot)> onList,
    OnError onError) {
  const std::string user = uid();
  if (user.empty()) return deliverOnce(std::move(onList), TransactionSnapshot{});
  auto path = cloud_path::join({"users", user, "transactions"});
  return services_.documents->listen(
      Query::collection(*path).whereEqualTo("portfolioId", portfolioId),
      [onList, onError](CloudResult<QuerySnapshot> snapshot) {
        if (!snapshot.ok()) {
          onError(snapshot.error());
          return;
        }
        onList(readTransactions(snapshot.value()));
      });
}

void PortfolioV3Repository::fetchTransactionsOnce(
    const std::string& portfolioId, std::function<void(Outcome<TransactionSnapshot>)> done) {
  using Result = Outcome<TransactionSnapshot>;
  const std::string user = uid();
  if (user.empty()) {
    // Posted, so that `done` does not run inside the caller's own call when nobody is signed in.
    postToMainLoop([done] { done(Result::success({})); });
    return;
  }
  auto path = cloud_path::join({"users", user, "transactions"});
  services_.documents->query(Query::collection(*path).whereEqualTo("portfolioId", portfolioId),
                             [done](CloudResult<QuerySnapshot> snapshot) {
                               if (!snapshot.ok()) {
                                 done(Result::failure(cloudFailure(snapshot.error())));
                                 return;
                               }
                               done(Result::success(readTransactions(snapshot.value())));
                             });
}

// Works in two steps: a read of the user's portfolios to check the limit and choose the default
// flag, then the write of the new document. `done` gets the portfolio only after the store has
// confirmed that write.
void PortfolioV3Repository::createPortfolio(std::int64_t colorValue, const std::string& name,
                                            std::function<void(Outcome<Portfolio>)> done) {
  using Result = Outcome<Portfolio>;
  auto fail = [done](std::exception_ptr e) { done(Result::failure(std::move(e))); };
  auto portfolios = collection("portfolios", fail);
  if (!portfolios) return;
  auto docs = services_.documents;
  const std::string trimmedName = trimmed(name);
  docs->query(Query::collection(*portfolios), [=](CloudResult<QuerySnapshot> existing) {
    if (!existing.ok()) {
      fail(cloudFailure(existing.error()));
      return;
    }
    std::size_t count = 0;
    // Counts on the raw data instead of parsed models, so a portfolio that cannot be read still
    // takes up a place. A missing or non-string type counts as a normal portfolio; only "paper" is
    // left out.
    for (const DocumentSnapshot& doc : existing.value().docs) {
      const CloudJson& type =
          doc.data.is_object() && doc.data.contains("type") ? doc.data["type"] : CloudJson();
      if (!(type.is_string() && type.get<std::string>() == "paper")) ++count;
    }
    // With nine counted the tenth is still created; with ten the call is refused before anything
    // is written.
    if (count >= kMaxPortfolios) {
      fail(failureOf(kTooManyPortfolios));
      return;
    }
    Portfolio p;
    // The id is made before the write, so it can serve both the document path and the portfolio
    // handed back.
    p.id = docs->newDocumentId();
    p.name = trimmedName;
    p.createdAt = DateTime::now();
    // Paper portfolios are not in the count, so a user who has only those still gets a default
    // here.
    p.isDefault = count == 0;
    p.colorValue = colorValue;
    CloudJson data = p.toJson();
    data.erase("id");
    // The stored date comes from the server's clock. The portfolio given to `done` keeps the local
    // time set above, so the two can differ slightly until a live query delivers the stored one.
    data["createdAt"] = FieldValue::serverTimestamp();
    docs->set(*portfolios + "/" + p.id, data, false, [done, p](CloudStatus status) {
      if (!status.ok()) {
        done(Result::failure(cloudFailure(status.error())));
        return;
      }
      done(Result::success(p));
    });
  });
}

// `fail` holds its own copy of `done`, so `done` can be moved into statusTo afterwards. Just one
// of the two paths runs: either `document` fails or the store's status decides.
void PortfolioV3Repository::renamePortfolio(const std::string& portfolioId, const std::string& name,
                                            std::function<void(Outcome<void>)> done) {
  auto fail = [done](std::exception_ptr e) { done(Outcome<void>::failure(std::move(e))); };
  auto path = document("portfolios", portfolioId, fail);
  if (!path) return;
  services_.documents->update(*path, {{"name", trimmed(name)}}, statusTo(std::move(done)));
}

// Sends the colour alone, so the name does not have to be known or written again.
void PortfolioV3Repository::setPortfolioColor(const std::string& portfolioId,
                                              std::int64_t colorValue,
                                              std::function<void(Outcome<void>)> done) {
  auto fail = [done](std::exception_ptr e) { done(Outcome<void>::failure(std::move(e))); };
  auto path = document("portfolios", portfolioId, fail);
  if (!path) return;
  services_.documents->update(*path, {{"colorValue", colorValue}}, statusTo(std::move(done)));
}

void PortfolioV3Repository::updatePortfolio(const std::string& portfolioId, const std::string& name,
                                            std::int64_t colorValue,
                                            std::function<void(Outcome<void>)> done) {
  auto fail = [done](std::exception_ptr e) { done(Outcome<void>::failure(std::move(e))); };
  auto path = document("portfolios", portfolioId, fail);
  if (!path) return;
  services_.documents->update(*path, {{"name", trimmed(name)}, {"colorValue", colorValue}},
                              statusTo(std::move(done)));
}

// Reads all portfolios and writes the flag of each one in a single commit, so the old default is
// cleared together with setting the new one. The id should be that of an existing portfolio, since
// a match with the documents found is what sets the flag to true.
void PortfolioV3Repository::setDefaultPortfolio(const std::string& portfolioId,
                                                std::function<void(Outcome<void>)> done) {
  auto fail = [done](std::exception_ptr e) { done(Outcome<void>::failure(std::move(e))); };
  auto portfolios = collection("portfolios", fail);
  if (!portfolios) return;
  auto docs = services_.documents;
  docs->query(Query::collection(*portfolios), [=](CloudResult<QuerySnapshot> all) {
    if (!all.ok()) {
      fail(cloudFailure(all.error()));
      return;
    }
    WriteBatch batch;
    // Paper portfolios are included, so a default flag on one of them is cleared too.
    for (const DocumentSnapshot& doc : all.value().docs) {
      batch.update(doc.path, {{"isDefault", doc.id == portfolioId}});
    }
    // A user without portfolios has nothing to commit, and this counts as success.
    if (batch.empty()) {
      done(Outcome<void>::success());
      return;
    }
    docs->commit(batch, statusTo(done));
  });
}

// The order matters: transactions are found by their portfolio id, so the portfolio document must
// outlast them for the user to be able to try again after a failure.
void PortfolioV3Repository::deletePortfolio(const std::string& portfolioId,
                                            std::function<void(Outcome<void>)> done) {
  auto fail = [done](std::exception_ptr e) { done(Outcome<void>::failure(std::move(e))); };
  auto portfolioPath = document("portfolios", portfolioId, fail);
  if (!portfolioPath) return;
  auto transactions = collection("transactions", fail);
  auto docs = services_.documents;
  docs->query(
      Query::collection(*transactions).whereEqualTo("portfolioId", portfolioId),
      [=](CloudResult<QuerySnapshot> found) {
        if (!found.ok()) {
          fail(cloudFailure(found.error()));
          return;
        }
        auto writes = std::make_shared<std::vector<DocumentWrite>>();
        // Works from the paths found and parses nothing, so transactions that cannot be read are
        // deleted as well.
        for (const DocumentSnapshot& doc : found.value().docs) {
          writes->push_back(DocumentWrite{WriteKind::remove, doc.path, CloudJson::object()});
        }
        const std::size_t total = writes->size();
        commitInBatches(docs, writes, 0, [=](CloudStatus status, std::size_t committed) {
          if (!status.ok()) {
            fail(batchFailure(status.error(), committed, total,
                              "Deleted " + std::to_string(committed) + " of " +
                                  std::to_string(total) +
                                  " transactions before the store failed; the portfolio is "
                                  "still there. Try again to finish."));
            return;
          }
          // Reached once every batch is in, or at once when the portfolio had no transactions. A
          // failure of this last step is reported as a plain store error, not as a
          // PartialWriteError.
          docs->remove(*portfolioPath, statusTo(done));
        });
      });
}

// Files the record under a fresh document id; an id already in `transaction` is ignored and not
// stored.
void PortfolioV3Repository::addTransaction(const StockTransaction& transaction,
                                           std::function<void(Outcome<void>)> done) {
  auto fail = [done](std::exception_ptr e) { done(Outcome<void>::failure(std::move(e))); };
  auto transactions = collection("transactions", fail);
  if (!transactions) return;
  auto docs = services_.documents;
  docs->set(*transactions + "/" + docs->newDocumentId(), transactionFields(transaction), false,
            statusTo(std::move(done)));
}

// Runs without a journal, so batches that went in before a failure stay in the store.
void PortfolioV3Repository::addTransactions(const std::vector<StockTransaction>& list,
                                            std::function<void(Outcome<int>)> done) {
  writeTransactions(list, false, std::move(done));
}

void PortfolioV3Repository::settleInterruptedImports(
    std::function<void(Outcome<std::vector<InterruptedImport>>)> done) {
  const std::string user = uid();
  if (user.empty()) {
    postToMainLoop([done] { done(Outcome<std::vector<InterruptedImport>>::success({})); });
    return;
  }
  // The journal works with the same batch limit as the writes here, and hands its result directly
  // to `done`.
  ImportJournal::recover(services_.documents, user, kMaxBatchWrites, std::move(done));
}

void PortfolioV3Repository::importTransactions(const std::vector<StockTransaction>& list,
                                               std::function<void(Outcome<int>)> done) {
  writeTransactions(list, true, std::move(done));
}

// Both ways share the preparation: the complete list of writes, with its document ids, exists
// before the first commit. After that the journal or commitInBatches takes over.
void PortfolioV3Repository::writeTransactions(const std::vector<StockTransaction>& list,
                                              bool journaled,
                                              std::function<void(Outcome<int>)> done) {
  auto fail = [done](std::exception_ptr e) { done(Outcome<int>::failure(std::move(e))); };
  auto transactions = collection("transactions", fail);
  if (!transactions) return;
  const std::size_t total = list.size();
  // Must come before the journal part, which reads the first element of the list.
  if (total == 0) {
    postToMainLoop([done] { done(Outcome<int>::success(0)); });
    return;
  }
  auto docs = services_.documents;
  auto writes = std::make_shared<std::vector<DocumentWrite>>();
  for (const StockTransaction& t : list) {
    // Fixing the paths now is what lets the journaled way name each document in its undo list
    // before any of them has been written.
    writes->push_back(DocumentWrite{WriteKind::set, *transactions + "/" + docs->newDocumentId(),
                                    transactionFields(t)});
  }
  if (journaled) {
    // The journal entry names the portfolio of the first transaction, so a journaled list is
    // expected to belong to one portfolio. The writes are copied into the entry; the undo list
    // then gets one removal for each path.
    ImportJournal::Import import{uid(), list.front().portfolioId, total, *writes, {}, {}};
    for (const DocumentWrite& w : *writes) {
      import.undo.push_back(DocumentWrite{WriteKind::remove, w.path, CloudJson::object()});
    }
    import.cuts = ImportJournal::evenCuts(total, kMaxBatchWrites);
    // Whole or absent: the journal takes the rows back after a failure or, after a kill, at
    // the next start; an import an earlier run left is taken back before this one writes.
    settleInterruptedImports([=](Outcome<std::vector<InterruptedImport>> earlier) mutable {
      // If an earlier import cannot be settled, this one stops before it has written anything.
      if (!earlier.ok()) return fail(earlier.error());
      ImportJournal::commit(docs, std::move(import), kMaxBatchWrites, [=](JournalOutcome written) {
        if (!written.ok()) return fail(failureOf(ImportJournal::failureText(written)));
        done(Outcome<int>::success(static_cast<int>(total)));
      });
    });
    return;
  }
  commitInBatches(docs, writes, 0, [=](CloudStatus status, std::size_t committed) {
    if (status.ok()) {
      done(Outcome<int>::success(static_cast<int>(total)));
      return;
    }
    // With 1000 transactions and a failure in the second batch, the message says that 400 of 1000
    // were saved. A failure in the first batch gives the store's own error instead.
    fail(batchFailure(status.error(), committed, total,
                      "Saved " + std::to_string(committed) + " of " + std::to_string(total) +
                          " transactions; the rest were not saved."));
  });
}

// The id in `transaction` chooses the document and is then left out of the fields, so it has to be
// the id that a read delivered.
void PortfolioV3Repository::updateTransaction(const StockTransaction& transaction,
                                              std::function<void(Outcome<void>)> done) {
  auto fail = [done](std::exception_ptr e) { done(Outcome<void>::failure(std::move(e))); };
  auto path = document("transactions", transaction.id, fail);
  if (!path) return;
  services_.documents->update(*path, transactionFields(transaction), statusTo(std::move(done)));
}

void PortfolioV3Repository::deleteTransaction(const std::string& transactionId,
                                              std::function<void(Outcome<void>)> done) {
  auto fail = [done](std::exception_ptr e) { done(Outcome<void>::failure(std::move(e))); };
  auto path = document("transactions", transactionId, fail);
  if (!path) return;
  services_.documents->remove(*path, statusTo(std::move(done)));
}

// Builds all paths first and commits afterwards, so a bad id anywhere in the list fails the call
// while nothing has been deleted yet.
void PortfolioV3Repository::deleteTransactions(const std::vector<std::string>& transactionIds,
                                               std::function<void(Outcome<void>)> done) {
  auto fail = [done](std::exception_ptr e) { done(Outcome<void>::failure(std::move(e))); };
  // This check is needed for an empty list: the loop below would not run, and a signed-out call
  // would end as a success.
  if (!collection("transactions", fail)) return;
  auto writes = std::make_shared<std::vector<DocumentWrite>>();
  for (const std::string& id : transactionIds) {
    auto path = document("transactions", id, fail);
    if (!path) return;
    writes->push_back(DocumentWrite{WriteKind::remove, *path, CloudJson::object()});
  }
  const std::size_t total = writes->size();
  commitInBatches(services_.documents, writes, 0, [=](CloudStatus status, std::size_t committed) {
    if (!status.ok()) {
      fail(batchFailure(status.error(), committed, total,
                        "Deleted " + std::to_string(committed) + " of " + std::to_string(total) +
                            " transactions; the rest are still there."));
      return;
    }
    done(Outcome<void>::success());
  });
}

}  // namespace veltaro
