/*
 * Sends the MACD filter's GET requests and delivers their replies as typed records. The public
 * methods choose the path, the parameters and the sentence for a reply that is no object, then all
 * go through getRecord, which adds the shared wording and parses the reply. Failures skip the
 * parsing and reach the caller's callback as they came. Nothing is kept between requests except
 * the client.
 */
#include "app/features/ma_scanners/repositories/macd_signal_repository.h"

#include <map>

#include "app/core/models/json_values.h"
#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"

namespace veltaro {
namespace macd_signal {

namespace {

// The sentences of the MACD requests; `notAnObject` is the one of the request asked.
ScannerWording macdWording(std::string notAnObject) {
  // Built once, on the first call, and shared by later ones. `notAnObject` must stay out of it: a
  // static would keep the first request's sentence for every later request.
  static const std::map<std::string, std::string> friendly = {
      {"invalid_signal", "Please choose a valid MACD signal type."},
      {"invalid_timeframe", "Please choose daily, weekly, or monthly candles."},
      {"invalid_divergence", "Please choose a valid divergence filter."},
      {"missing_symbol", "Stock symbol is missing."}};
  // Designated initializers have to follow the order in which ScannerWording declares its members,
  // so a new entry cannot go just anywhere.
  return ScannerWording{
      .logPrefix = "MacdSignal",
      .notAnObject = std::move(notAnObject),
      .couldNotLoad = "MACD filter could not load right now (",
      .friendly = friendly,
      .fail = [](const std::string& m) { return std::make_exception_ptr(MacdSignalException(m)); },
  };
}

// T is the record to deliver and needs a static fromJson. A new endpoint that returns one JSON
// object can reuse this with its own path and sentence.
template <typename T>
void getRecord(VeltaroApiClient& client, const std::string& path, QueryParameters query,
               std::string notAnObject, LifetimeToken owner, std::function<void(Outcome<T>)> done) {
  scannerGet(client, path, std::move(query), macdWording(std::move(notAnObject)), std::move(owner),
             [done = std::move(done)](Outcome<nlohmann::json> result) {
               // Returns before value() is read, since a failed result has no JSON to parse. The
               // error is passed on as it is, so its message survives.
               if (!result.ok()) return done(Outcome<T>::failure(result.error()));
               done(Outcome<T>::success(T::fromJson(result.value())));
             });
}

// Shared by the history and the latest reading, so both encode a symbol the same way. A suffix
// such as "/series" is added after this call, because its slash has to remain a path separator.
std::string symbolPath(const std::string& symbol) {
  return "/api/macd/symbol/" + symbolSegment(symbol);
}

}  // namespace

void MacdSignalRepository::fetchDiscovery(LifetimeToken owner,
                                          std::function<void(Outcome<MacdDiscovery>)> done) {
  getRecord<MacdDiscovery>(*client_, "/api/macd/list", {}, "MACD filter list is not available yet.",
                           std::move(owner), std::move(done));
}

void MacdSignalRepository::scan(const MacdScanQuery& query, LifetimeToken owner,
                                std::function<void(Outcome<MacdScanResponse>)> done) {
  // Taken from the query up front; the pending request keeps no reference to the caller's object.
  QueryParameters params = query.toQueryParameters();
  getRecord<MacdScanResponse>(*client_, "/api/macd/scan", std::move(params),
                              "MACD scan returned an unknown response.", std::move(owner),
                              std::move(done));
}

void MacdSignalRepository::fetchSeries(const std::string& symbol, const std::string& timeframe,
                                       std::optional<std::chrono::system_clock::time_point> from,
                                       LifetimeToken owner,
                                       std::function<void(Outcome<MacdSeriesResponse>)> done) {
  QueryParameters query{{"timeframe", timeframe}};
  // The time of day is dropped: any moment of one local day sends the same "from".
  if (from) query.add("from", dayKey(localDay(*from)));
  getRecord<MacdSeriesResponse>(*client_, symbolPath(symbol) + "/series", std::move(query),
                                "MACD history is not available for this stock.", std::move(owner),
                                std::move(done));
}

void MacdSignalRepository::fetchSymbol(const std::string& symbol, const std::string& timeframe,
                                       LifetimeToken owner,
                                       std::function<void(Outcome<MacdSymbolSnapshot>)> done) {
  // The timeframe is sent as it comes, and a bad one is left to the backend, whose
  // "invalid_timeframe" code has its own sentence above.
  getRecord<MacdSymbolSnapshot>(*client_, symbolPath(symbol), {{"timeframe", timeframe}},
                                "MACD value is not available for this stock.", std::move(owner),
                                std::move(done));
}

}  // namespace macd_signal

// Builds the repository on the client it watches. The provider hands out a shared_ptr to a class
// with virtual methods, so a subclass can stand in for it.
const Provider<std::shared_ptr<macd_signal::MacdSignalRepository>> macdSignalRepositoryProvider(
    "macdSignalRepositoryProvider", [](Ref& ref) {
      return std::make_shared<macd_signal::MacdSignalRepository>(
          ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
