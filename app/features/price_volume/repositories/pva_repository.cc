/*
 * Fetches price-volume scans and the discovery list from the backend and turns the JSON replies
 * into model objects. Both repository calls go through one template, which pairs the shared
 * scanner request with this feature's wording and hands a typed outcome to the callback. The
 * wording wraps messages in PvaException, which pvaErrorText later unwraps for display. The
 * provider at the end builds the repository from the watched API client.
 */
#include "app/features/price_volume/repositories/pva_repository.h"

#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/features/market_scanners/repositories/market_scanner_repository.h"

namespace veltaro {

namespace {

// The table is a function-local static: the first call builds it and later calls return the same
// map.
const std::map<std::string, std::string>& friendlyCodes() {
  static const std::map<std::string, std::string> codes = {
      {"invalid_sector", "Please choose a valid sector."},
      {"invalid_sort", "Please choose a valid sort."},
      {"invalid_direction", "Please choose highest or lowest first."},
      {"invalid_bucket", "Please choose a valid group."},
      {"invalid_limit", "Please choose a smaller result limit."},
      {"invalid_period", "Volume lookback must be between 5 and 100 days."},
      {"invalid_vol_multiplier", "Volume multiplier must be between 1 and 20."},
      {"invalid_min_change_pct", "Minimum price move must be between 0 and 20 percent."},
      {"invalid_min_volume", "Minimum volume must be a positive number."},
      {"invalid_min_avg_volume", "Minimum volume must be a positive number."},
  };
  return codes;
}

// T must have a static fromJson that takes the reply's JSON. The two callers differ in T, the
// path, the parameters and the sentence for a reply that is not an object.
template <typename T>
void pvaGet(VeltaroApiClient& client, const std::string& path, QueryParameters query,
            std::string notAnObject, LifetimeToken owner, std::function<void(Outcome<T>)> done) {
  ScannerWording wording{
      .logPrefix = "PriceVolume",
      .notAnObject = std::move(notAnObject),
      .couldNotLoad = "Price & Volume could not load right now (",
      .friendly = friendlyCodes(),
      .fail = [](const std::string& m) { return std::make_exception_ptr(PvaException(m)); },
      .trimMessages = true};
  scannerGet(client, path, std::move(query), wording, std::move(owner),
             [done = std::move(done)](Outcome<nlohmann::json> r) {
               // An error goes on unchanged and the parsing is skipped, since there is no value to
               // read.
               if (!r.ok()) return done(Outcome<T>::failure(r.error()));
               done(Outcome<T>::success(T::fromJson(r.value())));
             });
}

}  // namespace

// Rethrowing is how the type inside an exception_ptr is found. Anything but a PvaException falls
// through the empty catch to the market scanners' shared text.
std::string pvaErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PvaException& e) {
    return e.message();
  } catch (...) {
  }
  return marketScannerErrorText(error);
}

PvaRepository::PvaRepository(std::shared_ptr<VeltaroApiClient> client)
    : client_(std::move(client)) {}

void PvaRepository::scan(const PvaQuery& query, LifetimeToken owner,
                         std::function<void(Outcome<PvaResponse>)> done) {
  QueryParameters params = query.toQueryParameters();
  // The isLive flag alone picks the endpoint; the parameters are built the same way for both.
  pvaGet<PvaResponse>(*client_, query.isLive ? "/api/pva/live/scan" : "/api/pva/scan",
                      std::move(params), "Price & Volume returned no results.", std::move(owner),
                      std::move(done));
}

void PvaRepository::fetchDiscovery(LifetimeToken owner,
                                   std::function<void(Outcome<PvaDiscovery>)> done) {
  pvaGet<PvaDiscovery>(*client_, "/api/pva/live/list", {}, "Price & Volume is not available yet.",
                       std::move(owner), std::move(done));
}

const Provider<std::shared_ptr<PvaRepository>> pvaRepositoryProvider(
    "pvaRepositoryProvider",
    [](Ref& ref) { return std::make_shared<PvaRepository>(ref.watch(veltaroApiClientProvider)); });

}  // namespace veltaro
