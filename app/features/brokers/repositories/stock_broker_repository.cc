/*
 * Fetches broker names, accumulation/distribution rows and floor sheets through the API client.
 * The accumulation/distribution read takes two steps: the rows first, then the broker names, which
 * are filled into the rows before the caller hears back. A failed names request does not fail the
 * rows; they go out with an empty name map. The names are cached after the first usable reply, and
 * later requests are answered from the cache without the network.
 */
#include "app/features/brokers/repositories/stock_broker_repository.h"

#include "app/core/errors/app_exception.h"
#include "app/core/errors/message_exception.h"
#include "app/core/models/json_values.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

constexpr const char* kAnalysisPreparing =
    "Broker analysis data is being prepared. Please try again shortly.";

std::exception_ptr failure(const std::string& text) {
  return std::make_exception_ptr(StockBrokerDataError(text));
}

// The user text of a failed accumulation/distribution side.
std::string sideFailureText(int status, const std::exception_ptr& error) {
  // The special cases come before the general one. Status 0 together with an error is treated as a
  // network failure; a 500 falls through to "Failed to fetch data: status=500".
  if (status == 503) return kAnalysisPreparing;
  if (error && status == 0) return "Network error: " + safeErrorMessage(error);
  return "Failed to fetch data: status=" + std::to_string(status);
}

}  // namespace

StockBrokerRepository::StockBrokerRepository(std::shared_ptr<VeltaroApiClient> client)
    : client_(std::move(client)) {}

void StockBrokerRepository::brokerNames(LifetimeToken owner,
                                        std::function<void(const BrokerNames&)> done) {
  // The inner optional tells "not loaded yet" from "loaded but empty". A hit calls `done` before
  // this method returns, a miss calls it from the network reply, so callers must cope with both.
  if (*names_) {
    done(**names_);
    return;
  }
  // The reply handler holds the cache and not the repository, so a reply that comes after the
  // repository is gone still has a valid place to write.
  auto cache = names_;
  client_->get("/api/broker-houses", std::move(owner),
               [cache, done = std::move(done)](Outcome<HttpResponse> result) {
                 BrokerNames names;
                 if (result.ok() && result.value().statusCode == 200) {
                   const auto* brokers = member(result.value().data, "brokers");
                   // Only a 200 reply with an array fills the cache, even if the array is empty.
                   // In the other cases the empty map is handed out uncached, and the next call
                   // asks again.
                   if (brokers && brokers->is_array()) {
                     for (const auto& house : *brokers) {
                       // A house whose id does not read as an integer is skipped; for a repeated
                       // id the later name wins.
                       auto id = asInt(member(house, "id"));
                       if (id) names[*id] = asString(member(house, "name"));
                     }
                     *cache = names;
                   }
                 }
                 done(names);
               });
}

void StockBrokerRepository::fetchAccDistBySymbol(const std::string& symbol,
                                                 AccDistTimeframe timeframe, LifetimeToken owner,
                                                 std::function<void(Outcome<AccDistPage>)> done) {
  const QueryParameters query{{"page", "1"},
                              {"size", "100"},
                              {"duration", std::string(accDistTimeframeDuration(timeframe))},
                              {"symbol", symbol}};
  // Keeps the repository, and with it the client, alive until the names step has run.
  // shared_from_this() throws unless a shared_ptr owns the object, as the provider below arranges.
  auto self = shared_from_this();
  getAccDistSide(*client_, "accumulation", query,
                 "AccumulationDistributionRepository: REST fetch failed", owner,
                 [self, owner, done](int status, std::exception_ptr error, AccDistPage page) {
                   if (status != 200) {
                     done(Outcome<AccDistPage>::failure(failure(sideFailureText(status, error))));
                     return;
                   }
                   // Captures of a non-mutable lambda are const. Behind a shared_ptr the page can
                   // still be filled in and then moved out without copying its rows.
                   auto shared = std::make_shared<AccDistPage>(std::move(page));
                   self->brokerNames(owner, [shared, done](const BrokerNames& names) {
                     fillBrokerNames(shared->entries, names);
                     done(Outcome<AccDistPage>::success(std::move(*shared)));
                   });
                 });
}

void StockBrokerRepository::fetchFloorSheet(QueryParameters query, LifetimeToken owner,
                                            std::function<void(Outcome<FloorSheetResult>)> done) {
  client_->get(
      "/api/floor-sheet", std::move(owner),
      [done = std::move(done)](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          AppLogger::e("FloorSheetRepository: fetch failed", result.error());
          done(Outcome<FloorSheetResult>::failure(clientFailure(result.error())));
          return;
        }
        const HttpResponse& response = result.value();
        // A 200 reply whose body is not an object also ends here, with the text "Floor sheet fetch
        // failed: status=200".
        if (response.statusCode != 200 || !response.data.is_object()) {
          done(Outcome<FloorSheetResult>::failure(std::make_exception_ptr(MessageException(
              "Floor sheet fetch failed: status=" + std::to_string(response.statusCode)))));
          return;
        }
        done(Outcome<FloorSheetResult>::success(parseFloorSheetResponse(response.data)));
      },
      std::move(query));
}

// The name cache belongs to the repository object, so a newly made repository starts without names
// and asks the backend again.
const Provider<std::shared_ptr<StockBrokerRepository>> stockBrokerRepositoryProvider(
    "stockBrokerRepositoryProvider", [](Ref& ref) {
      return std::make_shared<StockBrokerRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
