/*
 * Keeps an account's paper trading in cloud documents under users/{uid}, plus one public
 * leaderboard entry. Placing an order writes a pending settlement and a transaction. A buy is
 * debited at once, while the holdings and the proceeds of a sale change only when
 * processMaturedSettlements finds the settlement day reached; that run then recomputes the
 * leaderboard entry. Methods resolve the signed-in uid first and answer with samples, an empty
 * result or a refusal when there is none. Results come through callbacks, which keep the
 * repository or a helper object alive by shared pointer, and runs_ holds the settlement runs in
 * progress per portfolio.
 */
#include "app/features/paper_trading/repository/paper_trading_repository.h"

#include <cmath>
#include <sstream>

#include "app/core/models/json_fields.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/http/reply_fields.h"
#include "app/core/services/app_logger.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "app/features/portfolio/utils/commission_utils.h"

namespace veltaro {

const Provider<std::shared_ptr<PaperTradingRepository>> paperTradingRepositoryProvider(
    "paperTradingRepositoryProvider", [](Ref& ref) {
      // Before start-up has opened the cloud (screens built without it) the store answers as
      // for nobody signed in.
      CloudServices services;
      try {
        services = ref.read(cloudServicesProvider);
      } catch (const std::logic_error&) {
      }
      // With empty services there is no auth object, so currentUid returns an empty string and the
      // methods take their signed-out branch before they touch the document store.
      return std::make_shared<PaperTradingRepository>(services);
    });

// Turns a stored exception into a line for the screen: a runtime_error with the text "x" becomes
// "Exception: x". A null pointer, or something thrown that is not a standard exception, gives the
// fixed unknown-error text, so the caller always has something to show.
std::string paperErrorText(const std::exception_ptr& error) {
  if (!error) return "Exception: unknown error";
  try {
    // An exception_ptr cannot be inspected directly; throwing it again is the way to reach its
    // type. PaperStateError is caught ahead of the general handler so that it keeps its own
    // prefix.
    std::rethrow_exception(error);
  } catch (const PaperStateError& e) {
    return std::string("Bad state: ") + e.what();
  } catch (const std::exception& e) {
    return std::string("Exception: ") + e.what();
  } catch (...) {
  }
  return "Exception: unknown error";
}

namespace {

constexpr const char* kNotLoggedIn = "User not logged in";
// Transactions can hand back only a CloudError, so this code is how a refusal travels through
// them; storeFailure recognises it and restores the refusal. Both sides have to use the same code.
constexpr const char* kRefusedCode = "failed-precondition";
constexpr const char* kAnonymous = "Anonymous Trader";
// Money below this is taken as none (floating-point dust of fee sums).
constexpr double kMoneyEpsilon = 1e-6;

std::exception_ptr refusal(const std::string& message) {
  return std::make_exception_ptr(PaperTradingError(message));
}

// A refusal raised inside a transaction comes back as a "failed-precondition" error with the
// refusal's text; anything else is a store failure.
std::exception_ptr storeFailure(const CloudError& error) {
  if (error.code == kRefusedCode) return refusal(error.message);
  return std::make_exception_ptr(std::runtime_error(error.toString()));
}

template <typename T>
Outcome<T> failed(const std::exception_ptr& error) {
  return Outcome<T>::failure(error);
}

// Document ids are not stored among the fields, so the id is put in under the name the record's
// fromJson reads. Data that is not an object is replaced by an empty one, since setting a key on
// another kind of value would throw.
CloudJson withKey(const DocumentSnapshot& doc, const char* key) {
  CloudJson data = doc.data.is_object() ? doc.data : CloudJson::object();
  data[key] = doc.id;
  return data;
}

// A lenient read for amounts: a missing key, a value that is not a number or data that is not an
// object all count as 0, so sums over documents never stop at one odd field.
double number(const CloudJson& data, const char* key) {
  if (!data.is_object()) return 0;
  auto it = data.find(key);
  return it != data.end() && it->is_number() ? it->get<double>() : 0.0;
}

struct Paths {
  std::string users;  // users/{uid}
  std::string portfolios, holdings, transactions, settlements, watchlist;
};

// The one place where the layout under users/{uid} is spelled out. An empty result means there is
// no usable account, and callers treat it as signed out.
std::optional<Paths> pathsOf(const std::string& uid) {
  auto users = cloud_path::join({"users", uid});
  if (!users) return std::nullopt;
  return Paths{*users,
               *users + "/portfolios",
               *users + "/holdings",
               *users + "/transactions",
               *users + "/paper_settlements",
               *users + "/paper_watchlist"};
}

// A document of `collection` named by ids from outside, checked as one segment.
std::optional<std::string> docPath(const std::string& collection, const std::string& id) {
  if (!cloud_path::isValidSegment(id)) return std::nullopt;
  return collection + "/" + id;
}

// Reads every document of a query as a record; one unreadable document fails the read.
template <typename T>
void readRecords(const std::shared_ptr<CloudDocuments>& docs, const Query& query, const char* key,
                 const char* errorLine, std::function<void(Outcome<std::vector<T>>)> done) {
  // The callback holds no repository, just the key name and the log line, both string literals
  // that live as long as the program. With a null key the record is read from the fields alone, as
  // the holdings do.
  docs->query(query, [done, key, errorLine](CloudResult<QuerySnapshot> result) {
    std::exception_ptr error;
    std::vector<T> list;
    if (!result.ok()) {
      error = storeFailure(result.error());
    } else {
      try {
        for (const DocumentSnapshot& doc : result.value().docs) {
          list.push_back(T::fromJson(key != nullptr ? withKey(doc, key) : doc.data));
        }
      } catch (...) {
        error = std::current_exception();
      }
    }
    // done is called here, outside the try block, so an exception raised by the caller's own code
    // is not mistaken for an unreadable document.
    if (error) {
      AppLogger::e(errorLine, error);
      done(failed<std::vector<T>>(error));
      return;
    }
    done(Outcome<std::vector<T>>::success(std::move(list)));
  });
}

// One page of a query: its records, its last document (the cursor) and whether it came back full.
template <typename T>
struct Page {
  std::vector<T> records;
  std::optional<DocumentSnapshot> last;
  bool hasMore = false;
};

// Reads one page; size must equal the limit set in the query, because it is how a full page is
// recognised. Failures of the store and of parsing meet in the same handler and are logged once.
template <typename T>
void readPage(const std::shared_ptr<CloudDocuments>& docs, const Query& query, const char* key,
              int size, const char* errorLine, std::function<void(Outcome<Page<T>>)> done) {
  docs->query(query, [done, key, size, errorLine](CloudResult<QuerySnapshot> found) {
    std::exception_ptr error;
    try {
      if (!found.ok()) std::rethrow_exception(storeFailure(found.error()));
      Page<T> page;
      for (const DocumentSnapshot& d : found.value().docs) {
        page.records.push_back(T::fromJson(withKey(d, key)));
      }
      // The last document is kept as it came from the store, since the next page starts after it.
      // An empty page leaves no cursor.
      if (!found.value().empty()) page.last = found.value().docs.back();
      // A full page is taken to mean there may be more. When the total is an exact multiple of the
      // page size, the last page still says so, and the read after it comes back empty and ends
      // the paging.
      page.hasMore = found.value().size() == static_cast<std::size_t>(size);
      return done(Outcome<Page<T>>::success(std::move(page)));
    } catch (...) {
      error = std::current_exception();
    }
    AppLogger::e(errorLine, error);
    done(failed<Page<T>>(error));
  });
}

// The field that marks a reset too large for one commit while its batches are being written.
constexpr const char* kResetPendingField = "resetPending";

// The paths of every holding, transaction and settlement of one paper portfolio, read one
// collection after another.
struct PortfolioDocumentsRead : std::enable_shared_from_this<PortfolioDocumentsRead> {
  std::shared_ptr<CloudDocuments> docs;
  std::vector<std::string> collections;
  std::string portfolioId;
  std::function<void(Outcome<std::vector<std::string>>)> done;
  std::vector<std::string> found;
  std::size_t next = 0;

  // Each query's callback calls step again for the next collection, and past the last one the
  // gathered paths are handed over. The callback holds self, which keeps this object alive between
  // queries as nobody else owns it. A failed query ends the read at once, so a caller never sees a
  // partial list and takes it for the whole portfolio.
  void step() {
    if (next == collections.size()) {
      return done(Outcome<std::vector<std::string>>::success(std::move(found)));
    }
    auto self = shared_from_this();
    docs->query(Query::collection(collections[next]).whereEqualTo("portfolioId", portfolioId),
                [self](CloudResult<QuerySnapshot> result) {
                  if (!result.ok()) {
                    return self->done(
                        Outcome<std::vector<std::string>>::failure(storeFailure(result.error())));
                  }
                  for (const DocumentSnapshot& d : result.value().docs) {
                    self->found.push_back(d.path);
                  }
                  ++self->next;
                  self->step();
                });
  }
};

// The portfolio document itself is not among the paths, as a reset keeps it and only changes its
// fields.
void portfolioDocuments(const std::shared_ptr<CloudDocuments>& docs, const Paths& paths,
                        const std::string& portfolioId,
                        std::function<void(Outcome<std::vector<std::string>>)> done) {
  auto read = std::make_shared<PortfolioDocumentsRead>();
  read->docs = docs;
  read->collections = {paths.holdings, paths.transactions, paths.settlements};
  read->portfolioId = portfolioId;
  read->done = std::move(done);
  read->step();
}

// Adds `paths` as deletions to `batches`, filling the last batch first, none above the limit.
void appendDeletions(std::vector<WriteBatch>& batches, const std::vector<std::string>& paths) {
  // With a limit of 3, a last batch that already holds 1 write and 5 paths to add, the first 2
  // paths go into that batch and the other 3 into a new one. With no paths the batches stay as
  // they were.
  for (const std::string& path : paths) {
    if (batches.empty() ||
        batches.back().writes().size() >= PaperTradingRepository::kMaxBatchWrites) {
      batches.emplace_back();
    }
    batches.back().remove(path);
  }
}

// Commits batches one after another; the first failure stops the rest.
struct BatchesInOrder : std::enable_shared_from_this<BatchesInOrder> {
  std::shared_ptr<CloudDocuments> docs;
  std::vector<WriteBatch> batches;
  std::function<void(Outcome<void>)> done;
  std::size_t next = 0;

  // The next commit starts only after the previous one has succeeded, so batches that rely on an
  // order, such as the mark of a reset before its deletions, keep it. Batches already committed
  // are not undone by a later failure. An empty list succeeds without any commit.
  void step() {
    if (next == batches.size()) return done(Outcome<void>::success());
    auto self = shared_from_this();
    docs->commit(batches[next], [self](CloudStatus status) {
      if (!status.ok()) return self->done(Outcome<void>::failure(storeFailure(status.error())));
      ++self->next;
      self->step();
    });
  }
};

void commitInOrder(const std::shared_ptr<CloudDocuments>& docs, std::vector<WriteBatch> batches,
                   std::function<void(Outcome<void>)> done) {
  auto run = std::make_shared<BatchesInOrder>();
  run->docs = docs;
  run->batches = std::move(batches);
  run->done = std::move(done);
  run->step();
}

// Deletes the documents a query finds, in as many commits as the write limit asks for.
void deleteAll(const std::shared_ptr<CloudDocuments>& docs, const Query& query,
               std::function<void(Outcome<void>)> done) {
  docs->query(query, [docs, done](CloudResult<QuerySnapshot> found) {
    if (!found.ok()) return done(Outcome<void>::failure(storeFailure(found.error())));
    std::vector<std::string> paths;
    for (const DocumentSnapshot& d : found.value().docs) paths.push_back(d.path);
    std::vector<WriteBatch> batches;
    appendDeletions(batches, paths);
    // When nothing was found there are no batches, and commitInOrder reports success straight
    // away.
    commitInOrder(docs, std::move(batches), done);
  });
}

std::string settlementLog(const char* side, const PendingSettlement& s) {
  std::ostringstream out;
  out << side << " settlement created: " << valueText(s.units) << " units of " << s.symbol
      << ", settling on " << s.settlementDate.toIso8601();
  return out.str();
}

// The stored settlement of an order (without its id, which is the document's).
CloudJson settlementDocument(const PendingSettlement& s) {
  // The id is the document's name, and withKey adds it again on reading; storing it too would keep
  // the same fact in two places.
  CloudJson data = s.toJson();
  data.erase("id");
  return data;
}

// The history entry of an order. Its date is set by the store and not by the device clock, and
// settlementId ties it to the settlement written together with it. The commission field holds all
// the fees of the order, not just the brokerage.
CloudJson transactionDocument(const PendingSettlement& s, const std::string& settlementId) {
  return CloudJson{{"symbol", s.symbol},
                   {"portfolioId", s.portfolioId},
                   {"type", transactionTypeWord(s.type)},
                   {"units", s.units},
                   {"price", s.price},
                   {"date", FieldValue::serverTimestamp()},
                   {"commission", s.totalFees},
                   {"reason", "T+2 Settlement pending"},
                   {"settlementId", settlementId},
                   {"status", "pending"}};
}

// Why a capital of `capital` cannot be set before anything is written, or null.
std::exception_ptr capitalRefusal(bool signedIn, double capital) {
  // The sign-in check comes first. Callers pass whether they have paths, so once this returns null
  // they may dereference them. A capital of exactly the maximum is still accepted.
  if (!signedIn) return refusal(kNotLoggedIn);
  if (capital > PaperTradingRepository::kMaxVirtualCapital) {
    return refusal("Maximum virtual capital is Rs. " +
                   fixedDecimals(PaperTradingRepository::kMaxVirtualCapital, 0));
  }
  return nullptr;
}

}  // namespace

PaperTradingRepository::PaperTradingRepository(CloudServices services)
    : services_(std::move(services)) {}

// Read again on each call and never cached, so a change of account takes effect at the next
// operation. An empty string stands for nobody signed in or no auth service.
std::string PaperTradingRepository::currentUid() const {
  if (!services_.auth) return "";
  auto user = services_.auth->currentUser();
  return user ? user->uid : "";
}

// The name for the public board: the display name, or else "Trader " and the first six characters
// of the uid, so "abcdef123" becomes "Trader abcdef". A shorter uid is used whole, since substr
// stops at the end.
std::string PaperTradingRepository::accountName() const {
  auto user = services_.auth ? services_.auth->currentUser() : std::nullopt;
  if (!user) return kAnonymous;
  if (!user->displayName.empty()) return user->displayName;
  return "Trader " + user->uid.substr(0, 6);
}

// What a signed-out visitor sees in place of a stored portfolio. It is never written to the store,
// and it fits sampleHoldings: 500000 of capital less 350000 of balance is the 150000 invested
// there.
Portfolio PaperTradingRepository::samplePortfolio() {
  Portfolio p;
  p.id = "mock_paper_portfolio";
  p.name = "Paper Trading";
  p.createdAt = PaperClock::now();
  // 604800 seconds are seven days, scaled to microseconds; the 64-bit type keeps the product from
  // overflowing an int.
  p.createdAt.microsecondsSinceEpoch -= std::int64_t{604800} * 1000000;
  p.isDefault = false;
  p.type = PortfolioType::paper;
  p.virtualCapital = 500000;
  p.virtualBalance = 350000;
  return p;
}

// The investment of each item is its units times its average cost: 50 at 1500 and 100 at 750 both
// give 75000. Change the two together with samplePortfolio, or its balance no longer adds up.
std::vector<PortfolioItem> PaperTradingRepository::sampleHoldings(const std::string& portfolioId) {
  PortfolioItem nabil;
  nabil.symbol = "NABIL";
  nabil.name = "Nabil Bank Limited";
  nabil.portfolioId = portfolioId;
  nabil.currentUnits = 50;
  nabil.investment = 75000;
  nabil.wacc = 1500;
  PortfolioItem nica;
  nica.symbol = "NICA";
  nica.name = "NIC Asia Bank Limited";
  nica.portfolioId = portfolioId;
  nica.currentUnits = 100;
  nica.investment = 75000;
  nica.wacc = 750;
  return {nabil, nica};
}

// Prices an order without storing anything; id, portfolio, symbol and dates are left for newOrder
// to fill. wacc matters only for a sale, where it gives the cost of the units sold.
PendingSettlement PaperTradingRepository::pricedOrder(TransactionType type, double units,
                                                      double price, double wacc) {
  const double amount = units * price;
  PendingSettlement s;
  s.type = type;
  s.units = units;
  s.price = price;
  CommissionBreakdown fees;
  if (type == TransactionType::buy) {
    fees = CommissionUtils::calculateBuyCommission(amount);
  } else {
    // Only a gain is taxed. Selling 10 units at 1200 that cost 1000 each gives 12000 less 10000, a
    // gain of 2000; at 900 the difference is -1000 and the gain is held at 0, so a loss never
    // produces a negative tax.
    const double gain = std::max(0.0, amount - units * wacc);
    fees = CommissionUtils::calculateSellCommission(amount, gain, false);
    s.wacc = wacc;
  }
  s.brokerage = fees.brokerage;
  s.sebonFee = fees.sebonFee;
  s.dpCharge = fees.dpCharge;
  s.capitalGainsTax = fees.capitalGainsTax;
  s.totalFees = fees.total;
  // The amount that moves the wallet: createBuySettlement debits it when a buy is placed, and
  // settleEach credits it when a sale settles.
  s.netAmount = fees.netAmount();
  return s;
}

namespace {

// Logs a failure of `what` and hands it to `done`.
template <typename T>
std::function<void(std::exception_ptr)> loggedFailure(const char* what,
                                                      std::function<void(Outcome<T>)> done) {
  // done is copied into the wrapper, so a method can keep its own copy for success and use this
  // one for each early return on failure. That gives a failure one log line, whichever step it
  // came from.
  return [what, done = std::move(done)](std::exception_ptr error) {
    AppLogger::e(what, error);
    done(Outcome<T>::failure(error));
  };
}

// A new order priced now, traded now and due on its settlement day, with a fresh id.
template <typename Order>
PendingSettlement newOrder(TransactionType type, const Order& order, double wacc,
                           CloudDocuments& docs) {
  // Works for both order types because it touches just the fields they share; wacc is passed
  // apart, and buys give 0. The trade date has to be set before the settlement date, which is
  // calculated from it.
  PendingSettlement s = PaperTradingRepository::pricedOrder(type, order.units, order.price, wacc);
  s.portfolioId = order.portfolioId;
  s.symbol = order.symbol;
  s.stockName = order.stockName;
  s.tradeDate = PaperClock::now();
  s.settlementDate = WorkingDayUtils::calculateSettlementDate(s.tradeDate);
  s.id = docs.newDocumentId();
  return s;
}

}  // namespace

// ----- portfolio -----

void PaperTradingRepository::getPaperPortfolio(
    std::function<void(Outcome<std::optional<Portfolio>>)> done) {
  using Result = Outcome<std::optional<Portfolio>>;
  // Answers the sample when signed out, an empty optional when the account has no paper portfolio
  // yet, and a failure when the store or the document cannot be read. Callers have to tell the
  // last two apart: an empty result invites a new portfolio, a failure must not.
  auto paths = pathsOf(currentUid());
  if (!paths) return done(Result::success(samplePortfolio()));
  auto self = shared_from_this();
  services_.documents->query(
      Query::collection(paths->portfolios).whereEqualTo("type", "paper").limit(1),
      [self, done](CloudResult<QuerySnapshot> found) {
        std::exception_ptr error;
        try {
          if (!found.ok()) std::rethrow_exception(storeFailure(found.error()));
          if (found.value().empty()) return done(Result::success(std::nullopt));
          const DocumentSnapshot& doc = found.value().docs[0];
          Portfolio portfolio = Portfolio::fromJson(withKey(doc, "id"));
          // The mark is written by updateVirtualCapital when a reset needs several commits.
          // Finding it means some old holdings or orders may still exist, so the portfolio is held
          // back until finishReset has removed them.
          if (doc.data.is_object() && doc.data.value(kResetPendingField, false) == true) {
            // A reset was cut off part way: it is finished before the portfolio is shown.
            return self->finishReset(portfolio, [portfolio, done](Outcome<void> finished) {
              if (!finished.ok()) {
                AppLogger::e("Error fetching paper portfolio", finished.error());
                return done(Result::failure(finished.error()));
              }
              // The copy read before the clean-up is still right: the first batch of the reset had
              // already stored the new capital and balance, and finishing it changes neither.
              done(Result::success(portfolio));
            });
          }
          return done(Result::success(std::move(portfolio)));
        } catch (...) {
          error = std::current_exception();
        }
        AppLogger::e("Error fetching paper portfolio", error);
        done(Result::failure(error));
      });
}

// Runs in three steps, each started by the success of the one before: look for an existing
// portfolio, write the new document, write the leaderboard entry. done receives the portfolio only
// after the last.
void PaperTradingRepository::createPaperPortfolio(double capital,
                                                  std::function<void(Outcome<Portfolio>)> done) {
  auto fail = loggedFailure("Error creating paper portfolio", done);
  auto paths = pathsOf(currentUid());
  if (auto refused = capitalRefusal(paths.has_value(), capital)) return fail(refused);
  auto self = shared_from_this();
  getPaperPortfolio(
      [self, paths = *paths, capital, fail, done](Outcome<std::optional<Portfolio>> existing) {
        // A failed lookup stops here. Going on as if nothing had been found could create a second
        // paper portfolio next to one that was merely unreadable.
        if (!existing.ok()) return fail(existing.error());
        if (existing.value()) return fail(refusal("Paper trading portfolio already exists"));
        const std::string id = self->services_.documents->newDocumentId();
        const CloudJson data{{"name", "Paper Trading"},
                             {"type", "paper"},
                             {"virtualCapital", capital},
                             {"virtualBalance", capital},
                             {"createdAt", FieldValue::serverTimestamp()},
                             {"isDefault", false}};
        self->services_.documents->set(
            paths.portfolios + "/" + id, data, false,
            [self, id, capital, fail, done](CloudStatus status) {
              if (!status.ok()) return fail(storeFailure(status.error()));
              AppLogger::i("Paper portfolio created with capital: " + valueText(capital));
              Portfolio p;
              p.id = id;
              p.name = "Paper Trading";
              // The stored creation time is filled in by the store, so the object handed back uses
              // the local clock instead of waiting for another read.
              p.createdAt = PaperClock::now();
              p.type = PortfolioType::paper;
              p.virtualCapital = capital;
              p.virtualBalance = capital;
              // Zero trades and zero profit make a starting entry. getLeaderboard asks for more
              // than 0 trades, so it stays off the public board until a settlement run has counted
              // some.
              self->updateLeaderboardEntry(0, 0, capital, [p, fail, done](Outcome<void> written) {
                if (!written.ok()) return fail(written.error());
                done(Outcome<Portfolio>::success(p));
              });
            });
      });
}

// Sets a new capital and starts the portfolio over: its holdings, transactions and settlements are
// deleted, while the portfolio document keeps its id. The paths are gathered first, because their
// number decides whether one commit is enough.
void PaperTradingRepository::updateVirtualCapital(const std::string& portfolioId, double capital,
                                                  std::function<void(Outcome<void>)> done) {
  auto fail = loggedFailure("Error updating virtual capital", done);
  auto paths = pathsOf(currentUid());
  if (auto refused = capitalRefusal(paths.has_value(), capital)) return fail(refused);
  auto portfolioPath = docPath(paths->portfolios, portfolioId);
  if (!portfolioPath) return fail(refusal("Invalid portfolio id"));
  auto docs = services_.documents;
  auto self = shared_from_this();
  // Capital and balance get the same figure, so no earlier gain, loss or pending debit carries
  // over into the new start.
  const CloudJson capitalFields{{"virtualCapital", capital}, {"virtualBalance", capital}};
  portfolioDocuments(docs, *paths, portfolioId, [=](Outcome<std::vector<std::string>> found) {
    if (!found.ok()) return fail(found.error());
    const std::vector<std::string>& deletions = found.value();
    std::vector<WriteBatch> batches;
    // The extra 1 is the portfolio update, which shares the commit. With a limit of 500, for
    // instance, 499 deletions still fit and 500 do not.
    if (deletions.size() + 1 <= kMaxBatchWrites) {
      // Small enough for one commit: the new capital with every deletion.
      batches.emplace_back().update(*portfolioPath, capitalFields);
      for (const std::string& path : deletions) batches.back().remove(path);
    } else {
      // Too large for one commit. The first batch sets the capital and marks the reset as under
      // way; the deletions follow; the last batch clears the mark. A reset cut off part way is
      // finished by the next read of the portfolio, so it never stays half applied.
      CloudJson marked = capitalFields;
      marked[kResetPendingField] = true;
      batches.emplace_back().update(*portfolioPath, marked);
      // The deletions also fill the first batch behind the marking write. This keeps the mark
      // first: no document is removed before or without it.
      appendDeletions(batches, deletions);
      batches.emplace_back().update(*portfolioPath,
                                    CloudJson{{kResetPendingField, FieldValue::deleteField()}});
    }
    commitInOrder(docs, std::move(batches), [=](Outcome<void> committed) {
      if (!committed.ok()) return fail(committed.error());
      // A reset entry has no trades and no profit. It is written after the deletions, so the board
      // is not cleared for a reset whose commits failed.
      self->updateLeaderboardEntry(0, 0, capital, [=](Outcome<void> written) {
        if (!written.ok()) return fail(written.error());
        AppLogger::i("Paper portfolio reset with new capital: " + valueText(capital));
        done(Outcome<void>::success());
      });
    });
  });
}

// Repeats the deletions of a cut-off reset and clears the mark last. If it is interrupted as well,
// the mark is still there and the next read of the portfolio starts it again; paths deleted
// earlier are simply no longer found by the queries.
void PaperTradingRepository::finishReset(const Portfolio& portfolio,
                                         std::function<void(Outcome<void>)> done) {
  auto paths = pathsOf(currentUid());
  auto portfolioPath = paths ? docPath(paths->portfolios, portfolio.id) : std::nullopt;
  if (!portfolioPath) return done(Outcome<void>::failure(refusal(kNotLoggedIn)));
  auto docs = services_.documents;
  auto self = shared_from_this();
  // The capital stored by the first batch of the reset, needed here for the leaderboard entry,
  // which the cut-off run had not reached.
  const double capital = portfolio.virtualCapital;
  portfolioDocuments(docs, *paths, portfolio.id, [=](Outcome<std::vector<std::string>> found) {
    if (!found.ok()) return done(Outcome<void>::failure(found.error()));
    std::vector<WriteBatch> batches;
    appendDeletions(batches, found.value());
    // Even when no documents are left to delete this adds a batch, so the mark is cleared in any
    // case.
    batches.emplace_back().update(*portfolioPath,
                                  CloudJson{{kResetPendingField, FieldValue::deleteField()}});
    commitInOrder(docs, std::move(batches), [=](Outcome<void> committed) {
      if (!committed.ok()) return done(committed);
      AppLogger::i("Finished an interrupted paper portfolio reset");
      self->updateLeaderboardEntry(0, 0, capital, std::move(done));
    });
  });
}

// Best effort: a failure goes to the log and the outcome handed on is a success either way, so
// callers learn that the attempt is over and not whether anything was deleted. Without an account
// there is nothing to clear.
void PaperTradingRepository::clearPendingSettlements(const std::string& portfolioId,
                                                     std::function<void(Outcome<void>)> done) {
  auto paths = pathsOf(currentUid());
  if (!paths) return done(Outcome<void>::success());
  deleteAll(services_.documents,
            Query::collection(paths->settlements).whereEqualTo("portfolioId", portfolioId),
            [done](Outcome<void> r) {
              if (r.ok()) {
                AppLogger::i("Cleared all pending settlements for portfolio");
              } else {
                AppLogger::e("Error clearing pending settlements", r.error());
              }
              done(Outcome<void>::success());
            });
}

void PaperTradingRepository::getPaperHoldings(
    const std::string& portfolioId, std::function<void(Outcome<std::vector<PortfolioItem>>)> done) {
  // The sample holdings belong to the sample portfolio that getPaperPortfolio returns when signed
  // out, so both methods have to take the same branch.
  auto paths = pathsOf(currentUid());
  if (!paths)
    return done(Outcome<std::vector<PortfolioItem>>::success(sampleHoldings(portfolioId)));
  readRecords<PortfolioItem>(
      services_.documents,
      Query::collection(paths->holdings).whereEqualTo("portfolioId", portfolioId), nullptr,
      "Error fetching paper holdings", std::move(done));
}

void PaperTradingRepository::getPaperTransactions(
    const std::string& portfolioId,
    std::function<void(Outcome<std::vector<StockTransaction>>)> done) {
  auto paths = pathsOf(currentUid());
  if (!paths) return done(Outcome<std::vector<StockTransaction>>::success({}));
  readRecords<StockTransaction>(services_.documents,
                                Query::collection(paths->transactions)
                                    .whereEqualTo("portfolioId", portfolioId)
                                    .orderBy("date", true),
                                "id", "Error fetching paper transactions", std::move(done));
}

void PaperTradingRepository::getPaperTransactionsPaginated(
    const std::string& portfolioId, std::optional<DocumentSnapshot> startAfter,
    std::function<void(Outcome<PaperTransactionsPage>)> done) {
  // The cursor has to come from a page of this same query, as it marks a position in its filter
  // and order. Leave it out for the first page.
  auto paths = pathsOf(currentUid());
  if (!paths) return done(Outcome<PaperTransactionsPage>::success({}));
  Query q = Query::collection(paths->transactions)
                .whereEqualTo("portfolioId", portfolioId)
                .orderBy("date", true)
                .limit(kTransactionsPageSize);
  if (startAfter) q = q.startAfter(*startAfter);
  // The same constant is given as the query's limit and as the size that counts as full; if they
  // differed, hasMore would be wrong.
  readPage<StockTransaction>(services_.documents, q, "id", kTransactionsPageSize,
                             "Error fetching paginated transactions",
                             [done](Outcome<Page<StockTransaction>> page) {
                               if (!page.ok())
                                 return done(failed<PaperTransactionsPage>(page.error()));
                               Page<StockTransaction>& got = page.value();
                               done(Outcome<PaperTransactionsPage>::success(
                                   {got.hasMore, std::move(got.last), std::move(got.records)}));
                             });
}

void PaperTradingRepository::getPaperWatchlist(
    std::function<void(Outcome<std::vector<PaperWatchlistItem>>)> done) {
  auto paths = pathsOf(currentUid());
  if (!paths) return done(Outcome<std::vector<PaperWatchlistItem>>::success({}));
  readRecords<PaperWatchlistItem>(services_.documents,
                                  Query::collection(paths->watchlist).orderBy("addedAt", true),
                                  "id", "Error fetching paper watchlist", std::move(done));
}

// ----- orders -----

void PaperTradingRepository::createBuySettlement(
    const BuyOrder& order, std::function<void(Outcome<PendingSettlement>)> done) {
  auto fail = loggedFailure("Error creating buy settlement", done);
  auto paths = pathsOf(currentUid());
  if (!paths) return fail(refusal(kNotLoggedIn));
  auto portfolioPath = docPath(paths->portfolios, order.portfolioId);
  if (!portfolioPath) return fail(refusal("Invalid portfolio id"));

  auto docs = services_.documents;
  const PendingSettlement s = newOrder(TransactionType::buy, order, 0, *docs);
  // The balance is checked and debited as stored, inside the transaction: the caller's copy
  // may be older than a sale credited since.
  const std::string settlementPath = paths->settlements + "/" + s.id;
  // Both ids are drawn before the transaction starts, so the two documents and the settlement
  // handed to the caller refer to the same order.
  const std::string transactionPath = paths->transactions + "/" + docs->newDocumentId();
  const CloudJson settlement = settlementDocument(s);
  const CloudJson transaction = transactionDocument(s, s.id);
  const double net = s.netAmount;
  const std::string path = *portfolioPath;
  docs->runTransaction(
      [path, settlementPath, transactionPath, settlement, transaction,
       net](Transaction& tx) -> CloudResult<CloudJson> {
        auto portfolio = tx.get(path);
        if (!portfolio.ok()) return portfolio.error();
        if (!portfolio.value().exists) {
          // Returned as an error with the refusal code, so that storeFailure gives the caller a
          // refusal with just this text and not a store failure.
          return CloudError{kRefusedCode, "Paper trading not initialized"};
        }
        const double balance = number(portfolio.value().data, "virtualBalance");
        // The tolerance absorbs rounding in the fee sums. With a balance of 1000 and a net amount
        // of 1000.0000005 the buy still goes through.
        if (balance < net - kMoneyEpsilon) {
          return CloudError{kRefusedCode, "Insufficient balance. Required: Rs. " +
                                              fixedDecimals(net, 2) + " (including fees)"};
        }
        double left = balance - net;
        // In that example the remainder would be -0.0000005; dust of either sign is stored as a
        // plain 0, so the balance does not turn negative by rounding.
        if (std::fabs(left) < kMoneyEpsilon) left = 0;
        tx.set(settlementPath, settlement);
        tx.update(path, CloudJson{{"virtualBalance", left}});
        tx.set(transactionPath, transaction);
        return CloudJson(left);
      },
      [s, fail, done](CloudResult<CloudJson> result) {
        if (!result.ok()) return fail(storeFailure(result.error()));
        AppLogger::i(settlementLog("Buy", s));
        done(Outcome<PendingSettlement>::success(s));
      });
}

// Records a sale without changing the wallet or the holding: the money and the units move when it
// settles. Until then getSellableUnits counts the pending sale as reserved. Since no stored
// balance has to be read, a batch is enough here where a buy needs a transaction.
void PaperTradingRepository::createSellSettlement(
    const SellOrder& order, std::function<void(Outcome<PendingSettlement>)> done) {
  auto fail = loggedFailure("Error creating sell settlement", done);
  auto paths = pathsOf(currentUid());
  if (!paths) return fail(refusal(kNotLoggedIn));
  // sellableUnits is supplied with the order, meant to be what getSellableUnits reported. Selling
  // exactly that many is allowed.
  if (order.units > order.sellableUnits) {
    return fail(refusal("Insufficient sellable units. Available: " +
                        fixedDecimals(order.sellableUnits, 0) + " units"));
  }
  if (!cloud_path::isValidSegment(order.portfolioId)) return fail(refusal("Invalid portfolio id"));
  auto docs = services_.documents;
  const PendingSettlement s = newOrder(TransactionType::sell, order, order.wacc, *docs);
  // Both documents go in one commit, so the history never shows a sale that has no settlement
  // behind it.
  WriteBatch batch;
  batch.set(paths->settlements + "/" + s.id, settlementDocument(s));
  batch.set(paths->transactions + "/" + docs->newDocumentId(), transactionDocument(s, s.id));
  docs->commit(batch, [s, fail, done](CloudStatus status) {
    if (!status.ok()) return fail(storeFailure(status.error()));
    AppLogger::i(settlementLog("Sell", s));
    done(Outcome<PendingSettlement>::success(s));
  });
}

// Units held less units already promised to pending sales: a holding of 100 with pending sales of
// 20 and 10 leaves 70. The sales have to be subtracted because a holding shrinks only at
// settlement. Units of a pending buy are not in the holding yet and so cannot be sold. Having no
// account, no holding or a failed read all answer 0, which blocks a sale instead of allowing one
// on unknown figures.
void PaperTradingRepository::getSellableUnits(const std::string& portfolioId,
                                              const std::string& symbol,
                                              std::function<void(double)> done) {
  auto paths = pathsOf(currentUid());
  if (!paths) return done(0);
  // Holdings are named portfolio, underscore, symbol. settleEach builds the same name when it
  // creates or changes one, and the two must stay alike.
  auto holdingPath = docPath(paths->holdings, portfolioId + "_" + symbol);
  if (!holdingPath) return done(0);
  auto docs = services_.documents;
  const std::string settlements = paths->settlements;
  auto fail = [done](const CloudError& error) {
    AppLogger::e("Error calculating sellable units", storeFailure(error));
    done(0);
  };
  docs->get(*holdingPath, [=](CloudResult<DocumentSnapshot> holding) {
    if (!holding.ok()) return fail(holding.error());
    if (!holding.value().exists) return done(0);
    const double held = number(holding.value().data, "currentUnits");
    docs->query(Query::collection(settlements)
                    .whereEqualTo("portfolioId", portfolioId)
                    .whereEqualTo("symbol", symbol)
                    .whereEqualTo("type", "sell")
                    .whereEqualTo("status", "pending"),
                [=](CloudResult<QuerySnapshot> sells) {
                  if (!sells.ok()) return fail(sells.error());
                  double reserved = 0;
                  for (const DocumentSnapshot& d : sells.value().docs) {
                    reserved += number(d.data, "units");
                  }
                  done(held - reserved);
                });
  });
}

void PaperTradingRepository::getPendingSettlements(
    const std::string& portfolioId,
    std::function<void(Outcome<std::vector<PendingSettlement>>)> done) {
  // Filtered by status, so settled documents, which stay in the collection, are left out.
  auto paths = pathsOf(currentUid());
  if (!paths) return done(Outcome<std::vector<PendingSettlement>>::success({}));
  readRecords<PendingSettlement>(services_.documents,
                                 Query::collection(paths->settlements)
                                     .whereEqualTo("portfolioId", portfolioId)
                                     .whereEqualTo("status", "pending")
                                     .orderBy("settlementDate"),
                                 "id", "Error fetching pending settlements", std::move(done));
}

// ----- settlement -----

void PaperTradingRepository::processMaturedSettlements(const std::string& portfolioId,
                                                       std::function<void(int)> done) {
  if (currentUid().empty()) return done(0);
  // The entry is created on first use and erased by finish when nobody is waiting, so an entry
  // with a caller in running means that a run is under way.
  RunQueue& queue = runs_[portfolioId];
  if (!queue.running.empty()) {
    // A run is going: this caller gets the run after it.
    queue.next.push_back(std::move(done));
    return;
  }
  queue.running.push_back(std::move(done));
  runSettlement(portfolioId);
}

// One run: find the pending settlements, keep those whose day has come, settle them one by one and
// refresh the leaderboard if any were settled. Each way out goes through finish; a path that
// skipped it would leave the portfolio's queue blocked for good.
void PaperTradingRepository::runSettlement(const std::string& portfolioId) {
  const std::string uid = currentUid();
  auto paths = pathsOf(uid);
  auto self = shared_from_this();
  auto finish = [self, portfolioId](int count) {
    RunQueue& queue = self->runs_[portfolioId];
    // The queue is brought up to date before any callback is called, since a callback may ask for
    // another run. It then either finds no entry and starts one, or finds the next run's callers
    // in place and queues behind them.
    auto waiting = std::move(queue.running);
    queue.running = std::move(queue.next);
    queue.next.clear();
    const bool again = !queue.running.empty();
    if (!again) self->runs_.erase(portfolioId);
    // All callers gathered for this run get the same count. The next run starts only after they
    // have been told.
    for (auto& cb : waiting) cb(count);
    if (again) self->runSettlement(portfolioId);
  };
  if (!paths) return finish(0);
  const std::int64_t today = WorkingDayUtils::startOfDay(PaperClock::now()).microsecondsSinceEpoch;
  services_.documents->query(
      Query::collection(paths->settlements)
          .whereEqualTo("portfolioId", portfolioId)
          .whereEqualTo("status", "pending"),
      [self, uid, portfolioId, today, finish](CloudResult<QuerySnapshot> found) {
        if (!found.ok()) {
          AppLogger::e("Error processing matured settlements", storeFailure(found.error()));
          return finish(0);
        }
        std::vector<std::string> matured;
        for (const DocumentSnapshot& d : found.value().docs) {
          // A settlement without a readable date is passed over and stays pending, so it cannot
          // hold up the others.
          auto when = Timestamp::fromJson(d.data.value("settlementDate", CloudJson()));
          if (!when) continue;
          // Whole days are compared, not times: an order due today at 15:00 is already settled by
          // a run at 9:00, and one due tomorrow waits.
          const DateTime day = WorkingDayUtils::startOfDay(DateTime{when->micros, false});
          if (day.microsecondsSinceEpoch <= today) matured.push_back(d.path);
        }
        self->settleEach(
            uid, portfolioId, std::move(matured), 0, 0,
            [self, portfolioId, finish](Outcome<int> settled) {
              const int count = settled.ok() ? settled.value() : 0;
              if (!settled.ok()) {
                AppLogger::e("Error processing matured settlements", settled.error());
              }
              // The leaderboard depends on holdings and balance, so with nothing settled there is
              // no reason to recalculate it. Otherwise the callers are told only after the entry
              // has been dealt with.
              if (!settled.ok() || count == 0) return finish(count);
              self->recalculateLeaderboard(portfolioId, [count, finish] {
                AppLogger::i("Processed " + std::to_string(count) + " matured settlements");
                finish(count);
              });
            });
      });
}

// Each settlement in its own transaction: it reads the settlement and applies it only while it
// is still pending, and marks it settled in the same write as the holding and balance change.
void PaperTradingRepository::settleEach(std::string uid, std::string portfolioId,
                                        std::vector<std::string> paths, std::size_t index,
                                        int count, std::function<void(Outcome<int>)> done) {
  // Works through the paths by calling itself with the next index from the transaction's callback,
  // carrying the count along. The first failure ends the walk: what was settled before it stays
  // settled, having been committed separately, and the rest stays pending for a later run.
  if (index == paths.size()) return done(Outcome<int>::success(count));
  auto dirs = pathsOf(uid);
  const std::string settlementPath = paths[index];
  const std::string holdings = dirs->holdings;
  auto portfolioPath = docPath(dirs->portfolios, portfolioId);
  if (!portfolioPath) {
    return done(Outcome<int>::failure(refusal("Invalid portfolio id")));
  }
  const std::string portfolio = *portfolioPath;
  auto self = shared_from_this();
  services_.documents->runTransaction(
      [settlementPath, holdings, portfolio,
       portfolioId](Transaction& tx) -> CloudResult<CloudJson> {
        auto doc = tx.get(settlementPath);
        if (!doc.ok()) return doc.error();
        // The query that found this path may be out of date. This check inside the transaction is
        // what keeps a settlement from being applied twice, for example by another device of the
        // same account.
        if (!doc.value().exists || reply_fields::textOr(doc.value().data, "status") != "pending") {
          return CloudJson(nullptr);  // settled (or gone) meanwhile
        }
        PendingSettlement s;
        try {
          s = PendingSettlement::fromJson(withKey(doc.value(), "id"));
        } catch (const std::exception& e) {
          // Unreadable data becomes an error of the store, so the transaction ends without writing
          // and the settlement keeps its pending status.
          return CloudError{"data-loss", e.what()};
        }
        auto holdingPath = docPath(holdings, s.portfolioId + "_" + s.symbol);
        if (!holdingPath) return CloudError{"invalid-argument", "Invalid holding id"};
        auto holding = tx.get(*holdingPath);
        if (!holding.ok()) return holding.error();
        std::optional<DocumentSnapshot> owner;
        // Only a sale changes the balance here; a buy was paid when it was placed. The portfolio
        // is read now so that the reads of the transaction are done before its first write.
        if (s.type != TransactionType::buy) {
          auto p = tx.get(portfolio);
          if (!p.ok()) return p.error();
          owner = p.value();
        }
        const CloudJson& h = holding.value().data;
        if (s.type == TransactionType::buy) {
          if (!holding.value().exists) {
            // The first buy of a symbol creates the holding, with the price as its average cost.
            // Fees are not part of investment or wacc; they show only in the balance.
            tx.set(*holdingPath, CloudJson{{"symbol", s.symbol},
                                           {"name", s.stockName},
                                           {"portfolioId", s.portfolioId},
                                           {"currentUnits", s.units},
                                           {"soldUnits", 0.0},
                                           {"investment", s.units * s.price},
                                           {"wacc", s.price},
                                           {"soldValue", 0.0},
                                           {"dividend", 0.0}});
          } else {
            const double held = number(h, "currentUnits");
            const double units = held + s.units;
            // The new average cost is weighted by units. Holding 50 at 1500 and settling 50 more
            // at 1700 gives (75000 + 85000) / 100 = 1600 and an investment of 160000. Without
            // units to divide by, the price itself is used.
            const double cost =
                units > 0 ? (number(h, "wacc") * held + s.units * s.price) / units : s.price;
            tx.update(
                *holdingPath,
                CloudJson{{"currentUnits", units}, {"investment", units * cost}, {"wacc", cost}});
          }
        } else {
          if (holding.value().exists) {
            // A partial sale leaves the average cost alone and scales the investment to what
            // remains: 20 sold out of 50 at 1500 leaves 30 units and 45000. The price received
            // goes to soldValue, before fees.
            const double left = number(h, "currentUnits") - s.units;
            if (left > 0) {
              tx.update(*holdingPath,
                        CloudJson{{"currentUnits", left},
                                  {"soldUnits", number(h, "soldUnits") + s.units},
                                  {"soldValue", number(h, "soldValue") + s.price * s.units},
                                  {"investment", number(h, "wacc") * left}});
            } else {
              // A holding sold out completely is deleted, so the lists show no position of zero
              // units and a later buy of the symbol starts with a fresh average.
              tx.remove(*holdingPath);
            }
          }
          if (owner && owner->exists) {
            // The balance read in this transaction is increased by the net amount, so a debit made
            // since the sale was placed is respected.
            tx.update(portfolio, CloudJson{{"virtualBalance",
                                            number(owner->data, "virtualBalance") + s.netAmount}});
          }
        }
        // Committed with the changes above or not at all; written apart, a failure in between
        // could credit a sale again on the next run.
        tx.update(settlementPath, CloudJson{{"status", "settled"}});
        return CloudJson{{"type", transactionTypeWord(s.type)},
                         {"units", s.units},
                         {"symbol", s.symbol},
                         {"netAmount", s.netAmount}};
      },
      [self, uid, portfolioId, paths, index, count, done](CloudResult<CloudJson> result) {
        if (!result.ok()) return done(Outcome<int>::failure(storeFailure(result.error())));
        int settled = count;
        const CloudJson& r = result.value();
        // A null result means the settlement was no longer pending, so it is neither counted nor
        // logged, but the walk goes on.
        if (r.is_object()) {
          ++settled;
          std::ostringstream line;
          if (r["type"] == "buy") {
            line << "Buy settled: " << valueText(r["units"].get<double>()) << " units of "
                 << r["symbol"].get<std::string>();
          } else {
            line << "Sell settled: " << valueText(r["units"].get<double>()) << " units of "
                 << r["symbol"].get<std::string>() << ", credited Rs. "
                 << valueText(r["netAmount"].get<double>());
          }
          AppLogger::i(line.str());
        }
        self->settleEach(uid, portfolioId, paths, index + 1, settled, done);
      });
}

// ----- leaderboard -----

void PaperTradingRepository::updateLeaderboardEntry(std::int64_t trades, double profit,
                                                    double capital,
                                                    std::function<void(Outcome<void>)> done) {
  const std::string uid = currentUid();
  auto path = cloud_path::join({"paper_leaderboard", uid});
  if (uid.empty() || !path) return done(Outcome<void>::success());
  const std::string name = accountName();
  const double percentage = capital > 0 ? profit / capital * 100 : 0;
  services_.documents->runTransaction(
      [path = *path, name, trades, profit, capital,
       percentage](Transaction& tx) -> CloudResult<CloudJson> {
        auto current = tx.get(path);
        if (!current.ok()) return current.error();
        // The person's choice to hide the name is read and carried over, because this write
        // replaces the name too; otherwise each settlement would make a hidden name public again.
        // A missing entry or field means the name is shown.
        bool show = true;
        if (current.value().exists) {
          auto it = current.value().data.find("showName");
          if (it != current.value().data.end() && it->is_boolean()) show = it->get<bool>();
        }
        tx.set(path, CloudJson{{"displayName", show ? name : std::string(kAnonymous)},
                               {"showName", show},
                               {"totalProfit", profit},
                               {"profitPercentage", percentage},
                               {"totalTrades", trades},
                               {"initialCapital", capital},
                               {"updatedAt", FieldValue::serverTimestamp()}});
        return CloudJson(nullptr);
      },
      [done](CloudResult<CloudJson> r) {
        done(r.ok() ? Outcome<void>::success() : Outcome<void>::failure(storeFailure(r.error())));
      });
}

// Rebuilds the entry from stored figures in three reads: portfolio, holdings, number of
// transactions. done takes no result, because the settlements are already committed and trouble
// with the board is only logged.
void PaperTradingRepository::recalculateLeaderboard(const std::string& portfolioId,
                                                    std::function<void()> done) {
  auto paths = pathsOf(currentUid());
  auto portfolioPath = paths ? docPath(paths->portfolios, portfolioId) : std::nullopt;
  if (!portfolioPath) return done();
  auto self = shared_from_this();
  auto docs = services_.documents;
  auto fail = [done](const std::exception_ptr& error) {
    AppLogger::e("Error updating leaderboard", error);
    done();
  };
  // Only stored figures go into the entry: a failed read writes nothing.
  docs->get(*portfolioPath, [=, paths = *paths](CloudResult<DocumentSnapshot> portfolio) {
    if (!portfolio.ok()) return fail(storeFailure(portfolio.error()));
    if (!portfolio.value().exists) return done();
    const double capital = number(portfolio.value().data, "virtualCapital");
    const double balance = number(portfolio.value().data, "virtualBalance");
    docs->query(
        Query::collection(paths.holdings).whereEqualTo("portfolioId", portfolioId),
        [=](CloudResult<QuerySnapshot> holdings) {
          if (!holdings.ok()) return fail(storeFailure(holdings.error()));
          double invested = 0;
          for (const DocumentSnapshot& d : holdings.value().docs) {
            // Holdings count at cost, not at a market price, so a price that moves does not change
            // the ranking until units are sold.
            invested += number(d.data, "investment");
          }
          docs->count(
              Query::collection(paths.transactions).whereEqualTo("portfolioId", portfolioId),
              [=](CloudResult<std::int64_t> trades) {
                if (!trades.ok()) return fail(storeFailure(trades.error()));
                // Profit is the balance plus what is invested, less the starting capital. A
                // balance of 350000 with 150000 invested on a capital of 500000 gives 0; with
                // 375000 in the balance it would be 25000.
                self->updateLeaderboardEntry(trades.value(), balance + invested - capital, capital,
                                             [=](Outcome<void> written) {
                                               if (!written.ok()) return fail(written.error());
                                               done();
                                             });
              });
        });
  });
}

void PaperTradingRepository::getLeaderboard(std::optional<DocumentSnapshot> startAfter,
                                            std::function<void(LeaderboardPage)> done) {
  Query q = Query::collection("paper_leaderboard")
                .where("totalTrades", FilterOp::greaterThan, 0)
                .orderBy("totalProfit", true)
                .limit(kLeaderboardPageSize);
  if (startAfter) q = q.startAfter(*startAfter);
  // The board is public and needs no account, so no earlier sign-in check has ruled out missing
  // services, and the store has to be tested here.
  if (!services_.documents) return done(LeaderboardPage{});
  readPage<LeaderboardEntry>(
      services_.documents, q, "userId", kLeaderboardPageSize, "Error fetching leaderboard",
      [done](Outcome<Page<LeaderboardEntry>> page) {
        // A failure travels inside the page, so the callback has a single type to deal with and
        // can tell a failed read from an empty board.
        if (!page.ok()) return done(LeaderboardPage{.failure = page.error()});
        Page<LeaderboardEntry>& got = page.value();
        done(LeaderboardPage{std::move(got.records), std::move(got.last), got.hasMore});
      });
}

void PaperTradingRepository::getCurrentUserRank(std::function<void(std::optional<int>)> done) {
  const std::string uid = currentUid();
  auto path = cloud_path::join({"paper_leaderboard", uid});
  if (uid.empty() || !path) return done(std::nullopt);
  auto docs = services_.documents;
  auto fail = [done](const CloudError& error) {
    AppLogger::e("Error getting user rank", storeFailure(error));
    done(std::nullopt);
  };
  docs->get(*path, [docs, done, fail](CloudResult<DocumentSnapshot> mine) {
    if (!mine.ok()) return fail(mine.error());
    if (!mine.value().exists) return done(std::nullopt);
    // The rank is one more than the number of entries with a strictly higher profit, so equal
    // profits share a rank: with two entries above them, two tied accounts are both third. No
    // account, no entry or a failed read gives no rank.
    const double profit = number(mine.value().data, "totalProfit");
    docs->count(
        Query::collection("paper_leaderboard").where("totalProfit", FilterOp::greaterThan, profit),
        [done, fail](CloudResult<std::int64_t> above) {
          if (!above.ok()) return fail(above.error());
          done(static_cast<int>(above.value()) + 1);
        });
  });
}

void PaperTradingRepository::updateLeaderboardVisibility(bool show,
                                                         std::function<void(Outcome<void>)> done) {
  const std::string uid = currentUid();
  auto path = cloud_path::join({"paper_leaderboard", uid});
  if (uid.empty() || !path) return done(Outcome<void>::success());
  // Name and flag change together. Turning visibility off overwrites the stored name, so it is
  // gone from the public entry and not merely flagged; turning it on writes the current account
  // name again.
  const std::string name = show ? accountName() : kAnonymous;
  services_.documents->update(
      *path, CloudJson{{"showName", show}, {"displayName", name}}, [done](CloudStatus status) {
        done(status.ok() ? Outcome<void>::success()
                         : Outcome<void>::failure(storeFailure(status.error())));
      });
}

void PaperTradingRepository::getLeaderboardVisibility(std::function<void(Outcome<bool>)> done) {
  const std::string uid = currentUid();
  auto path = cloud_path::join({"paper_leaderboard", uid});
  if (uid.empty() || !path) return done(Outcome<bool>::success(true));
  services_.documents->get(*path, [done](CloudResult<DocumentSnapshot> doc) {
    if (!doc.ok()) return done(Outcome<bool>::failure(storeFailure(doc.error())));
    auto it = doc.value().data.find("showName");
    // Mirrors the default of updateLeaderboardEntry: no entry, no flag or a flag that is not a
    // boolean means visible. The tests run in this order so that get is reached only for a boolean
    // that is there.
    const bool show =
        !doc.value().exists || it == doc.value().data.end() || !it->is_boolean() || it->get<bool>();
    done(Outcome<bool>::success(show));
  });
}

}  // namespace veltaro
