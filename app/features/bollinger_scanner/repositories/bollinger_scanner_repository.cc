/*
 * Turns scanner choices into GET requests and the JSON replies into Bollinger models. Discovery,
 * scan, symbol and series calls all pass through getRecord, which hands a failure on and parses a
 * success with the model's own fromJson. The live summary goes to scannerGetReply directly,
 * because it reduces every failure to an empty optional. Both routes take their sentences and
 * their exception type from bollingerWording, and nothing is kept between calls except the client.
 */
#include "app/features/bollinger_scanner/repositories/bollinger_scanner_repository.h"

#include <map>

#include "app/core/models/json_values.h"
#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"

namespace veltaro {
namespace bollinger {

namespace {

// The sentences of the Bollinger requests; `notAnObject` is the one of the request asked.
ScannerWording bollingerWording(std::string notAnObject) {
  // Built on the first call and reused by later ones. The volume and turnover codes share one
  // sentence on purpose of wording: either one reads to the user as a minimum volume problem.
  static const std::map<std::string, std::string> friendly = {
      {"invalid_signal", "Please choose a valid Bollinger signal."},
      {"invalid_timeframe", "Please choose 1D, 1W, or 1M."},
      {"invalid_period", "Period must be between 5 and 200."},
      {"invalid_multiplier", "Multiplier must be between 0.5 and 4.0."},
      {"invalid_proximity", "Proximity must be 0.5, 1, 2, or 3."},
      {"invalid_crossing", "Please choose a valid crossing filter."},
      {"invalid_sort", "Please choose a valid sort order."},
      {"invalid_min_volume", "Minimum volume must be a positive number."},
      {"invalid_min_turnover", "Minimum volume must be a positive number."},
      {"invalid_sector", "Please pick a valid sector."},
      {"missing_symbol", "Stock symbol is missing."}};
  return ScannerWording{
      .logPrefix = "BollingerScanner",
      .notAnObject = std::move(notAnObject),
      .couldNotLoad = "Bollinger scanner could not load right now (",
      .friendly = friendly,
      .fail =
          [](const std::string& m) {
            // The exception is packed into a pointer instead of thrown, since failures travel
            // inside an Outcome. Its type matters: fetchLiveSummary catches exactly this class to
            // recognise the empty sentence.
            return std::make_exception_ptr(BollingerScannerException(m));
          },
  };
}

// T needs a static fromJson that accepts the reply's JSON; that is all a new record type must
// supply to be fetched this way.
template <typename T>
void getRecord(VeltaroApiClient& client, const std::string& path, QueryParameters query,
               std::string notAnObject, LifetimeToken owner, std::function<void(Outcome<T>)> done) {
  scannerGet(client, path, std::move(query), bollingerWording(std::move(notAnObject)),
             std::move(owner), [done = std::move(done)](Outcome<nlohmann::json> result) {
               // The early return keeps value() from being read on a failed outcome. The error is
               // wrapped again because Outcome<nlohmann::json> and Outcome<T> are different types,
               // but the exception inside stays the same.
               if (!result.ok()) return done(Outcome<T>::failure(result.error()));
               done(Outcome<T>::success(T::fromJson(result.value())));
             });
}

std::string symbolPath(const std::string& symbol) {
  // The symbol is encoded before anything is appended, so a slash within it cannot start a new
  // path segment and fetchSeries can safely add its own suffix.
  return "/api/bollinger/symbol/" + symbolSegment(symbol);
}

}  // namespace

void BollingerScannerRepository::fetchDiscovery(
    LifetimeToken owner, std::function<void(Outcome<BollingerDiscovery>)> done) {
  getRecord<BollingerDiscovery>(*client_, "/api/bollinger/live/list", {},
                                "Bollinger scanner list is not available yet.", std::move(owner),
                                std::move(done));
}

void BollingerScannerRepository::scan(const BollingerScanQuery& query, LifetimeToken owner,
                                      std::function<void(Outcome<BollingerScanResponse>)> done) {
  // The parameters are taken out of the query before the request starts, and isLive is read in
  // this call too, so the reply callback needs nothing from the caller's query object.
  QueryParameters params = query.toQueryParameters();
  getRecord<BollingerScanResponse>(
      *client_, query.isLive ? "/api/bollinger/live/scan" : "/api/bollinger/scan",
      std::move(params), "Bollinger scan returned an unknown response.", std::move(owner),
      std::move(done));
}

void BollingerScannerRepository::fetchLiveSummary(
    const std::string& timeframe, std::int64_t period, double multiplier, LifetimeToken owner,
    std::function<void(std::optional<BollingerLiveSummary>)> done) {
  // An empty sentence marks a 200 reply that is no object: no summary, and no failure worth a
  // log line (every other failure carries a sentence).
  scannerGetReply(*client_, "/api/bollinger/live/summary",
                  {{"timeframe", timeframe},
                   {"period", std::to_string(period)},
                   {"multiplier", queryNumber(multiplier)}},
                  bollingerWording({}), std::move(owner),
                  [done = std::move(done)](Outcome<HttpResponse> result) {
                    if (result.ok())
                      return done(BollingerLiveSummary::fromJson(result.value().data));
                    // Starts as false so that an exception of another type is treated as a real
                    // failure and logged.
                    bool notAnObject = false;
                    try {
                      // An exception_ptr can only be examined by rethrowing it. The catch-all
                      // below stops other types from escaping the callback, which would leave done
                      // uncalled.
                      std::rethrow_exception(result.error());
                    } catch (const BollingerScannerException& e) {
                      notAnObject = std::string(e.what()).empty();
                    } catch (...) {
                    }
                    if (!notAnObject)
                      AppLogger::e("BollingerScanner: live summary failed", result.error());
                    // Runs for logged and unlogged failures alike, so the caller cannot tell them
                    // apart.
                    done(std::nullopt);
                  });
}

void BollingerScannerRepository::fetchSymbol(
    const std::string& symbol, const std::string& timeframe, std::int64_t period, double multiplier,
    double proximity, LifetimeToken owner,
    std::function<void(Outcome<BollingerSymbolSnapshot>)> done) {
  // Doubles go through queryNumber because std::to_string would write 2.0 as 2.000000. Proximity
  // is sent here but not with the summary or series requests.
  getRecord<BollingerSymbolSnapshot>(*client_, symbolPath(symbol),
                                     {{"timeframe", timeframe},
                                      {"period", std::to_string(period)},
                                      {"multiplier", queryNumber(multiplier)},
                                      {"proximity", queryNumber(proximity)}},
                                     "Bollinger value is not available for this stock.",
                                     std::move(owner), std::move(done));
}

void BollingerScannerRepository::fetchSeries(
    const std::string& symbol, const std::string& timeframe, std::int64_t period, double multiplier,
    Moment from, LifetimeToken owner, std::function<void(Outcome<BollingerSeriesResponse>)> done) {
  // Only the calendar day of from is sent, so two moments on the same local day ask for the same
  // history. At UTC+5:30, 00:30 on 5 March gives 5 March, although the UTC day is still 4 March.
  getRecord<BollingerSeriesResponse>(*client_, symbolPath(symbol) + "/series",
                                     {{"timeframe", timeframe},
                                      {"period", std::to_string(period)},
                                      {"multiplier", queryNumber(multiplier)},
                                      {"from", dayKey(localDay(from))}},
                                     "Bollinger history is not available for this stock.",
                                     std::move(owner), std::move(done));
}

}  // namespace bollinger

const Provider<std::shared_ptr<bollinger::BollingerScannerRepository>>
    bollingerScannerRepositoryProvider("bollingerScannerRepositoryProvider", [](Ref& ref) {
      return std::make_shared<bollinger::BollingerScannerRepository>(
          ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
