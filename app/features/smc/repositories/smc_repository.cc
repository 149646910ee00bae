/*
 * Turns a concept's two requests into typed results. Both go through one helper that hands the
 * concept's wording and an error factory to the shared scanner request; a good reply is then
 * parsed into options or a scan response, and a failure is passed on unchanged. The notifier later
 * turns that failure into text with smcErrorText.
 */
#include "app/features/smc/repositories/smc_repository.h"

#include "app/core/errors/app_exception.h"
#include "app/core/network/http_failure.h"
#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "app/features/market_scanners/repositories/market_scanner_repository.h"

namespace veltaro {

namespace {

const std::map<std::string, std::string>& friendlyCodes() {
  // Built on first use and shared by later calls. Four codes map to one sentence, so invalid_side
  // and invalid_kind read alike to the user.
  static const std::map<std::string, std::string> codes = {
      {"invalid_sector", "Please choose a valid sector."},
      {"invalid_sort", "Please choose a valid sort."},
      {"invalid_direction", "Please choose highest or lowest first."},
      {"invalid_limit", "Please choose a smaller result limit."},
      {"invalid_event", "Please choose a valid filter."},
      {"invalid_kind", "Please choose a valid filter."},
      {"invalid_type", "Please choose a valid filter."},
      {"invalid_side", "Please choose a valid filter."},
  };
  return codes;
}

std::exception_ptr fail(const std::string& message) {
  // Packs the exception without throwing it, so the failure can travel through a callback;
  // smcErrorText recognises it by this type.
  return std::make_exception_ptr(SmcException(message));
}

// One GET; `done` gets the 200 reply (an object) or an SmcException.
void smcGet(VeltaroApiClient& client, SmcConcept kind, const std::string& path,
            QueryParameters query, std::string notAnObject, LifetimeToken owner,
            std::function<void(Outcome<HttpResponse>)> done) {
  const std::string title = SmcConceptX::title(kind);
  ScannerWording wording{.logPrefix = title,
                         .notAnObject = std::move(notAnObject),
                         .couldNotLoad = title + " could not load right now (",
                         .friendly = friendlyCodes(),
                         .fail = fail};
  scannerGetReply(client, path, std::move(query), wording, std::move(owner), std::move(done));
}

}  // namespace

std::string smcErrorText(const std::exception_ptr& error) {
  // The type behind an exception_ptr is found by rethrowing it, so the error must not be null. An
  // SmcException returns its message from here; anything else is swallowed by the empty catch and
  // reaches the return at the end.
  try {
    std::rethrow_exception(error);
  } catch (const SmcException& e) {
    return e.message();
  } catch (...) {
  }
  // Any other error reads as the scanners' errors do: its text without "Exception: ".
  return marketScannerErrorText(error);
}

SmcRepository::SmcRepository(std::shared_ptr<VeltaroApiClient> client)
    : client_(std::move(client)) {}

void SmcRepository::fetchDiscovery(SmcConcept kind, LifetimeToken owner,
                                   std::function<void(Outcome<SmcDiscovery>)> done) {
  smcGet(*client_, kind, SmcConceptX::apiBase(kind) + "/list", {},
         SmcConceptX::title(kind) + " is not available yet.", std::move(owner),
         [done = std::move(done)](Outcome<HttpResponse> r) {
           // The early return keeps r.value() from being read on a failure and makes sure done is
           // called once on either path.
           if (!r.ok()) return done(Outcome<SmcDiscovery>::failure(r.error()));
           done(Outcome<SmcDiscovery>::success(SmcDiscovery::fromJson(r.value().data)));
         });
}

void SmcRepository::scan(SmcConcept kind, const SmcQuery& query, LifetimeToken owner,
                         std::function<void(Outcome<SmcResponse>)> done) {
  // The parameters are built before the request starts, so the caller's query need not outlive
  // this call; the callback keeps only kind and done.
  QueryParameters params = query.toQueryParameters(kind);
  smcGet(*client_, kind, SmcConceptX::apiBase(kind) + "/scan", std::move(params),
         SmcConceptX::title(kind) + " returned no results.", std::move(owner),
         [kind, done = std::move(done)](Outcome<HttpResponse> r) {
           if (!r.ok()) return done(Outcome<SmcResponse>::failure(r.error()));
           const HttpResponse& reply = r.value();
           done(Outcome<SmcResponse>::success(SmcResponse::fromJson(kind, reply.data, reply.text)));
         });
}

const Provider<std::shared_ptr<SmcRepository>> smcRepositoryProvider(
    "smcRepositoryProvider",
    [](Ref& ref) { return std::make_shared<SmcRepository>(ref.watch(veltaroApiClientProvider)); });

}  // namespace veltaro
