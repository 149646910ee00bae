#include "app/features/comparable_stocks/repositories/comparable_repository.h"

#include <map>

#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"

namespace veltaro {
namespace comparable {

namespace {

constexpr const char* kNoData = "No comparison data for this stock yet.";

// The backend's "no data" code reads the same for the peers and the movers.
ScannerWording comparableWording(std::string notAnObject) {
  return ScannerWording{
      .logPrefix = "Comparable",
      .notAnObject = std::move(notAnObject),
      .couldNotLoad = "Could not load right now (",
      .friendly = {{"symbol_not_found_or_no_data", kNoData}},
      .fail = [](const std::string& m) { return std::make_exception_ptr(ComparableException(m)); },
      .trimMessages = true,
  };
}

}  // namespace

void ComparableRepository::fetchComparable(const std::string& symbol, LifetimeToken owner,
                                           std::function<void(Outcome<ComparableResult>)> done) {
  scannerGet(*client_, "/api/comparable/" + symbolSegment(symbol), {{"limit", "10"}},
             comparableWording("No comparison data available."), std::move(owner),
             [done = std::move(done)](Outcome<nlohmann::json> r) {
               if (!r.ok()) return done(Outcome<ComparableResult>::failure(r.error()));
               done(Outcome<ComparableResult>::success(ComparableResult::fromJson(r.value())));
             });
}

void ComparableRepository::fetchMovers(LifetimeToken owner,
                                       std::function<void(Outcome<MoversResult>)> done) {
  scannerGet(*client_, "/api/movers", {{"count", "10"}},
             comparableWording("Top Movers is unavailable right now."), std::move(owner),
             [done = std::move(done)](Outcome<nlohmann::json> r) {
               if (!r.ok()) return done(Outcome<MoversResult>::failure(r.error()));
               done(Outcome<MoversResult>::success(MoversResult::fromJson(r.value())));
             });
}

}  // namespace comparable

const Provider<std::shared_ptr<comparable::ComparableRepository>> comparableRepositoryProvider(
    "comparableRepositoryProvider", [](Ref& ref) {
      return std::make_shared<comparable::ComparableRepository>(
          ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
