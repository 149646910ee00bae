#include "app/features/ema_scanner/repositories/ema_scanner_repository.h"

#include <map>

#include "app/core/network/http_failure.h"
#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"

namespace veltaro {
namespace ema_scanner {

namespace {

const ScannerWording& wording() {
  static const ScannerWording s{
      .logPrefix = "EmaScanner",
      .notAnObject = "EMA Scanner returned an unexpected response.",
      .couldNotLoad = "EMA Scanner could not load right now (",
      .friendly = {{"missing_params", "Scan parameters were missing."},
                   {"invalid_timeframe", "This timeframe is not supported."},
                   {"missing_symbol", "Stock symbol is missing."}},
      .fail = [](const std::string& m) { return std::make_exception_ptr(EmaScannerException(m)); },
  };
  return s;
}

}  // namespace

void EmaScannerRepository::scan(std::optional<Day> date, const std::optional<std::string>& sector,
                                LifetimeToken owner,
                                std::function<void(Outcome<EmaScannerResponse>)> done) {
  QueryParameters query{{"indicator", "ema"}, {"fast", "9"}, {"slow", "30"}, {"timeframe", "1D"}};
  if (sector && !sector->empty()) query.add("sector", *sector);
  if (date) query.add("date", dayKey(*date));
  scannerGet(*client_, "/api/ema/scan", std::move(query), wording(), std::move(owner),
             [done = std::move(done)](Outcome<nlohmann::json> r) {
               if (!r.ok()) return done(Outcome<EmaScannerResponse>::failure(r.error()));
               done(Outcome<EmaScannerResponse>::success(EmaScannerResponse::fromJson(r.value())));
             });
}

void EmaScannerRepository::fetchSectors(LifetimeToken owner,
                                        std::function<void(std::vector<std::string>)> done) {
  // Only a 200 reply speaks for the sectors: an error body that happens to carry a list is no
  // sector list.
  client_->get("/api/ema/list", std::move(owner),
               [done = std::move(done)](Outcome<HttpResponse> r) {
                 if (!r.ok() || r.value().statusCode != 200) return done({});
                 done(sectorsFromList(r.value().data));
               });
}

const Provider<std::shared_ptr<EmaScannerRepository>> emaScannerRepositoryProvider(
    "ema_scanner::emaScannerRepositoryProvider", [](Ref& ref) {
      return std::make_shared<EmaScannerRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace ema_scanner
}  // namespace veltaro
