/*
 * Sends a kind's two requests and turns each JSON answer into a typed outcome. Both methods hand
 * `scannerGet` a path built from the kind, the owner's lifetime token and that kind's failure
 * wording. A failed outcome goes on to `done` with its error unchanged, while a successful one is
 * parsed by the model's `fromJson`. The repository keeps no results, only the shared client.
 */
#include "app/features/breakout_signals/repositories/dow_repository.h"

#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"

namespace veltaro {

namespace {

// `notAnObject` is joined straight onto the title, so a caller must start it with a space.
// `couldNotLoad` ends in an open bracket: it is the start of a sentence, not a whole one.
ScannerWording dowWording(DowKind kind, const std::string& notAnObject) {
  const std::string title = dowKindTitle(kind);
  return ScannerWording{
      .logPrefix = title,
      .notAnObject = title + notAnObject,
      .couldNotLoad = title + " could not load right now (",
      .friendly = {{"invalid_sector", "Please choose a valid sector."},
                   {"invalid_sort", "Please choose a valid sort."},
                   {"invalid_direction", "Please choose highest or lowest first."},
                   {"invalid_signalType", "Please choose a valid signal."},
                   {"invalid_limit", "Please choose a smaller result limit."}},
      .fail = [](const std::string& m) { return std::make_exception_ptr(DowException(m)); },
      .trimMessages = true};
}

}  // namespace

void DowRepository::fetchDiscovery(DowKind kind, LifetimeToken owner,
                                   std::function<void(Outcome<DowDiscovery>)> done) {
  scannerGet(*client_, dowKindPath(kind) + "/list", {}, dowWording(kind, " is not available yet."),
             owner, [done](Outcome<nlohmann::json> r) {
               // Leaves before `r.value()` is read, since a failed outcome has only its error to
               // pass on.
               if (!r.ok()) return done(Outcome<DowDiscovery>::failure(r.error()));
               done(Outcome<DowDiscovery>::success(DowDiscovery::fromJson(r.value())));
             });
}

void DowRepository::scan(DowKind kind, const DowQuery& query, LifetimeToken owner,
                         std::function<void(Outcome<DowResponse>)> done) {
  QueryParameters params = query.toQueryParameters(kind);
  scannerGet(*client_, dowKindPath(kind) + "/scan", std::move(params),
             dowWording(kind, " returned no results."), owner, [done](Outcome<nlohmann::json> r) {
               if (!r.ok()) return done(Outcome<DowResponse>::failure(r.error()));
               done(Outcome<DowResponse>::success(DowResponse::fromJson(r.value())));
             });
}

const Provider<std::shared_ptr<DowRepository>> dowRepositoryProvider(
    "dowRepositoryProvider",
    [](Ref& ref) { return std::make_shared<DowRepository>(ref.watch(veltaroApiClientProvider)); });

}  // namespace veltaro
