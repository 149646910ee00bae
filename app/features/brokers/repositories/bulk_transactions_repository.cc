/*
 * Reads one page of bulk transactions over REST and hands the caller either the parsed result or
 * an exception inside an Outcome. Transport failures go through clientFailure, while a reply that
 * cannot be used becomes a MessageException naming its status.
 */
#include "app/features/brokers/repositories/bulk_transactions_repository.h"

#include "app/core/errors/app_exception.h"
#include "app/core/errors/message_exception.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "app/features/brokers/repositories/broker_side_reads.h"

namespace veltaro {

void BulkTransactionsRepository::fetchBulkTransactions(
    std::int64_t page, std::int64_t size, const std::string& symbol, const std::string& date,
    LifetimeToken owner, std::function<void(Outcome<BulkTransactionsResult>)> done) {
  QueryParameters query{{"page", std::to_string(page)}, {"size", std::to_string(size)}};
  // Empty filters are left out of the query, so an empty `symbol` or `date` sends no parameter at
  // all rather than one with an empty value.
  if (!symbol.empty()) query.add("symbol", symbol);
  if (!date.empty()) query.add("date", date);
  client_->get(
      "/api/bulk-transactions", std::move(owner),
      [done = std::move(done)](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          // The log gets the error as it came; the caller gets the converted one.
          AppLogger::e("BulkTransactionsRepository: fetch failed", result.error());
          done(Outcome<BulkTransactionsResult>::failure(clientFailure(result.error())));
          return;
        }
        const HttpResponse& response = result.value();
        // A 200 whose body is not a JSON object also fails here, with "status=200" in its text.
        if (response.statusCode != 200 || !response.data.is_object()) {
          done(Outcome<BulkTransactionsResult>::failure(std::make_exception_ptr(MessageException(
              "Bulk transactions fetch failed: status=" + std::to_string(response.statusCode)))));
          return;
        }
        done(
            Outcome<BulkTransactionsResult>::success(parseBulkTransactionsResponse(response.data)));
      },
      std::move(query));
}

const Provider<std::shared_ptr<BulkTransactionsRepository>> bulkTransactionsRepositoryProvider(
    "bulkTransactionsRepositoryProvider", [](Ref& ref) {
      return std::make_shared<BulkTransactionsRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
