#include "app/features/comparable_stocks/repositories/comparable_repository.h"

#include <map>

#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"

namespace veltaro {
namespace comparable {

namespace {

constexpr const char* kNoData = "No comparison data for this stock yet.";

// `noDataSentence` is what the backend's "no data" code reads as for this request: a stock
// without peers, or the movers that could not be listed.
ScannerWording comparableWording(std::string notAnObject, std::string noDataSentence,
                                 std::optional<std::string> notFound) {
  return ScannerWording{
      .logPrefix = "Comparable",
      .notAnObject = std::move(notAnObject),
      .couldNotLoad = "Could not load right now (",
      .notFound = std::move(notFound),
      .friendly = {{"symbol_not_found_or_no_data", std::move(noDataSentence)}},
      .fail = [](const std::string& m) { return std::make_exception_ptr(ComparableException(m)); },
      .trimMessages = true,
      .knownCodesOnly = true,
  };
}

}  // namespace

void ComparableRepository::fetchComparable(const std::string& symbol, LifetimeToken owner,
                                           std::function<void(Outcome<ComparableResult>)> done) {
  scannerGet(*client_, "/api/comparable/" + symbolSegment(symbol), {{"limit", "10"}},
             comparableWording("No comparison data available.", kNoData, std::nullopt),
             std::move(owner), [done = std::move(done)](Outcome<nlohmann::json> r) {
               if (!r.ok()) return done(Outcome<ComparableResult>::failure(r.error()));
               done(Outcome<ComparableResult>::success(ComparableResult::fromJson(r.value())));
             });
}

void ComparableRepository::fetchMovers(LifetimeToken owner,
                                       std::function<void(Outcome<MoversResult>)> done) {
  const std::string unavailable = "Top Movers is unavailable right now.";
  scannerGet(*client_, "/api/movers", {{"count", "10"}},
             comparableWording(unavailable, unavailable, std::nullopt), std::move(owner),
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
