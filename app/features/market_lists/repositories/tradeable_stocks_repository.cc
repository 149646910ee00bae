/*
 * Turns reads and writes of the stock list into document store calls and reports their results as
 * an `Outcome`. A read runs one query and decodes the documents one by one. The three writes share
 * one adapter that converts the store's status for the caller. Removing an entry only clears the
 * `isActive` flag that the query filters on.
 */
#include "app/features/market_lists/repositories/tradeable_stocks_repository.h"

#include <exception>
#include <stdexcept>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/cloud_value.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

// `what` is kept as a bare pointer until the store replies, so it must be a string literal or live
// as long as one.
std::function<void(CloudStatus)> answer(const char* what, std::function<void(Outcome<void>)> done) {
  return [what, done = std::move(done)](CloudStatus status) {
    if (status.ok()) return done(Outcome<void>::success());
    // The log gets the full error text, the caller only its message.
    AppLogger::e(std::string("TradeableStocksRepository: ") + what +
                 " failed: " + status.error().toString());
    done(Outcome<void>::failure(
        std::make_exception_ptr(std::runtime_error(status.error().message))));
  };
}

std::string documentPath(const std::string& id) {
  return std::string(kTradeableStocksCollection) + "/" + id;
}

}  // namespace

Query TradeableStocksRepository::activeQuery() {
  // The `true` passed to `orderBy` asks for descending order.
  return Query::collection(kTradeableStocksCollection)
      .whereEqualTo("isActive", true)
      .orderBy("createdAt", true);
}

void TradeableStocksRepository::fetchStocks(
    std::function<void(Outcome<std::vector<TradeableStock>>)> done) {
  using Result = Outcome<std::vector<TradeableStock>>;
  // The callback captures `done` but not `this`, so a reply may arrive after the repository is
  // gone.
  documents_->query(activeQuery(), [done](CloudResult<QuerySnapshot> snap) {
    if (!snap.ok()) {
      AppLogger::e("TradeableStocksRepository: query failed: " + snap.error().toString());
      return done(Result::failure(std::make_exception_ptr(
          std::runtime_error("Failed to load stocks: " + snap.error().message))));
    }
    std::vector<TradeableStock> stocks;
    for (const auto& doc : snap.value().docs) {
      try {
        stocks.push_back(TradeableStock::fromDocument(doc));
      } catch (const std::exception& e) {
        // One bad document hides only itself.
        AppLogger::w("TradeableStocksRepository: skipped " + doc.id + ": " + e.what());
      }
    }
    // The query's order is kept. An empty list is a success too, even when each document was
    // skipped.
    done(Result::success(std::move(stocks)));
  });
}

void TradeableStocksRepository::add(const TradeableStock& stock, const std::string& uid,
                                    std::function<void(Outcome<void>)> done) {
  // `isActive` and `createdAt` are the fields the active query filters and sorts by. The stock's
  // own id is not used.
  CloudJson data = {{"symbol", stock.symbol},
                    {"note", stock.note},
                    {"createdAt", FieldValue::serverTimestamp()},
                    {"createdBy", uid},
                    {"isActive", true}};
  auto finish = answer("add", std::move(done));
  documents_->add(kTradeableStocksCollection, std::move(data),
                  [finish](CloudResult<std::string> id) {
                    // The new document's id is dropped; only success or the error goes on, in the
                    // form `answer` takes.
                    finish(id.ok() ? CloudStatus(CloudDone{}) : CloudStatus(id.error()));
                  });
}

void TradeableStocksRepository::update(const TradeableStock& stock,
                                       std::function<void(Outcome<void>)> done) {
  // Only these three fields are sent, so the creation fields and the active flag are not part of
  // the write.
  documents_->update(documentPath(stock.id),
                     {{"symbol", stock.symbol},
                      {"note", stock.note},
                      {"updatedAt", FieldValue::serverTimestamp()}},
                     answer("update", std::move(done)));
}

void TradeableStocksRepository::deactivate(const std::string& id,
                                           std::function<void(Outcome<void>)> done) {
  // "remove" is only the word for the log.
  documents_->update(documentPath(id), {{"isActive", false}}, answer("remove", std::move(done)));
}

const Provider<std::shared_ptr<TradeableStocksRepository>> tradeableStocksRepositoryProvider(
    "tradeableStocksRepositoryProvider",
    [](Ref& ref) {
      // Only the documents service is handed over, and the repository shares its ownership.
      return std::make_shared<TradeableStocksRepository>(ref.read(cloudServicesProvider).documents);
    },
    {.autoDispose = true});

}  // namespace veltaro
