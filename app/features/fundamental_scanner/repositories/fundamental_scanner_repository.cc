/*
 * Fetches the scanner's choices, a scan result and one company's fundamentals, and hands each back
 * through a callback as a typed Outcome. The three public methods differ only in path, parameters
 * and one sentence; they meet in getRecord, which sends the request through scannerGet and turns a
 * successful JSON reply into the wanted model. The wording built here travels with each request,
 * so failures come out as FundamentalScannerException. The repository keeps no state between calls
 * besides its shared client. A scan needs a FundamentalDiscovery to build its parameters, so the
 * choices have to be there first.
 */
#include "app/features/fundamental_scanner/repositories/fundamental_scanner_repository.h"

#include <map>

#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"

namespace veltaro {
namespace fundamental {

namespace {

// Only the sentence passed in changes from request to request; the log prefix, the code table and
// the exception type are the same for all three. It is taken by value so that it can be moved on
// without a copy.
ScannerWording fundamentalWording(std::string notAnObject) {
  // Built once, on the first call. The keys are error codes and have to match the server's
  // spelling exactly. The bounds 1 and 500 in the last sentence are plain text, so a changed limit
  // has to be edited here too.
  static const std::map<std::string, std::string> friendly = {
      {"invalid_sector", "Please choose a valid sector."},
      {"invalid_sort", "Please choose a supported sort metric."},
      {"invalid_direction", "Please choose highest first or lowest first."},
      {"invalid_range", "Please check the min and max range values."},
      {"invalid_limit", "Please choose a result limit between 1 and 500."}};
  // Designated initializers have to follow the order in which ScannerWording declares its fields,
  // or this does not compile. The could-not-load text ends in an open parenthesis because the
  // status follows it.
  return ScannerWording{
      .logPrefix = "FundamentalScanner",
      .notAnObject = std::move(notAnObject),
      .couldNotLoad = "Fundamental scanner could not load right now (",
      .friendly = friendly,
      .fail =
          [](const std::string& m) {
            // Wraps the exception without throwing it, so the error can travel through a callback
            // as a value; rethrowing the pointer gives back the type with its what() sentence.
            return std::make_exception_ptr(FundamentalScannerException(m));
          },
  };
}

// T needs a static fromJson that takes the parsed JSON. The path may be a temporary that lives
// only until this function returns, so the callback must not capture it; what has to last longer
// is moved along instead.
template <typename T>
void getRecord(VeltaroApiClient& client, const std::string& path, QueryParameters query,
               std::string notAnObject, LifetimeToken owner, std::function<void(Outcome<T>)> done) {
  scannerGet(client, path, std::move(query), fundamentalWording(std::move(notAnObject)),
             std::move(owner), [done = std::move(done)](Outcome<nlohmann::json> result) {
               // The error is passed on untouched, so its sentence survives, and the early return
               // keeps value() from being read on a failed result.
               if (!result.ok()) return done(Outcome<T>::failure(result.error()));
               done(Outcome<T>::success(T::fromJson(result.value())));
             });
}

}  // namespace

void FundamentalScannerRepository::fetchDiscovery(
    LifetimeToken owner, std::function<void(Outcome<FundamentalDiscovery>)> done) {
  getRecord<FundamentalDiscovery>(*client_, "/api/fundamental/list", {},
                                  "Fundamental scanner list is not available yet.",
                                  std::move(owner), std::move(done));
}

void FundamentalScannerRepository::scan(
    const FundamentalScanQuery& query, const FundamentalDiscovery& discovery, LifetimeToken owner,
    std::function<void(Outcome<FundamentalScanResponse>)> done) {
  // The parameters are built before the request starts, and the callback captures neither the
  // query nor the discovery, so the caller may change both while the reply is pending.
  QueryParameters params = query.toQueryParameters(discovery);
  getRecord<FundamentalScanResponse>(*client_, "/api/fundamental/scan", std::move(params),
                                     "Fundamental scan returned an unknown response.",
                                     std::move(owner), std::move(done));
}

void FundamentalScannerRepository::fetchSymbol(
    const std::string& symbol, LifetimeToken owner,
    std::function<void(Outcome<FundamentalStock>)> done) {
  // The symbol is encoded as a single path segment, so a character such as a slash in it cannot
  // turn the request into one for another route.
  getRecord<FundamentalStock>(*client_, "/api/fundamental/symbol/" + symbolSegment(symbol), {},
                              "Fundamental data is not available for this stock.", std::move(owner),
                              std::move(done));
}

}  // namespace fundamental

// A const at namespace scope is private to its source file by default; the extern declaration in
// the included header is what makes this one visible elsewhere, so the two have to keep the same
// type and namespace.
const Provider<std::shared_ptr<fundamental::FundamentalScannerRepository>>
    fundamentalScannerRepositoryProvider("fundamentalScannerRepositoryProvider", [](Ref& ref) {
      // The repository shares ownership of the client, which therefore lives at least as long as
      // the repository. The client must not be null, since the requests dereference it without a
      // check.
      return std::make_shared<fundamental::FundamentalScannerRepository>(
          ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
