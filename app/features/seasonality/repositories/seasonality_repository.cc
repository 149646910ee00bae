/*
 * Turns each read of the seasonality service into one GET and hands the caller a typed Outcome.
 * The methods build a path and query, and scannerGet does the request using one shared set of
 * wordings, which also makes failures into SeasonalityException. Four of the reads go through
 * getView, which wraps the JSON body in the asked-for view type; the catalogue is parsed by its
 * own fromJson instead. Results arrive through the done callback, and the owner token is passed
 * along with each request.
 */
#include "app/features/seasonality/repositories/seasonality_repository.h"

#include <map>

#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/location_codec.h"

namespace veltaro {

namespace {

constexpr const char* kNotFound = "No seasonality data for this yet.";

// One set of sentences for all five reads, built on first use. The not-found text is listed twice
// on purpose: once as the general not-found wording and once for the server's "not_found" code, so
// both routes show the same sentence.
const ScannerWording& wording() {
  static const ScannerWording w{
      .logPrefix = "Seasonality",
      .notAnObject = "Seasonality is not available yet.",
      .couldNotLoad = "Seasonality could not load right now (",
      .notFound = kNotFound,
      .friendly = {{"not_found", kNotFound}},
      .fail = [](const std::string& m) { return std::make_exception_ptr(SeasonalityException(m)); },
      .objectBodiesOnly = true,
      .trimMessages = true,
  };
  return w;
}

// Leaves the key out when no year is given, so the query stays empty and does not carry a blank
// value. With 2075 it yields minBsYear=2075.
QueryParameters yearParams(std::optional<std::int64_t> minBsYear) {
  if (!minBsYear) return {};
  return {{"minBsYear", std::to_string(*minBsYear)}};
}

// T must be constructible from a JSON value. The body is moved into it, so the view owns its data
// and does not depend on the response.
template <typename T>
void getView(VeltaroApiClient& client, const std::string& path, QueryParameters query,
             LifetimeToken owner, std::function<void(Outcome<T>)> done) {
  scannerGet(client, path, std::move(query), wording(), std::move(owner),
             [done = std::move(done)](Outcome<nlohmann::json> r) {
               // An error is passed on unchanged under the new result type, and the return keeps
               // done from being called a second time.
               if (!r.ok()) return done(Outcome<T>::failure(r.error()));
               done(Outcome<T>::success(T{std::move(r).value()}));
             });
}

}  // namespace

void SeasonalityRepository::fetchCatalogue(
    LifetimeToken owner, std::function<void(Outcome<SeasonalityCatalogue>)> done) {
  scannerGet(
      *client_, "/api/seasonality/list", {}, wording(), std::move(owner),
      [done = std::move(done)](Outcome<nlohmann::json> r) {
        if (!r.ok()) return done(Outcome<SeasonalityCatalogue>::failure(r.error()));
        done(Outcome<SeasonalityCatalogue>::success(SeasonalityCatalogue::fromJson(r.value())));
      });
}

void SeasonalityRepository::fetchTarget(const std::string& target,
                                        std::optional<std::int64_t> minBsYear, LifetimeToken owner,
                                        std::function<void(Outcome<SeasonalityReport>)> done) {
  // The target is encoded as a path segment, since it is joined straight into the path.
  getView<SeasonalityReport>(*client_, "/api/seasonality/" + encodePathSegment(target),
                             yearParams(minBsYear), std::move(owner), std::move(done));
}

void SeasonalityRepository::fetchSymbol(const std::string& symbol, LifetimeToken owner,
                                        std::function<void(Outcome<SeasonalityReport>)> done) {
  // Answers with the same report type as a target read, so the caller finds the stock's sector in
  // the report's target.
  getView<SeasonalityReport>(*client_, "/api/seasonality/symbol/" + symbolSegment(symbol), {},
                             std::move(owner), std::move(done));
}

void SeasonalityRepository::fetchCompare(std::optional<std::int64_t> minBsYear, LifetimeToken owner,
                                         std::function<void(Outcome<SeasonalityGrid>)> done) {
  getView<SeasonalityGrid>(*client_, "/api/seasonality/compare", yearParams(minBsYear),
                           std::move(owner), std::move(done));
}

// Shares the grid type with fetchCompare, which lets both be drawn by the same heatmap. The month
// count is sent as given, with no range check here.
void SeasonalityRepository::fetchCalendar(int monthsAhead, LifetimeToken owner,
                                          std::function<void(Outcome<SeasonalityGrid>)> done) {
  getView<SeasonalityGrid>(*client_, "/api/seasonality/calendar",
                           {{"monthsAhead", std::to_string(monthsAhead)}}, std::move(owner),
                           std::move(done));
}

// Builds the repository around the client from its own provider; the repository keeps a shared
// pointer, so the client lives at least as long as it does.
const Provider<std::shared_ptr<SeasonalityRepository>> seasonalityRepositoryProvider(
    "seasonalityRepositoryProvider", [](Ref& ref) {
      return std::make_shared<SeasonalityRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
