/*
 * Stores a user's portfolios, holdings and stock transactions as cloud documents under the user's
 * id, and updates holdings along with the transactions behind them. With nobody signed in, reads
 * give built-in samples or nothing and writes are refused. Changes to several documents follow one
 * path: read what is affected, build a list of writes with a matching undo list, then commit in
 * batches. A holding is either advanced one transaction at a time or rebuilt from its whole list.
 * Imports are committed through ImportJournal, and a single added transaction runs inside a store
 * transaction.
 */
#include "app/features/portfolio/repositories/portfolio_repository.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/features/portfolio/models/holding.h"
#include "app/features/portfolio/repositories/import_journal.h"

namespace veltaro {

const Provider<std::shared_ptr<PortfolioRepository>> portfolioRepositoryProvider(
    "portfolioRepositoryProvider", [](Ref& ref) {
      return std::make_shared<PortfolioRepository>(ref.read(cloudServicesProvider));
    });

namespace {

// Keeps only the error's text. The code is gone afterwards, so whoever must tell a refusal from
// another error has to look at the code first, as storeFailure does.
std::exception_ptr cloudFailure(const CloudError& error) {
  return std::make_exception_ptr(std::runtime_error(error.toString()));
}

// A document's data with its id under "id", as the records read it.
CloudJson withId(const DocumentSnapshot& doc) {
  // Works on a copy, so the snapshot keeps the exact data an undo puts back. Data that is not an
  // object is replaced by an empty one, because a key can be set only on an object. The document's
  // own id wins over an "id" field stored in the data.
  CloudJson data = doc.data.is_object() ? doc.data : CloudJson::object();
  data["id"] = doc.id;
  return data;
}

// The records a query finds; a failed query or an unreadable document fails the read (logged
// with `errorLine`).
template <typename T>
void readRecords(const std::shared_ptr<CloudDocuments>& docs, const Query& query,
                 const char* errorLine, std::function<void(Outcome<std::vector<T>>)> done) {
  // The error is collected first and done is called after the try block, so an exception thrown by
  // the callback is not mistaken for an unreadable document. One bad document among ten gives a
  // failure, not the nine good records.
  docs->query(query, [done, errorLine](CloudResult<QuerySnapshot> result) {
    std::exception_ptr error;
    std::vector<T> list;
    if (!result.ok()) {
      error = cloudFailure(result.error());
    } else {
      try {
        for (const DocumentSnapshot& doc : result.value().docs) {
          list.push_back(T::fromJson(withId(doc)));
        }
      } catch (...) {
        error = std::current_exception();
      }
    }
    if (error) {
      AppLogger::e(errorLine, error);
      done(Outcome<std::vector<T>>::failure(error));
      return;
    }
    done(Outcome<std::vector<T>>::success(std::move(list)));
  });
}

// Gives an empty path when the parts do not join into one. The callers make sure somebody is
// signed in before they ask for a collection.
std::string collectionOf(const std::string& uid, const char* name) {
  return cloud_path::join({"users", uid, name}).value_or("");
}

// The day count is widened to 64 bits before it is multiplied: 30 days are 2,592,000,000,000
// microseconds, far more than a 32-bit int holds.
DateTime daysAgo(int days) {
  DateTime now = DateTime::now();
  now.microsecondsSinceEpoch -= std::int64_t{days} * 24 * 3600 * 1000000;
  return now;
}

// Units below this are taken as none (floating-point dust of fractional shares).
constexpr double kUnitsEpsilon = 1e-9;

// A refusal the user can act on (not enough units, nobody signed in): passed on as it is.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Carries a refusal out of a store transaction, whose body can report only a CloudError.
// storeFailure recognises this code and makes a Refusal of it again.
constexpr const char* kRefusedCode = "failed-precondition";

std::exception_ptr refusal(const std::string& message) {
  return std::make_exception_ptr(Refusal(message));
}

// A store failure as the caller sees it: a refusal as it is, anything else logged with `line`
// and passed on after `prefix` (empty for the portfolio writes, which pass it on unchanged).
std::exception_ptr failure(const std::string& line, const std::string& prefix,
                           const std::exception_ptr& error) {
  // The type behind an exception_ptr can be seen only by throwing it again. A Refusal leaves here
  // unlogged and without a prefix, so the user reads its message as written; any other type falls
  // through to the logging below.
  try {
    std::rethrow_exception(error);
  } catch (const Refusal&) {
    return error;
  } catch (...) {
  }
  AppLogger::e(line, error);
  if (prefix.empty()) return error;
  return std::make_exception_ptr(std::runtime_error(prefix + describeError(error)));
}

// The code alone decides: an error with the refused code keeps just its message and is later
// passed on unlogged, while the others become ordinary failures.
std::exception_ptr storeFailure(const CloudError& error) {
  if (error.code == kRefusedCode) return refusal(error.message);
  return cloudFailure(error);
}

using Writes = std::vector<DocumentWrite>;

DocumentWrite setWrite(std::string path, CloudJson data) {
  return DocumentWrite{WriteKind::set, std::move(path), std::move(data)};
}
DocumentWrite removeWrite(std::string path) {
  return DocumentWrite{WriteKind::remove, std::move(path), CloudJson::object()};
}
// What puts a document back as it was read: its old data, or no document.
DocumentWrite restoreWrite(const DocumentSnapshot& before) {
  // Needs a snapshot taken before the change. For a document that did not exist the undo is a
  // removal, so a newly created document disappears again.
  return before.exists ? setWrite(before.path, before.data) : removeWrite(before.path);
}

// Takes the half-open range from `from` up to but not including `to`: with 0 and 3 it adds writes
// 0, 1 and 2.
WriteBatch batchOf(const Writes& writes, std::size_t from, std::size_t to) {
  WriteBatch batch;
  for (std::size_t i = from; i < to; ++i) ImportJournal::addToBatch(batch, writes[i]);
  return batch;
}

// Commits `writes` in order, in batches of at most `kMaxBatchWrites`. When a batch fails after
// earlier ones went in, those are undone (`undo[i]` puts back what `writes[i]` changed), so a
// failure leaves the store as it was. A change that fits one batch is all-or-nothing by itself.
void commitInBatches(std::shared_ptr<CloudDocuments> docs, std::shared_ptr<const Writes> writes,
                     std::shared_ptr<const Writes> undo, std::size_t start,
                     std::function<void(CloudStatus)> done) {
  // Ends the recursion once the whole list is in. An empty list also ends here, as a success
  // without any commit.
  if (start >= writes->size()) {
    done(CloudDone{});
    return;
  }
  const std::size_t end = std::min(start + PortfolioRepository::kMaxBatchWrites, writes->size());
  // The callback copies the shared pointers, which keeps both lists alive until the last batch has
  // answered. The next batch starts only after this one succeeded, so at a failure exactly the
  // writes before `start` are in the store.
  docs->commit(batchOf(*writes, start, end), [=](CloudStatus status) {
    if (status.ok()) {
      commitInBatches(docs, writes, undo, end, done);
      return;
    }
    // With start at 0 no earlier batch went in, so there is nothing to take back. A null undo list
    // means this run is itself an undo, and its failure is reported rather than undone in turn.
    if (start == 0 || !undo) {
      done(status);
      return;
    }
    // Newest first, so a document written twice ends as it was before the first write.
    auto back =
        std::make_shared<Writes>(undo->rend() - static_cast<std::ptrdiff_t>(start), undo->rend());
    // The reversed range covers only what went in: with start at 2 it holds undo[1], then undo[0].
    // Passing nullptr keeps a failing undo from starting another one.
    commitInBatches(docs, back, nullptr, 0, [done, status](CloudStatus undone) {
      if (!undone.ok()) {
        AppLogger::e("Undoing a partly written portfolio change failed",
                     cloudFailure(undone.error()));
      }
      // The caller gets the error of the batch that failed, whether or not the undo worked; a
      // failed undo shows only in the log.
      done(status);
    });
  });
}

// Takes ownership of both lists, since the batches finish after this call has returned. The lists
// must have the same length, with undo[i] matching writes[i], because the undo is cut by the same
// index as the writes.
void commitAll(const std::shared_ptr<CloudDocuments>& docs, Writes writes, Writes undo,
               std::function<void(CloudStatus)> done) {
  commitInBatches(docs, std::make_shared<const Writes>(std::move(writes)),
                  std::make_shared<const Writes>(std::move(undo)), 0, std::move(done));
}

// Reads the documents one after the other; the first failure ends the read.
void getAll(std::shared_ptr<CloudDocuments> docs, std::vector<std::string> paths,
            std::function<void(CloudResult<std::vector<DocumentSnapshot>>)> done,
            std::vector<DocumentSnapshot> got = {}) {
  // The number of snapshots read so far doubles as the index of the next path, so the results come
  // out in the order of `paths`. An empty path list answers at once with an empty result.
  if (got.size() == paths.size()) {
    done(std::move(got));
    return;
  }
  // Copied before the call, because the whole vector is moved into the callback in the same
  // statement and a reference into it could not be relied on.
  const std::string path = paths[got.size()];
  docs->get(path, [docs, paths = std::move(paths), done = std::move(done),
                   got = std::move(got)](CloudResult<DocumentSnapshot> doc) mutable {
    if (!doc.ok()) {
      done(doc.error());
      return;
    }
    got.push_back(std::move(doc).value());
    getAll(docs, std::move(paths), std::move(done), std::move(got));
  });
}

// Transactions read from query results; an unreadable document is skipped with a warning.
std::vector<StockTransaction> readableTransactions(const QuerySnapshot& snapshot,
                                                   const std::string& skipId = {}) {
  std::vector<StockTransaction> out;
  for (const DocumentSnapshot& doc : snapshot.docs) {
    // Lets a caller see the list as it would be without one transaction, for an edit or a deletion
    // that is not stored yet.
    if (doc.id == skipId) continue;
    try {
      // Parsed one by one inside the try, so a bad document costs only itself; readRecords, in
      // contrast, gives up the whole list.
      out.push_back(StockTransaction::fromJson(withId(doc)));
    } catch (const std::exception& e) {
      AppLogger::w("Skipping unreadable transaction " + doc.id + ": " + e.what());
    }
  }
  return out;
}

std::string unitsText(double units) {
  // A stream prints 10.0 as "10" and 2.5 as "2.5", where std::to_string would give "10.000000" in
  // a message for the user.
  std::ostringstream out;
  out << units;
  return out.str();
}

}  // namespace

PortfolioRepository::PortfolioRepository(CloudServices services) : services_(std::move(services)) {}

// An empty string stands for nobody signed in, and also for having no auth service. Callers test
// for it before they build a path.
std::string PortfolioRepository::currentUid() const {
  if (!services_.auth) return {};
  auto user = services_.auth->currentUser();
  return user ? user->uid : std::string();
}

std::vector<Portfolio> PortfolioRepository::samplePortfolios() {
  // The two ids are the keys that sampleHoldings and sampleTransactions compare against; change
  // them together or the samples come out empty. Dates are counted back from now, so the samples
  // do not age.
  Portfolio first;
  first.id = "mock_portfolio_1";
  first.name = "My Portfolio";
  first.createdAt = daysAgo(30);
  first.isDefault = true;
  Portfolio second;
  second.id = "mock_portfolio_2";
  second.name = "Long Term";
  second.createdAt = daysAgo(15);
  return {first, second};
}

std::vector<PortfolioItem> PortfolioRepository::sampleHoldings(const std::string& portfolioId) {
  // The sixteen numbers of a row are matched to fields by position alone. In the first row 10 is
  // currentUnits, 5 soldUnits, 11000 the investment and 1100 the wacc; a number put in the wrong
  // place still compiles.
  auto row = [&](const char* symbol, const char* name, std::array<double, 16> f) {
    PortfolioItem h;
    h.symbol = symbol;
    h.name = name;
    h.portfolioId = portfolioId;
    double* fields[] = {
        &h.currentUnits, &h.soldUnits,        &h.investment,     &h.wacc,
        &h.soldValue,    &h.dividend,         &h.totalCgt,       &h.lastTradedPrice,
        &h.change,       &h.changePercentage, &h.currentValue,   &h.estimatedGainLoss,
        &h.todaysGain,   &h.realGain,         &h.unrealGainLoss, &h.receivableAmount};
    // The pointer table must have at least as many entries as the number array, sixteen each, as
    // the loop runs over the array and indexes the table.
    for (std::size_t i = 0; i < f.size(); ++i) *fields[i] = f[i];
    return h;
  };
  if (portfolioId == "mock_portfolio_1") {
    // The figures of a row are fixed, not computed, so they have to be kept consistent by hand: 10
    // units at a last price of 1125 are worth 11250, which is 250 above the 11000 invested.
    return {row("NABIL", "Nabil Bank Limited",
                {10, 5, 11000, 1100, 5600, 200, 0, 1125, 15, 1.35, 11250, 250, 150, 200, 250, 0}),
            row("NCHL", "Nepal Clearing House Ltd",
                {15, 0, 12750, 850, 0, 0, 0, 850, -10, -1.16, 12750, 0, -150, 0, 0, 0})};
  }
  if (portfolioId == "mock_portfolio_2") {
    // A sample with a last price of 0: its current value is 0 and its estimated loss equals the
    // whole investment of 1700.
    return {row("ACLBSL", "ACL BSL Pvt. Ltd.",
                {20, 0, 1700, 85, 0, 0, 0, 0, 0, 0, 0, -1700, 0, 0, -1700, 0})};
  }
  return {};
}

void PortfolioRepository::loadPortfolios(
    std::function<void(Outcome<std::vector<Portfolio>>)> done) {
  const std::string uid = currentUid();
  // Signed out, done is called before this method returns; signed in, it is called from the
  // query's callback. Callers must cope with both.
  if (uid.empty()) {
    done(Outcome<std::vector<Portfolio>>::success(samplePortfolios()));
    return;
  }
  services_.documents->query(
      Query::collection(collectionOf(uid, "portfolios")).orderBy("createdAt"),
      [done](CloudResult<QuerySnapshot> result) {
        if (!result.ok()) {
          std::exception_ptr error = cloudFailure(result.error());
          AppLogger::e("Error fetching portfolios", error);
          done(Outcome<std::vector<Portfolio>>::failure(error));
          return;
        }
        std::vector<Portfolio> portfolios;
        try {
          // One unreadable portfolio fails the list instead of being left out. createPortfolio
          // counts this list for its limit and its default flag, so a silently shorter one would
          // mislead it.
          for (const DocumentSnapshot& doc : result.value().docs) {
            portfolios.push_back(Portfolio::fromJson(withId(doc)));
          }
        } catch (...) {
          AppLogger::e("Error fetching portfolios", std::current_exception());
          done(Outcome<std::vector<Portfolio>>::failure(std::current_exception()));
          return;
        }
        done(Outcome<std::vector<Portfolio>>::success(std::move(portfolios)));
      });
}

void PortfolioRepository::getPortfolioItems(
    const std::string& portfolioId, std::function<void(Outcome<std::vector<PortfolioItem>>)> done) {
  using Result = Outcome<std::vector<PortfolioItem>>;
  // Follows the same pattern as the other reads: samples at once when signed out, otherwise one
  // query whose records are parsed all or nothing.
  const std::string uid = currentUid();
  if (uid.empty()) {
    done(Result::success(sampleHoldings(portfolioId)));
    return;
  }
  readRecords<PortfolioItem>(
      services_.documents,
      Query::collection(collectionOf(uid, "holdings")).whereEqualTo("portfolioId", portfolioId),
      "Error fetching portfolio items", std::move(done));
}

std::optional<PortfolioItem> PortfolioRepository::holdingFromTransactions(
    const std::string& portfolioId, const std::string& symbol,
    const std::vector<StockTransaction>& transactions) {
  // No transactions means there should be no holding at all, which is different from a holding
  // whose units are 0. Callers that rebuild use this to choose between removing a document and
  // writing one.
  if (transactions.empty()) return std::nullopt;
  // One average cost over every unit ever acquired (bonus units at no cost), every sale taxed
  // on its gain over that average or its own cost per unit: the new-style engine's rule.
  const Holding rebuilt = HoldingEngine::fromTransactions(symbol, transactions);
  // Only the figures that follow from transactions are filled in. Prices, changes and current
  // values keep the defaults of a new item, and the symbol stands in for the name, as the
  // transactions give none here.
  PortfolioItem h;
  h.symbol = symbol;
  h.name = symbol;
  h.portfolioId = portfolioId;
  h.currentUnits = rebuilt.units;
  h.soldUnits = rebuilt.soldUnits;
  h.investment = rebuilt.investment;
  h.wacc = rebuilt.wacc;
  h.soldValue = rebuilt.proceeds;
  h.dividend = rebuilt.dividends;
  h.totalCgt = rebuilt.cgtPaid;
  return h;
}

bool PortfolioRepository::sameHolding(const CloudJson& stored, const PortfolioItem& rebuilt) {
  // Compares only the seven figures a rebuild produces, so a different name or price in the stored
  // document does not count as a change. Used to leave documents alone that already say the right
  // thing.
  if (!stored.is_object()) return false;
  const std::pair<const char*, double> fields[] = {
      {"currentUnits", rebuilt.currentUnits}, {"soldUnits", rebuilt.soldUnits},
      {"investment", rebuilt.investment},     {"wacc", rebuilt.wacc},
      {"soldValue", rebuilt.soldValue},       {"dividend", rebuilt.dividend},
      {"totalCgt", rebuilt.totalCgt},
  };
  for (const auto& [key, value] : fields) {
    auto it = stored.find(key);
    // A missing or non-numeric field counts as different, so the document is written again with
    // the full set of figures.
    if (it == stored.end() || !it->is_number()) return false;
    // Absolute difference, to let rounding pass: a stored 100.00005 matches a rebuilt 100, while
    // 100.0002 does not.
    const double difference = std::abs(it->get<double>() - value);
    // A NaN difference fails this test too.
    if (!(difference < 0.0001)) return false;
  }
  return true;
}

void PortfolioRepository::syncHoldingsFromTransactions(const std::string& portfolioId,
                                                       std::function<void(Outcome<int>)> done) {
  // Works in three steps, each waiting for the one before: read the transactions, read the
  // holdings, then commit the differences. The result is the number of holdings written or
  // removed, 0 when signed out or already in step.
  const std::string uid = currentUid();
  if (uid.empty()) {
    done(Outcome<int>::success(0));
    return;
  }
  const std::string transactionsPath = collectionOf(uid, "transactions");
  const std::string holdingsPath = collectionOf(uid, "holdings");
  auto docs = services_.documents;
  // Shared by the nested callbacks, each of which returns right after calling it, so done is
  // called once on a failure.
  auto fail = [done](const CloudError& error) { done(Outcome<int>::failure(cloudFailure(error))); };
  docs->query(
      Query::collection(transactionsPath).whereEqualTo("portfolioId", portfolioId),
      [=](CloudResult<QuerySnapshot> transactions) {
        // Returning on a failed read matters: an empty transaction list would make the loop
        // further down remove the holdings.
        if (!transactions.ok()) return fail(transactions.error());
        docs->query(
            Query::collection(holdingsPath).whereEqualTo("portfolioId", portfolioId),
            [=,
             transactions = std::move(transactions).value()](CloudResult<QuerySnapshot> holdings) {
              if (!holdings.ok()) return fail(holdings.error());
              // Transactions grouped by symbol, groups in order of first appearance.
              std::vector<std::string> order;
              // A map walks its keys in sorted order, so the separate `order` list is needed to
              // keep the symbols as they first appeared.
              std::map<std::string, std::vector<StockTransaction>> groups;
              for (const DocumentSnapshot& doc : transactions.docs) {
                try {
                  StockTransaction t = StockTransaction::fromJson(withId(doc));
                  auto [it, added] = groups.try_emplace(t.symbol);
                  if (added) order.push_back(t.symbol);
                  // The move has to come last, since the symbol is still needed above for the
                  // group and for the order list.
                  it->second.push_back(std::move(t));
                } catch (const std::exception& e) {
                  AppLogger::w("Skipping unreadable transaction " + doc.id + ": " + e.what());
                }
              }
              // Stored holdings by symbol; a later document of the same symbol wins.
              std::map<std::string, const DocumentSnapshot*> indexed;
              // The map holds pointers into the snapshot owned by this callback's parameter. They
              // are used only until the write lists are built, which happens before the callback
              // returns. A document without a text symbol is not indexed and so is left alone.
              for (const DocumentSnapshot& doc : holdings.value().docs) {
                auto symbol = doc.data.find("symbol");
                if (symbol != doc.data.end() && symbol->is_string()) {
                  indexed[symbol->get<std::string>()] = &doc;
                }
              }
              Writes writes, undo;
              int count = 0;
              for (const std::string& symbol : order) {
                // Dereferencing without a test holds because a group is created together with its
                // first transaction, so it is not empty and the rebuild gives a holding.
                const PortfolioItem rebuilt =
                    *holdingFromTransactions(portfolioId, symbol, groups[symbol]);
                auto stored = indexed.find(symbol);
                if (stored != indexed.end() && sameHolding(stored->second->data, rebuilt)) continue;
                // An existing holding is rewritten at the path it was read from, even if that
                // differs from the id the item would get today. A path is built only for a new
                // one, which avoids a second document for the same symbol.
                std::optional<std::string> target =
                    stored != indexed.end()
                        ? std::optional<std::string>(stored->second->path)
                        : cloud_path::join({"users", uid, "holdings", rebuilt.documentId()});
                if (!target) {
                  // A symbol that cannot name a document (for example one holding "/").
                  AppLogger::w("Skipping holding with an unusable symbol in portfolio " +
                               portfolioId);
                  continue;
                }
                writes.push_back(setWrite(*target, rebuilt.toJson()));
                // The pair is added after the last `continue`, so the two lists stay aligned index
                // by index, as the undo of a partly committed change needs.
                undo.push_back(stored != indexed.end() ? restoreWrite(*stored->second)
                                                       : removeWrite(*target));
                ++count;
              }
              // What remains are holdings whose symbol has no transaction left. For example, with
              // holdings A and B and transactions for A only, B is removed and counted.
              for (const auto& [symbol, doc] : indexed) {
                if (groups.count(symbol)) continue;
                writes.push_back(removeWrite(doc->path));
                undo.push_back(restoreWrite(*doc));
                ++count;
              }
              if (count == 0) {
                done(Outcome<int>::success(0));
                return;
              }
              // Paths, writes and count were copied or moved out of the snapshots by now, so
              // nothing in the pending commit points into them.
              commitAll(docs, std::move(writes), std::move(undo), [=](CloudStatus status) {
                if (!status.ok()) return fail(status.error());
                AppLogger::i("Holdings synced for " + portfolioId + ": " + std::to_string(count) +
                             " changed");
                done(Outcome<int>::success(count));
              });
            });
      });
}

std::vector<StockTransaction> PortfolioRepository::sampleTransactions(
    const std::string& portfolioId, const std::string& symbol) {
  // Only one sample holding has a history; another portfolio or symbol gives an empty list, not an
  // error.
  if (portfolioId != "mock_portfolio_1" || symbol != "NABIL") return {};
  auto row = [&](const char* id, TransactionType type, double units, double price, int age) {
    StockTransaction t;
    t.id = id;
    t.symbol = symbol;
    t.portfolioId = portfolioId;
    t.type = type;
    t.units = units;
    t.price = price;
    t.date = daysAgo(age);
    return t;
  };
  // The rows lead to the sample holding's unit figures: 10 + 5 bought less 5 sold leaves 10 units,
  // 5 x 1120 gives 5600 sold, and the dividend is 1 x 200.
  return {row("1", TransactionType::buy, 10, 1100, 60), row("2", TransactionType::buy, 5, 1000, 90),
          row("3", TransactionType::sell, 5, 1120, 15),
          row("4", TransactionType::dividend, 1, 200, 10)};
}

void PortfolioRepository::getTransactions(
    const std::string& portfolioId, const std::string& symbol,
    std::function<void(Outcome<std::vector<StockTransaction>>)> done) {
  // The query filters on both portfolio and symbol, because the same stock can be held in several
  // portfolios and their transactions share one collection.
  const std::string uid = currentUid();
  if (uid.empty()) {
    done(Outcome<std::vector<StockTransaction>>::success(sampleTransactions(portfolioId, symbol)));
    return;
  }
  readRecords<StockTransaction>(services_.documents,
                                Query::collection(collectionOf(uid, "transactions"))
                                    .whereEqualTo("portfolioId", portfolioId)
                                    .whereEqualTo("symbol", symbol)
                                    .orderBy("date", true),
                                "Error fetching transactions", std::move(done));
}

void PortfolioRepository::getAllTransactions(
    const std::string& portfolioId,
    std::function<void(Outcome<std::vector<StockTransaction>>)> done) {
  const std::string uid = currentUid();
  if (uid.empty()) {
    // Signed out gives an empty list here, although getTransactions has sample rows for one stock.
    done(Outcome<std::vector<StockTransaction>>::success({}));
    return;
  }
  readRecords<StockTransaction>(services_.documents,
                                Query::collection(collectionOf(uid, "transactions"))
                                    .whereEqualTo("portfolioId", portfolioId)
                                    .orderBy("date", true),
                                "Error fetching all transactions", std::move(done));
}

// ----- holding rules -----

std::optional<std::string> PortfolioRepository::invalidTransaction(const StockTransaction& t) {
  // Written as a negated comparison so that NaN is caught too: NaN > 0 is false, whereas a test
  // for `units <= 0` would let it through. Infinity passes the comparison and needs isfinite.
  if (!(t.units > 0) || !std::isfinite(t.units)) return "Units must be more than 0";
  if (t.type == TransactionType::bonus) {
    // Bonus units come at no cost, so a price on one is a mistake in the input; the other types
    // need a real price.
    if (t.price != 0) return "A bonus issue has no price";
  } else if (!(t.price > 0) || !std::isfinite(t.price)) {
    return "Price must be more than 0";
  }
  // Zero is allowed for the commission and the custom cost, in contrast to units and price. The
  // first broken rule is the one reported.
  if (!(t.commission >= 0) || !std::isfinite(t.commission)) return "Commission cannot be negative";
  if (t.customWacc && (!(*t.customWacc >= 0) || !std::isfinite(*t.customWacc))) {
    return "Custom WACC cannot be negative";
  }
  return std::nullopt;
}

PortfolioItem PortfolioRepository::updatePortfolioItemWithTransaction(const PortfolioItem& holding,
                                                                      const StockTransaction& t) {
  // Advances a holding by one transaction without reading the earlier ones. It works on a copy and
  // checks nothing: callers validate the transaction and refuse an oversized sale first. The old
  // values are read from `holding`, so the order of the assignments to `h` does not affect them.
  PortfolioItem h = holding;
  const double u = t.units;
  const double p = t.price;
  const double c = t.commission;
  switch (t.type) {
    case TransactionType::buy: {
      const double n = holding.currentUnits + u;
      // The commission is part of the cost. Holding 10 units at 100 and buying 10 at 119 with a
      // commission of 10 gives (1000 + 1190 + 10) / 20 = 110, and an investment of 2200.
      if (n > 0) h.wacc = (holding.currentUnits * holding.wacc + u * p + c) / n;
      h.currentUnits = n;
      h.investment = n * h.wacc;
      break;
    }
    case TransactionType::sell: {
      // A cost given with the sale is used for the gain only; the units that stay are still valued
      // at the holding's own average.
      const double cost = t.customWacc.value_or(holding.wacc);
      const double gain = u * p - u * cost;
      h.currentUnits = holding.currentUnits - u;
      h.soldUnits = holding.soldUnits + u;
      // Selling does not change the average cost. From 10 units at 100, selling 4 leaves 6 units
      // and an investment of 600, whatever the selling price was.
      h.investment = (holding.currentUnits - u) * holding.wacc;
      h.soldValue = holding.soldValue + u * p - c;
      // Selling those 4 units at 150 gives a gain of 600 - 400 = 200, so a rate of 0.05 adds 10 in
      // tax. With a commission of 10, soldValue grows by 590. A loss adds no tax and does not
      // reduce earlier tax.
      h.totalCgt = holding.totalCgt + (gain > 0 ? gain * t.cgtRate : 0);
      break;
    }
    case TransactionType::dividend:
      // Units times price is the amount received; units held, cost and investment are not touched.
      h.dividend = holding.dividend + u * p;
      break;
    case TransactionType::bonus: {
      const double n = holding.currentUnits + u;
      h.currentUnits = n;
      // The same investment is spread over more units: 1000 over 10 units has an average of 100,
      // and after a bonus of 10 it is 50. The investment itself stays as it was.
      h.wacc = n > 0 ? holding.investment / n : 0;
      break;
    }
  }
  return h;
}

PortfolioItem PortfolioRepository::newHoldingFromTransaction(const StockTransaction& t) {
  // Used by addTransaction when no holding document exists yet. The item takes its portfolio and
  // symbol from the transaction, so the document written describes the same pair as its path.
  PortfolioItem h;
  h.symbol = t.symbol;
  h.name = t.symbol;
  h.portfolioId = t.portfolioId;
  switch (t.type) {
    case TransactionType::buy:
      h.currentUnits = t.units;
      // Buying 10 units at 100 with a commission of 20 gives an investment of 1020 and an average
      // of 102, the same as a buy applied to a holding with every figure at 0.
      h.investment = t.units * t.price + t.commission;
      h.wacc = t.units > 0 ? h.investment / t.units : 0;
      break;
    case TransactionType::bonus:
      // Investment and average stay 0, because nothing was paid for these units. A later buy
      // averages over them as well.
      h.currentUnits = t.units;
      break;
    case TransactionType::dividend:
      // Counted, as the rebuild counts it; a holding's figures never depend on the road taken.
      h.dividend = t.units * t.price;
      break;
    case TransactionType::sell:
      // Refused before it gets here (nothing is held); a holding with every figure 0.
      break;
  }
  return h;
}

// ----- portfolio writes -----

namespace {

const char* kNotSignedIn = "User not logged in";

}  // namespace

void PortfolioRepository::createPortfolio(const std::string& name, std::int64_t colorValue,
                                          std::function<void(Outcome<Portfolio>)> done) {
  using Result = Outcome<Portfolio>;
  // The sign-in test comes first because loadPortfolios would otherwise answer with the samples,
  // and these would be counted as the user's own.
  const std::string uid = currentUid();
  if (uid.empty()) {
    done(Result::failure(refusal(kNotSignedIn)));
    return;
  }
  auto docs = services_.documents;
  loadPortfolios([=](Outcome<std::vector<Portfolio>> existing) {
    if (!existing.ok()) {
      // The empty prefix passes the original error on after logging it. loadPortfolios has logged
      // it as well, under its own line.
      done(Result::failure(failure("Error creating portfolio", "", existing.error())));
      return;
    }
    const std::size_t count = existing.value().size();
    // The limit is compared before the new one is added, so reaching kMaxPortfolios refuses the
    // next. The message spells the number out, so a change of the constant has to change the text
    // too.
    if (count >= kMaxPortfolios) {
      done(Result::failure(refusal("Maximum portfolio limit (10) reached")));
      return;
    }
    // The first portfolio becomes the default; later ones are stored with the flag off, and no
    // existing document is touched.
    const bool isDefault = count == 0;
    docs->add(collectionOf(uid, "portfolios"),
              {{"name", name},
               {"createdAt", FieldValue::serverTimestamp()},
               {"isDefault", isDefault},
               {"colorValue", colorValue}},
              [=](CloudResult<std::string> added) {
                if (!added.ok()) {
                  done(Result::failure(
                      failure("Error creating portfolio", "", cloudFailure(added.error()))));
                  return;
                }
                AppLogger::i("Portfolio created: " + name);
                Portfolio p;
                p.id = added.value();
                p.name = name;
                // The add returns only the new id, not the time the server filled in, so the
                // returned object carries the local clock's time. It may differ slightly from what
                // a later load shows.
                p.createdAt = DateTime::now();
                p.isDefault = isDefault;
                p.colorValue = colorValue;
                done(Result::success(std::move(p)));
              });
  });
}

namespace {

// The portfolio's document, or none after telling `done` why there is none (nobody signed in, or
// an id that is not one path segment).
std::optional<std::string> portfolioDocument(const std::string& uid, const std::string& portfolioId,
                                             const std::function<void(Outcome<void>)>& done) {
  // When this gives no path, done has been called already, so callers must return without calling
  // it again.
  if (uid.empty()) {
    done(Outcome<void>::failure(refusal(kNotSignedIn)));
    return std::nullopt;
  }
  // The result is checked rather than built by plain concatenation, so an id containing "/" cannot
  // lead into another collection.
  auto path = cloud_path::join({"users", uid, "portfolios", portfolioId});
  if (!path) done(Outcome<void>::failure(refusal("Unknown portfolio")));
  return path;
}

void updatePortfolioFields(const std::shared_ptr<CloudDocuments>& docs, const std::string& uid,
                           const std::string& portfolioId, CloudJson fields, const char* errorLine,
                           std::string successLine, std::function<void(Outcome<void>)> done) {
  auto path = portfolioDocument(uid, portfolioId, done);
  if (!path) return;
  // Only the given fields are sent to the store, so renaming does not carry a colour along and
  // recolouring does not carry a name. The texts and the callback are copied, since this function
  // has returned by the time the answer comes.
  docs->update(*path, std::move(fields), [=](CloudStatus status) {
    if (!status.ok()) {
      done(Outcome<void>::failure(failure(errorLine, "", cloudFailure(status.error()))));
      return;
    }
    AppLogger::i(successLine);
    done(Outcome<void>::success());
  });
}

}  // namespace

void PortfolioRepository::updatePortfolio(const std::string& portfolioId, const std::string& name,
                                          std::function<void(Outcome<void>)> done) {
  updatePortfolioFields(services_.documents, currentUid(), portfolioId, {{"name", name}},
                        "Error updating portfolio", "Portfolio updated: " + name, std::move(done));
}

void PortfolioRepository::updatePortfolioColor(const std::string& portfolioId,
                                               std::int64_t colorValue,
                                               std::function<void(Outcome<void>)> done) {
  updatePortfolioFields(services_.documents, currentUid(), portfolioId,
                        {{"colorValue", colorValue}}, "Error updating portfolio color",
                        "Portfolio color updated: " + portfolioId, std::move(done));
}

void PortfolioRepository::deletePortfolio(const std::string& portfolioId,
                                          std::function<void(Outcome<void>)> done) {
  // Removes the portfolio together with its holdings and transactions. All three reads finish
  // before the first write, because the undo list is made from what they found; a failed read ends
  // the deletion with nothing changed.
  const std::string uid = currentUid();
  auto path = portfolioDocument(uid, portfolioId, done);
  if (!path) return;
  auto docs = services_.documents;
  auto fail = [done](const CloudError& error) {
    done(Outcome<void>::failure(failure("Error deleting portfolio", "", storeFailure(error))));
  };
  const Query holdings =
      Query::collection(collectionOf(uid, "holdings")).whereEqualTo("portfolioId", portfolioId);
  const Query transactions =
      Query::collection(collectionOf(uid, "transactions")).whereEqualTo("portfolioId", portfolioId);
  docs->get(*path, [=](CloudResult<DocumentSnapshot> portfolio) {
    if (!portfolio.ok()) return fail(portfolio.error());
    docs->query(holdings, [=](CloudResult<QuerySnapshot> held) {
      if (!held.ok()) return fail(held.error());
      docs->query(transactions, [=](CloudResult<QuerySnapshot> traded) {
        if (!traded.ok()) return fail(traded.error());
        // The portfolio goes first: should the undo of a failed delete fail too, what is left
        // belongs to no portfolio and is shown nowhere.
        Writes writes, undo;
        // Adds a removal and its undo in one step, which keeps the two lists aligned. It captures
        // the lists by reference and is used only before they are moved away below.
        auto drop = [&](const DocumentSnapshot& doc) {
          writes.push_back(removeWrite(doc.path));
          undo.push_back(restoreWrite(doc));
        };
        // The undo runs in reverse, so after a failure in a later batch the portfolio document is
        // the last to come back, once its holdings and transactions have been restored.
        drop(portfolio.value());
        for (const DocumentSnapshot& doc : held.value().docs) drop(doc);
        for (const DocumentSnapshot& doc : traded.value().docs) drop(doc);
        commitAll(docs, std::move(writes), std::move(undo), [=](CloudStatus status) {
          if (!status.ok()) return fail(status.error());
          AppLogger::i("Portfolio deleted: " + portfolioId);
          done(Outcome<void>::success());
        });
      });
    });
  });
}

// ----- holding and transaction writes -----

namespace {

// The failure of one holding or transaction write: the signed-out refusal, a refusal as it is,
// or the store's failure logged and prefixed.
struct WriteKindText {
  const char* refused;  // "Cannot add transaction: User not logged in"
  const char* line;     // "Error adding transaction"
  const char* prefix;   // "Failed to add transaction: "
};

constexpr WriteKindText kAddItem{"Cannot add portfolio item: User not logged in",
                                 "Error adding portfolio item", "Failed to add portfolio item: "};
constexpr WriteKindText kUpdateItem{"Cannot update portfolio item: User not logged in",
                                    "Error updating portfolio item",
                                    "Failed to update portfolio item: "};
constexpr WriteKindText kDeleteItem{"Cannot delete portfolio item: User not logged in",
                                    "Error deleting portfolio item",
                                    "Failed to delete portfolio item: "};
constexpr WriteKindText kAddTx{"Cannot add transaction: User not logged in",
                               "Error adding transaction", "Failed to add transaction: "};
constexpr WriteKindText kAddTxs{"Cannot add transactions: User not logged in",
                                "Error bulk adding transactions",
                                "Failed to bulk add transactions: "};
constexpr WriteKindText kUpdateTx{"Cannot update transaction: User not logged in",
                                  "Error updating transaction", "Failed to update transaction: "};
constexpr WriteKindText kDeleteTx{"Cannot delete transaction: User not logged in",
                                  "Error deleting transaction", "Failed to delete transaction: "};
constexpr WriteKindText kRecalculate{"Cannot recalculate: User not logged in",
                                     "Error recalculating holdings",
                                     "Failed to recalculate holdings: "};

// Signed-out writes end here before the store is touched. The Outcome type is deduced from `done`,
// so callers with and without a result value share it. The text is logged as a warning, and the
// refusal passes it to the user.
template <typename T>
void refuseSignedOut(const WriteKindText& kind, const std::function<void(Outcome<T>)>& done) {
  AppLogger::w(kind.refused);
  done(Outcome<T>::failure(refusal(kind.refused)));
}

template <typename T>
std::function<void(const std::exception_ptr&)> failWith(const WriteKindText& kind,
                                                        std::function<void(Outcome<T>)> done) {
  // Binds the texts of one operation to its callback, so the nested callbacks only need to pass
  // the error. A Refusal comes through unchanged, so the same function serves both kinds of
  // failure.
  return [kind, done](const std::exception_ptr& error) {
    done(Outcome<T>::failure(failure(kind.line, kind.prefix, error)));
  };
}

// Stores `t` under a new id from the store (undone by removing it) and applies it to `h`.
void appendTransactionWrite(CloudDocuments& docs, const std::string& txCollection,
                            StockTransaction t, PortfolioItem& h, Writes& writes, Writes& undo) {
  // The id is set on this function's own copy before the transaction is turned into JSON, so the
  // stored data and the path carry the same id; the caller's object keeps its old one.
  t.id = docs.newDocumentId();
  const std::string path = txCollection + "/" + t.id;
  writes.push_back(setWrite(path, t.toJson()));
  undo.push_back(removeWrite(path));
  // The holding is changed in memory only. The next transaction of the same stock builds on this
  // result, and the caller must check a sale before calling and add one holding write after the
  // last transaction.
  h = PortfolioRepository::updatePortfolioItemWithTransaction(h, t);
}

// Writes the holding `h` over the document read as `before` (undone by putting it back).
void appendHoldingWrite(const DocumentSnapshot& before, const PortfolioItem& h, Writes& writes,
                        Writes& undo) {
  // Called once per stock after its transactions, so ten buys of one stock produce ten transaction
  // writes but a single holding write.
  writes.push_back(setWrite(before.path, h.toJson()));
  undo.push_back(restoreWrite(before));
}

std::string overSold(const std::string& symbol, double units, double held) {
  // A stored figure below zero is shown as 0, so the message does not speak of a negative number
  // of units.
  return "Cannot sell " + unitsText(units) + " units of " + symbol + ": only " +
         unitsText(std::max(held, 0.0)) + " held";
}

}  // namespace

void PortfolioRepository::addPortfolioItem(const PortfolioItem& item,
                                           std::function<void(Outcome<void>)> done) {
  // Writes the holding exactly as given, without touching transactions. The figures are therefore
  // the caller's responsibility, and a later rebuild replaces them with what the transactions say.
  const std::string uid = currentUid();
  if (uid.empty()) return refuseSignedOut(kAddItem, done);
  auto path = cloud_path::join({"users", uid, "holdings", item.documentId()});
  if (!path) return done(Outcome<void>::failure(refusal("Invalid symbol")));
  auto fail = failWith(kAddItem, done);
  services_.documents->set(*path, item.toJson(), false, [=](CloudStatus status) {
    if (!status.ok()) return fail(cloudFailure(status.error()));
    AppLogger::i("Portfolio item added: " + item.symbol + " to " + item.portfolioId);
    done(Outcome<void>::success());
  });
}

void PortfolioRepository::updatePortfolioItem(const PortfolioItem& item,
                                              std::function<void(Outcome<void>)> done) {
  // Changes an existing holding by the store's update and not by its set, which addPortfolioItem
  // uses. Both find the document by the item's own documentId, so changing its symbol or portfolio
  // addresses a different document.
  const std::string uid = currentUid();
  if (uid.empty()) return refuseSignedOut(kUpdateItem, done);
  auto path = cloud_path::join({"users", uid, "holdings", item.documentId()});
  if (!path) return done(Outcome<void>::failure(refusal("Invalid symbol")));
  auto fail = failWith(kUpdateItem, done);
  services_.documents->update(*path, item.toJson(), [=](CloudStatus status) {
    if (!status.ok()) return fail(cloudFailure(status.error()));
    AppLogger::i("Portfolio item updated: " + item.symbol);
    done(Outcome<void>::success());
  });
}

void PortfolioRepository::deletePortfolioItem(const std::string& portfolioId,
                                              const std::string& symbol,
                                              std::function<void(Outcome<void>)> done) {
  const std::string uid = currentUid();
  if (uid.empty()) return refuseSignedOut(kDeleteItem, done);
  // Portfolio id and symbol joined by an underscore name the holding, for example "p1_NABIL". The
  // transaction methods build the same name, so they meet in one document.
  auto path = cloud_path::join({"users", uid, "holdings", portfolioId + "_" + symbol});
  if (!path) return done(Outcome<void>::failure(refusal("Invalid symbol")));
  auto docs = services_.documents;
  auto fail = failWith(kDeleteItem, done);
  // The holding is read first although it is about to go, because its data is needed for the undo.
  // Its transactions go with it; left behind, they would bring the holding back at the next sync.
  docs->get(*path, [=](CloudResult<DocumentSnapshot> holding) {
    if (!holding.ok()) return fail(cloudFailure(holding.error()));
    docs->query(Query::collection(collectionOf(uid, "transactions"))
                    .whereEqualTo("portfolioId", portfolioId)
                    .whereEqualTo("symbol", symbol),
                [=](CloudResult<QuerySnapshot> traded) {
                  if (!traded.ok()) return fail(cloudFailure(traded.error()));
                  Writes writes, undo;
                  // A holding document that does not exist is no obstacle: its removal is still
                  // listed, its undo is a removal too, and the transactions are deleted all the
                  // same.
                  writes.push_back(removeWrite(holding.value().path));
                  undo.push_back(restoreWrite(holding.value()));
                  for (const DocumentSnapshot& doc : traded.value().docs) {
                    writes.push_back(removeWrite(doc.path));
                    undo.push_back(restoreWrite(doc));
                  }
                  commitAll(docs, std::move(writes), std::move(undo), [=](CloudStatus status) {
                    if (!status.ok()) return fail(cloudFailure(status.error()));
                    AppLogger::i("Portfolio item deleted: " + symbol + " from " + portfolioId);
                    done(Outcome<void>::success());
                  });
                });
  });
}

void PortfolioRepository::addTransaction(const StockTransaction& transaction,
                                         std::function<void(Outcome<StockTransaction>)> done) {
  using Result = Outcome<StockTransaction>;
  const std::string uid = currentUid();
  if (uid.empty()) return refuseSignedOut(kAddTx, done);
  // Checked before an id is taken or the store is read, so a bad input costs nothing and is
  // reported with its own reason, without the failure prefix.
  if (auto why = invalidTransaction(transaction)) return done(Result::failure(refusal(*why)));
  auto docs = services_.documents;
  StockTransaction stored = transaction;
  // The id is fixed outside the transaction body. If the store runs the body more than once, it
  // writes the same document again instead of adding a second one.
  stored.id = docs->newDocumentId();
  auto holdingPath = cloud_path::join(
      {"users", uid, "holdings", transaction.portfolioId + "_" + transaction.symbol});
  auto txPath = cloud_path::join({"users", uid, "transactions", stored.id});
  // An empty portfolio id needs its own test, since the joined name would still be a non-empty
  // segment such as "_NABIL".
  if (!holdingPath || !txPath || transaction.portfolioId.empty()) {
    return done(Result::failure(refusal("Invalid symbol or portfolio")));
  }
  auto fail = failWith(kAddTx, done);
  // The holding is read and written inside the store transaction, so two adds at once cannot
  // both build on the same old holding, and the transaction never lands without its holding.
  docs->runTransaction(
      [stored, holdingPath = *holdingPath,
       txPath = *txPath](Transaction& tx) -> CloudResult<CloudJson> {
        auto current = tx.get(holdingPath);
        // Errors leave the body as CloudError values and before either set call, so the
        // transaction ends with no change.
        if (!current.ok()) return current.error();
        std::optional<PortfolioItem> held;
        if (current.value().exists) {
          try {
            // An unreadable holding stops the add. Treating it as absent would replace it with a
            // new holding built from this one transaction and lose its earlier figures.
            held = PortfolioItem::fromJson(current.value().data);
          } catch (const std::exception& e) {
            return CloudError{"data-loss", std::string("unreadable holding: ") + e.what()};
          }
        }
        if (stored.type == TransactionType::sell) {
          // No document counts as 0 units held. The small allowance lets a full sale through
          // despite rounding: selling 5 units when 4.9999999999 are recorded passes, selling 5.1
          // does not.
          const double units = held ? held->currentUnits : 0;
          if (stored.units > units + kUnitsEpsilon) {
            return CloudError{kRefusedCode, overSold(stored.symbol, stored.units, units)};
          }
        }
        const PortfolioItem next = held ? updatePortfolioItemWithTransaction(*held, stored)
                                        : newHoldingFromTransaction(stored);
        // Both documents are set in the same transaction, after the read, so the new holding
        // always rests on the figures the sale check used.
        tx.set(txPath, stored.toJson());
        tx.set(holdingPath, next.toJson());
        return CloudJson(nullptr);
      },
      [=](CloudResult<CloudJson> result) {
        // storeFailure is needed here rather than cloudFailure, because an oversized sale comes
        // back as a CloudError and must reach the user as a plain refusal.
        if (!result.ok()) return fail(storeFailure(result.error()));
        AppLogger::i("Transaction added for " + stored.symbol);
        // Returns the transaction with its new id, which the caller needs to edit or delete it
        // later.
        done(Result::success(stored));
      });
}

void PortfolioRepository::addTransactions(const std::vector<StockTransaction>& transactions,
                                          std::function<void(Outcome<void>)> done) {
  // Nothing to add is a success, decided before the sign-in test, so an empty list succeeds even
  // when signed out.
  if (transactions.empty()) return done(Outcome<void>::success());
  const std::string uid = currentUid();
  if (uid.empty()) return refuseSignedOut(kAddTxs, done);
  // The entire list is checked before anything is read or written, so one bad entry refuses all of
  // them. The symbol is put in front of the reason to show which entry it was.
  for (const StockTransaction& t : transactions) {
    if (auto why = invalidTransaction(t)) {
      return done(Outcome<void>::failure(refusal(t.symbol + ": " + *why)));
    }
  }
  auto docs = services_.documents;
  // Grouped by holding, groups in order of first appearance, list order kept inside a group.
  std::vector<std::string> paths;
  std::map<std::string, std::vector<StockTransaction>> groups;
  for (const StockTransaction& t : transactions) {
    auto path = cloud_path::join({"users", uid, "holdings", t.portfolioId + "_" + t.symbol});
    if (!path || t.portfolioId.empty()) {
      return done(Outcome<void>::failure(refusal("Invalid symbol or portfolio: " + t.symbol)));
    }
    // Grouping by path means one read and one write per holding, however many transactions it
    // gets. Without it, two entries for the same stock would both start from the same old figures
    // and the second would overwrite the first.
    auto [it, added] = groups.try_emplace(*path);
    if (added) paths.push_back(*path);
    it->second.push_back(t);
  }
  auto fail = failWith(kAddTxs, done);
  const std::string txCollection = collectionOf(uid, "transactions");
  const std::size_t count = transactions.size();
  getAll(docs, paths, [=](CloudResult<std::vector<DocumentSnapshot>> holdings) {
    if (!holdings.ok()) return fail(cloudFailure(holdings.error()));
    Writes writes, undo;
    for (const DocumentSnapshot& before : holdings.value()) {
      // Finds the group again by the snapshot's path, so this relies on the store returning the
      // path that was asked for.
      const std::vector<StockTransaction>& group = groups.at(before.path);
      PortfolioItem h;
      // The starting point for a holding that does not exist yet: names from the group's first
      // entry and figures from the item's defaults. An existing document replaces it just below.
      h.symbol = h.name = group.front().symbol;
      h.portfolioId = group.front().portfolioId;
      if (before.exists) {
        try {
          h = PortfolioItem::fromJson(before.data);
        } catch (...) {
          return fail(std::current_exception());
        }
      }
      for (StockTransaction t : group) {
        // Compared with the holding as it stands at this point of the list, so order matters: with
        // nothing held, buy 10 then sell 10 passes, while sell 10 then buy 10 is refused.
        if (t.type == TransactionType::sell && t.units > h.currentUnits + kUnitsEpsilon) {
          // The writes collected so far exist only in memory, also those of earlier stocks, so
          // returning here leaves the store untouched.
          return done(Outcome<void>::failure(refusal(overSold(t.symbol, t.units, h.currentUnits))));
        }
        appendTransactionWrite(*docs, txCollection, t, h, writes, undo);
      }
      appendHoldingWrite(before, h, writes, undo);
    }
    // The list may need several batches, unlike the single addition. If a later batch fails, the
    // undo list takes the earlier ones back.
    commitAll(docs, std::move(writes), std::move(undo), [=](CloudStatus status) {
      if (!status.ok()) return fail(cloudFailure(status.error()));
      AppLogger::i("Batch transactions added: " + std::to_string(count));
      done(Outcome<void>::success());
    });
  });
}

namespace {

constexpr WriteKindText kImport{"Cannot import: User not logged in", "Error importing stocks",
                                "Failed to import: "};

// The batches of an import: whole stocks (runs of `writes` ending at `ends`) packed into
// batches of at most `limit` writes; a stock larger than one batch is split on its own.
std::vector<std::size_t> batchEnds(const std::vector<std::size_t>& stockEnds, std::size_t limit) {
  // Both the ends and the cuts are positions just past an element. With a limit of 5 and stocks
  // ending at 3, 6 and 13, the cuts are 3, 6, 11 and 13.
  std::vector<std::size_t> cuts;
  std::size_t start = 0, last = 0;
  for (std::size_t end : stockEnds) {
    // In that example the stock ending at 6 would make a batch of 6, so the batch is closed at 3.
    // The second test avoids an empty batch when the stock is the first one in it.
    if (end - start > limit && last > start) {
      cuts.push_back(last);
      start = last;
    }
    // Reached with more than the limit only by a stock too big for one batch: the one from 6 to 13
    // has 7 writes, so it is cut at 11 and its last 2 writes stay open for the next stock.
    while (end - start > limit) {
      start += limit;
      cuts.push_back(start);
    }
    last = end;
  }
  // Closes the batch still open at the end. Without any stock both values are 0 and no cut is
  // made.
  if (last > start) cuts.push_back(last);
  return cuts;
}

// Reads the transactions of each symbol in one portfolio, one query after the other.
void queryEach(std::shared_ptr<CloudDocuments> docs, std::string collection,
               std::string portfolioId, std::vector<std::string> symbols,
               std::function<void(CloudResult<std::vector<QuerySnapshot>>)> done,
               std::vector<QuerySnapshot> got = {}) {
  // The count of finished queries picks the next symbol, so result i belongs to symbols[i];
  // importTransactions pairs them by that index. No symbols means an immediate empty result.
  if (got.size() == symbols.size()) {
    done(std::move(got));
    return;
  }
  // A copy, as the symbol list is moved into the callback below while the query still needs this
  // one.
  const std::string symbol = symbols[got.size()];
  docs->query(Query::collection(collection)
                  .whereEqualTo("portfolioId", portfolioId)
                  .whereEqualTo("symbol", symbol),
              [docs, collection, portfolioId, symbols = std::move(symbols), done = std::move(done),
               got = std::move(got)](CloudResult<QuerySnapshot> traded) mutable {
                if (!traded.ok()) {
                  done(traded.error());
                  return;
                }
                got.push_back(std::move(traded).value());
                queryEach(docs, std::move(collection), std::move(portfolioId), std::move(symbols),
                          std::move(done), std::move(got));
              });
}

}  // namespace

void PortfolioRepository::importTransactions(const std::string& portfolioId,
                                             const std::vector<std::string>& replaceSymbols,
                                             const std::vector<StockTransaction>& transactions,
                                             std::function<void(Outcome<void>)> done) {
  // Adds buys to a portfolio, replacing the history of the stocks named in replaceSymbols. With A
  // to be replaced and buys of A and B, A loses its old transactions and starts from zero, while
  // the buys of B are added to what is held. Checks come first, then recovery, reads and one
  // journaled commit.
  const std::string uid = currentUid();
  if (uid.empty()) return refuseSignedOut(kImport, done);
  for (const StockTransaction& t : transactions) {
    if (auto why = invalidTransaction(t)) {
      return done(Outcome<void>::failure(refusal(t.symbol + ": " + *why)));
    }
    // Accepts buys only, so the sale check of the other methods is not needed here. Requiring one
    // portfolio also allows the holding paths to be built from portfolioId and symbol alone.
    if (t.portfolioId != portfolioId || t.type != TransactionType::buy) {
      return done(Outcome<void>::failure(refusal("Invalid import of " + t.symbol)));
    }
  }
  // One group per stock: the replaced ones' old records first, in the order given.
  std::vector<std::string> symbols;
  std::map<std::string, std::vector<StockTransaction>> buys;
  for (const std::string& symbol : replaceSymbols) {
    // try_emplace reports true only for a new key, so a symbol listed twice is handled once. It
    // also creates an empty group, which later marks a stock that is removed without new buys.
    if (buys.try_emplace(symbol).second) symbols.push_back(symbol);
  }
  for (const StockTransaction& t : transactions) {
    auto [it, added] = buys.try_emplace(t.symbol);
    if (added) symbols.push_back(t.symbol);
    it->second.push_back(t);
  }
  std::vector<std::string> paths;
  for (const std::string& symbol : symbols) {
    auto path = cloud_path::join({"users", uid, "holdings", portfolioId + "_" + symbol});
    if (!path || portfolioId.empty()) {
      return done(Outcome<void>::failure(refusal("Invalid symbol or portfolio: " + symbol)));
    }
    paths.push_back(*path);
  }
  const std::set<std::string> replaced(replaceSymbols.begin(), replaceSymbols.end());
  auto docs = services_.documents;
  auto fail = failWith(kImport, done);
  const std::string txCollection = collectionOf(uid, "transactions");
  // Taken from the set, so it is sorted and free of duplicates. Its order differs from `symbols`,
  // which is why the old transactions are looked up by symbol and the holdings by index.
  const std::vector<std::string> replaceList(replaced.begin(), replaced.end());
  // Everything is read before anything is written: the holdings, and the old transactions of
  // the replaced stocks (kept in the undo list). An import an earlier run left unfinished is
  // taken back first, so this one never reads its rows.
  auto readAndWrite = [=] {
    getAll(docs, paths, [=](CloudResult<std::vector<DocumentSnapshot>> holdings) {
      if (!holdings.ok()) return fail(cloudFailure(holdings.error()));
      queryEach(docs, txCollection, portfolioId, replaceList,
                [=](CloudResult<std::vector<QuerySnapshot>> old) {
                  if (!old.ok()) return fail(cloudFailure(old.error()));
                  std::map<std::string, const QuerySnapshot*> oldOf;
                  for (std::size_t i = 0; i < replaceList.size(); ++i) {
                    // Points into the callback's own parameter, which outlives the map; the
                    // pointers are not used after the writes have been built.
                    oldOf[replaceList[i]] = &old.value()[i];
                  }
                  Writes writes, undo;
                  std::vector<std::size_t> stockEnds;
                  for (std::size_t i = 0; i < symbols.size(); ++i) {
                    const std::string& symbol = symbols[i];
                    const DocumentSnapshot& before = holdings.value()[i];
                    const bool replacing = replaced.count(symbol) > 0;
                    if (replacing) {
                      for (const DocumentSnapshot& doc : oldOf.at(symbol)->docs) {
                        // The old transactions are removed ahead of the new ones in the list.
                        // Their full data goes into the undo list, the only place that still has
                        // it once the removal is committed.
                        writes.push_back(removeWrite(doc.path));
                        undo.push_back(restoreWrite(doc));
                      }
                    }
                    const std::vector<StockTransaction>& group = buys.at(symbol);
                    // Only a replaced stock can have an empty group, as the others entered the
                    // list with a buy. It ends with no transactions, so its holding is removed as
                    // well.
                    if (group.empty()) {
                      writes.push_back(removeWrite(before.path));
                      undo.push_back(restoreWrite(before));
                      stockEnds.push_back(writes.size());
                      continue;
                    }
                    PortfolioItem h;
                    h.symbol = h.name = symbol;
                    h.portfolioId = portfolioId;
                    // A replaced stock ignores its stored holding and is built up from zero;
                    // reading it would count the removed transactions again. It also means an
                    // unreadable holding can still be replaced.
                    if (before.exists && !replacing) {
                      try {
                        h = PortfolioItem::fromJson(before.data);
                      } catch (...) {
                        return fail(std::current_exception());
                      }
                    }
                    for (const StockTransaction& t : group) {
                      appendTransactionWrite(*docs, txCollection, t, h, writes, undo);
                    }
                    appendHoldingWrite(before, h, writes, undo);
                    // Marks where this stock's writes stop. A replaced stock with 2 old
                    // transactions and 3 new buys takes 2 + 3 + 1 = 6 writes, so the mark lies 6
                    // further on.
                    stockEnds.push_back(writes.size());
                  }
                  const std::size_t count = transactions.size();
                  // Happens when there are neither buys nor symbols to replace; the journal is
                  // then not started.
                  if (writes.empty()) return done(Outcome<void>::success());
                  // Packing by stock keeps a stock's transactions and its holding in one batch
                  // where they fit. The limit is the journal's own figure for data writes, derived
                  // from the store's batch limit.
                  const std::vector<std::size_t> cuts = batchEnds(
                      stockEnds, ImportJournal::maxDataBatch(PortfolioRepository::kMaxBatchWrites));
                  ImportJournal::commit(
                      docs, {uid, portfolioId, count, std::move(writes), std::move(undo), cuts},
                      PortfolioRepository::kMaxBatchWrites, [=](JournalOutcome written) {
                        if (!written.ok()) {
                          return fail(std::make_exception_ptr(
                              std::runtime_error(ImportJournal::failureText(written))));
                        }
                        AppLogger::i("Imported " + std::to_string(count) + " transactions");
                        done(Outcome<void>::success());
                      });
                });
    });
  };
  ImportJournal::recover(docs, uid, kMaxBatchWrites,
                         [=](Outcome<std::vector<InterruptedImport>> earlier) {
                           // Without a successful recovery nothing new is read or written, since
                           // the holdings could still include part of the earlier import.
                           if (!earlier.ok()) return fail(earlier.error());
                           readAndWrite();
                         });
}

namespace {

// A holding brought to the figures its transactions give after a change.
struct PairRebuild {
  std::string portfolioId;
  std::string symbol;
};

// Reads the pairs' holdings and transactions and adds to `writes`/`undo` the holding writes
// that follow when the transaction `changedId` is dropped and `replacement` (if any) counted.
// Refuses a change that leaves more units sold than acquired (unless it was already so and the
// change makes it no worse).
void rebuildPairs(std::shared_ptr<CloudDocuments> docs, std::string uid,
                  std::vector<PairRebuild> pairs, std::string changedId,
                  std::optional<StockTransaction> replacement,
                  std::function<void(Outcome<std::pair<Writes, Writes>>)> done,
                  std::pair<Writes, Writes> acc = {}) {
  using Result = Outcome<std::pair<Writes, Writes>>;
  // Handles one pair per call and hands the collected lists on in `acc`. Nothing is committed
  // here: the caller adds its own transaction write and commits everything together.
  if (pairs.empty()) {
    done(Result::success(std::move(acc)));
    return;
  }
  // Copied out before the erase, which would leave a reference pointing at the next pair or at
  // nothing.
  const PairRebuild pair = pairs.front();
  pairs.erase(pairs.begin());
  auto holdingPath =
      cloud_path::join({"users", uid, "holdings", pair.portfolioId + "_" + pair.symbol});
  if (!holdingPath) {
    done(Result::failure(refusal("Invalid symbol or portfolio")));
    return;
  }
  docs->get(*holdingPath, [=, acc = std::move(acc)](CloudResult<DocumentSnapshot> held) mutable {
    if (!held.ok()) return done(Result::failure(cloudFailure(held.error())));
    docs->query(
        Query::collection(collectionOf(uid, "transactions"))
            .whereEqualTo("portfolioId", pair.portfolioId)
            .whereEqualTo("symbol", pair.symbol),
        [=, acc = std::move(acc)](CloudResult<QuerySnapshot> traded) mutable {
          if (!traded.ok()) return done(Result::failure(cloudFailure(traded.error())));
          const std::vector<StockTransaction> before = readableTransactions(traded.value());
          // The change is not stored yet, so it is played through in memory: the changed
          // transaction is left out by id and its new version is added below if it belongs here.
          std::vector<StockTransaction> after = readableTransactions(traded.value(), changedId);
          // An edit that moves a transaction from A to B lists both pairs. The new version is
          // counted for B only, while A is rebuilt without it.
          if (replacement && replacement->portfolioId == pair.portfolioId &&
              replacement->symbol == pair.symbol) {
            after.push_back(*replacement);
          }
          auto old =
              PortfolioRepository::holdingFromTransactions(pair.portfolioId, pair.symbol, before);
          auto rebuilt =
              PortfolioRepository::holdingFromTransactions(pair.portfolioId, pair.symbol, after);
          const double oldUnits = old ? old->currentUnits : 0;
          // Both tests must hold for a refusal. Going from 2 units to -8 is refused; going from -5
          // to -3 passes, so a history that is already short can be mended step by step. The
          // allowance keeps rounding from counting as a shortage.
          if (rebuilt && rebuilt->currentUnits < -kUnitsEpsilon &&
              rebuilt->currentUnits < oldUnits - kUnitsEpsilon) {
            return done(Result::failure(
                refusal("This change would leave more " + pair.symbol + " units sold than held")));
          }
          // Three outcomes: transactions remain and the holding is written, none remain and an
          // existing document is removed, or there is neither and the pair adds nothing.
          if (rebuilt) {
            acc.first.push_back(setWrite(*holdingPath, rebuilt->toJson()));
            AppLogger::i("Holding recalculated: " + pair.symbol);
          } else if (held.value().exists) {
            acc.first.push_back(removeWrite(*holdingPath));
            AppLogger::i("Holding deleted (no transactions): " + pair.symbol);
          } else {
            // Nothing to write.
            rebuildPairs(docs, uid, pairs, changedId, replacement, done, std::move(acc));
            return;
          }
          // Shared by the write and the removal, so one undo entry goes with one write. The branch
          // without a write returns before it and keeps the lists aligned.
          acc.second.push_back(restoreWrite(held.value()));
          rebuildPairs(docs, uid, pairs, changedId, replacement, done, std::move(acc));
        });
  });
}

}  // namespace

void PortfolioRepository::updateTransaction(const StockTransaction& transaction,
                                            std::function<void(Outcome<void>)> done) {
  // Replaces a stored transaction and rebuilds the holdings it affects from their full lists,
  // since a past entry cannot simply be subtracted from an average cost. The transaction's id must
  // be the stored one; its portfolio and symbol may be new.
  const std::string uid = currentUid();
  if (uid.empty()) return refuseSignedOut(kUpdateTx, done);
  if (auto why = invalidTransaction(transaction)) {
    return done(Outcome<void>::failure(refusal(*why)));
  }
  auto txPath = cloud_path::join({"users", uid, "transactions", transaction.id});
  if (!txPath) return done(Outcome<void>::failure(refusal("Unknown transaction")));
  auto docs = services_.documents;
  auto fail = failWith(kUpdateTx, done);
  docs->get(*txPath, [=, txPath = *txPath](CloudResult<DocumentSnapshot> old) {
    if (!old.ok()) return fail(cloudFailure(old.error()));
    // An edit does not create a transaction: an id without a document is refused, before any
    // holding is looked at.
    if (!old.value().exists) return done(Outcome<void>::failure(refusal("Transaction not found")));
    // The holding it left (when the edit moved it) is rebuilt as well as the one it joins.
    std::vector<PairRebuild> pairs = {{transaction.portfolioId, transaction.symbol}};
    const CloudJson& data = old.value().data;
    // Reads the two fields directly instead of parsing the whole transaction, so an old document
    // with other unreadable fields can still be corrected. A missing or non-text value becomes an
    // empty string.
    auto text = [&](const char* key) {
      auto it = data.find(key);
      return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const PairRebuild before{text("portfolioId"), text("symbol")};
    // The second pair is added only if both old values are known and at least one differs. Listing
    // the same pair twice would rebuild and write one holding twice.
    if (!before.symbol.empty() && !before.portfolioId.empty() &&
        (before.symbol != transaction.symbol || before.portfolioId != transaction.portfolioId)) {
      pairs.push_back(before);
    }
    rebuildPairs(docs, uid, pairs, transaction.id, transaction,
                 [=](Outcome<std::pair<Writes, Writes>> holdings) {
                   if (!holdings.ok()) return fail(holdings.error());
                   auto [writes, undo] = std::move(holdings).value();
                   // Both lists get their new entry at the front, which keeps the indexes
                   // matching. With at most two holdings the change comes to no more than three
                   // writes.
                   writes.insert(writes.begin(),
                                 DocumentWrite{WriteKind::update, txPath, transaction.toJson()});
                   undo.insert(undo.begin(), restoreWrite(old.value()));
                   commitAll(docs, std::move(writes), std::move(undo), [=](CloudStatus status) {
                     if (!status.ok()) return fail(cloudFailure(status.error()));
                     AppLogger::i("Transaction updated: " + transaction.id);
                     done(Outcome<void>::success());
                   });
                 });
  });
}

void PortfolioRepository::deleteTransaction(const std::string& transactionId,
                                            const std::string& portfolioId,
                                            const std::string& symbol,
                                            std::function<void(Outcome<void>)> done) {
  // The holding to rebuild is the one named by portfolioId and symbol, not one read from the
  // document, so the caller must pass the transaction's own values.
  const std::string uid = currentUid();
  if (uid.empty()) return refuseSignedOut(kDeleteTx, done);
  auto txPath = cloud_path::join({"users", uid, "transactions", transactionId});
  if (!txPath) return done(Outcome<void>::failure(refusal("Unknown transaction")));
  auto docs = services_.documents;
  auto fail = failWith(kDeleteTx, done);
  // Read for the undo. Unlike an update, a document that is already gone is no refusal: the
  // holding is still rebuilt without that id.
  docs->get(*txPath, [=, txPath = *txPath](CloudResult<DocumentSnapshot> old) {
    if (!old.ok()) return fail(cloudFailure(old.error()));
    // No replacement is given, so the transaction is just left out. Deleting the only buy of a
    // stock removes its holding; deleting a buy that a later sale depends on is refused.
    rebuildPairs(docs, uid, {{portfolioId, symbol}}, transactionId, std::nullopt,
                 [=](Outcome<std::pair<Writes, Writes>> holdings) {
                   if (!holdings.ok()) return fail(holdings.error());
                   auto [writes, undo] = std::move(holdings).value();
                   writes.insert(writes.begin(), removeWrite(txPath));
                   undo.insert(undo.begin(), restoreWrite(old.value()));
                   // Nothing has been written up to this point, so a refusal or a failed read
                   // above leaves both the transaction and its holding as they were.
                   commitAll(docs, std::move(writes), std::move(undo), [=](CloudStatus status) {
                     if (!status.ok()) return fail(cloudFailure(status.error()));
                     AppLogger::i("Transaction deleted: " + transactionId);
                     done(Outcome<void>::success());
                   });
                 });
  });
}

void PortfolioRepository::recalculateAllHoldings(const std::string& portfolioId,
                                                 std::function<void(Outcome<void>)> done) {
  // Goes through the stored holdings and compares them with their transactions. In contrast to
  // syncHoldingsFromTransactions, it creates no holding for a symbol that has transactions but no
  // document.
  const std::string uid = currentUid();
  if (uid.empty()) return refuseSignedOut(kRecalculate, done);
  auto docs = services_.documents;
  auto fail = failWith(kRecalculate, done);
  docs->query(
      Query::collection(collectionOf(uid, "holdings")).whereEqualTo("portfolioId", portfolioId),
      [=](CloudResult<QuerySnapshot> holdings) {
        if (!holdings.ok()) return fail(cloudFailure(holdings.error()));
        docs->query(Query::collection(collectionOf(uid, "transactions"))
                        .whereEqualTo("portfolioId", portfolioId),
                    [=, holdings = std::move(holdings).value()](CloudResult<QuerySnapshot> traded) {
                      // A failed read changes nothing: no holding is deleted for want of
                      // transactions.
                      if (!traded.ok()) return fail(cloudFailure(traded.error()));
                      std::map<std::string, std::vector<StockTransaction>> bySymbol;
                      for (StockTransaction& t : readableTransactions(traded.value())) {
                        // The key is looked up before push_back moves the transaction out, so the
                        // symbol is still intact when it is used.
                        bySymbol[t.symbol].push_back(std::move(t));
                      }
                      Writes writes, undo;
                      for (const DocumentSnapshot& doc : holdings.docs) {
                        auto symbol = doc.data.find("symbol");
                        // Without a text symbol there is nothing to match transactions against, so
                        // the document is left as it is.
                        if (symbol == doc.data.end() || !symbol->is_string()) continue;
                        const std::string name = symbol->get<std::string>();
                        // The index operator makes an empty list for a symbol without
                        // transactions, and an empty list yields no holding, which leads to the
                        // removal below.
                        auto rebuilt = holdingFromTransactions(portfolioId, name, bySymbol[name]);
                        if (!rebuilt) {
                          AppLogger::i("Holding deleted (no transactions): " + name);
                          writes.push_back(removeWrite(doc.path));
                        } else if (sameHolding(doc.data, *rebuilt)) {
                          AppLogger::i("Holding recalculated: " + name);
                          // Skips the undo entry as well as the write; adding one without the
                          // other would shift the lists against each other.
                          continue;
                        } else {
                          writes.push_back(setWrite(doc.path, rebuilt->toJson()));
                          AppLogger::i("Holding recalculated: " + name);
                        }
                        // Serves both the removal and the rewrite, each of which has added exactly
                        // one write just before.
                        undo.push_back(restoreWrite(doc));
                      }
                      // If every holding was right already, both lists are empty and commitAll
                      // reports success without a store call.
                      commitAll(docs, std::move(writes), std::move(undo), [=](CloudStatus status) {
                        if (!status.ok()) return fail(cloudFailure(status.error()));
                        AppLogger::i("All holdings recalculated for portfolio: " + portfolioId);
                        done(Outcome<void>::success());
                      });
                    });
      });
}

}  // namespace veltaro
