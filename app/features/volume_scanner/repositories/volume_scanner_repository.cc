/*
 * Turns each volume scanner read into one GET and hands back the parsed reply or an error worded
 * for the screen. The public methods build a path and query parameters and pass a fallback
 * sentence of their own to volumeGet, which adds the shared wording and sends the request through
 * scannerGet. The answer returns through done as an Outcome, with T::fromJson run on the JSON of a
 * success. Nothing is kept between calls except the shared client.
 */
#include "app/features/volume_scanner/repositories/volume_scanner_repository.h"

#include "app/core/errors/app_exception.h"
#include "app/core/network/http_failure.h"
#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "app/features/market_scanners/repositories/market_scanner_repository.h"

namespace veltaro {

namespace {

using json = nlohmann::json;

// Sentences by backend error code, given to scannerGet as part of the wording. Map keys match case
// and underscores exactly, which is why the minimum average volume appears under three spellings
// with one sentence. The limits in the sentences are plain text and not read from the VolumeBounds
// of a discovery reply, so a changed limit needs an edit here too.
const std::map<std::string, std::string>& friendlyCodes() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const std::map<std::string, std::string> codes = {
      {"invalid_timeframe", "Please choose 1D, 1W, or 1M."},
      {"invalid_period", "Period must be between 5 and 100."},
      {"invalid_threshold", "Spike multiplier must be between 1.5× and 20×."},
      {"invalid_direction", "Direction must be All, Bullish, or Bearish."},
      {"invalid_sector", "Please pick a valid sector."},
      {"invalid_min_avg_volume", "Minimum average volume is not valid."},
      {"invalid_minavgvolume", "Minimum average volume is not valid."},
      {"invalid_minAvgVolume", "Minimum average volume is not valid."},
      {"invalid_days", "Trend window must be between 1 and 20 days."},
      {"missing_symbol", "Stock symbol is missing."},
  };
  return codes;
}

// Makes the exception type that volumeErrorText looks for; a message wrapped in another type would
// go through marketScannerErrorText instead.
std::exception_ptr fail(const std::string& message) {
  return std::make_exception_ptr(VolumeScannerException(message));
}

// One GET; the 200 reply's object is read into the record.
template <typename T>
void volumeGet(VeltaroApiClient& client, const std::string& path, QueryParameters query,
               std::string notAnObject, LifetimeToken owner, std::function<void(Outcome<T>)> done) {
  // Designated initialisers have to follow the order in which ScannerWording declares its fields.
  // couldNotLoad stops at an open bracket because it is a beginning to be completed, while
  // notAnObject is a whole sentence.
  ScannerWording wording{.logPrefix = "VolumeScanner",
                         .notAnObject = std::move(notAnObject),
                         .couldNotLoad = "Volume scanner could not load right now (",
                         .friendly = friendlyCodes(),
                         .fail = fail};
  scannerGet(client, path, std::move(query), wording, std::move(owner),
             [done = std::move(done)](Outcome<nlohmann::json> r) {
               // The error is passed on as it came. The early return also keeps fromJson away from
               // an outcome that holds no JSON.
               if (!r.ok()) return done(Outcome<T>::failure(r.error()));
               done(Outcome<T>::success(T::fromJson(r.value())));
             });
}

}  // namespace

// An exception_ptr cannot be asked for its type, so the error is rethrown and sorted by the catch
// clauses. It must hold an exception: rethrowing a null pointer is undefined.
std::string volumeErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const VolumeScannerException& e) {
    return e.message();
  } catch (...) {
  }
  // Reached for other exception types, since the empty catch-all ends the throw and lets control
  // run on past the try.
  return marketScannerErrorText(error);
}

// The reads dereference this client without a check, so it must not be null.
VolumeScannerRepository::VolumeScannerRepository(std::shared_ptr<VeltaroApiClient> client)
    : client_(std::move(client)) {}

void VolumeScannerRepository::fetchToday(const std::string& direction, int period,
                                         const std::optional<std::string>& sector, double threshold,
                                         LifetimeToken owner,
                                         std::function<void(Outcome<VolumeTodayResponse>)> done) {
  // Threshold and period are sent each time. An empty direction, or a sector that is absent or
  // empty, is left out altogether instead of going out as a blank value.
  QueryParameters params = {{"threshold", queryNumber(threshold)},
                            {"period", std::to_string(period)}};
  if (!direction.empty()) params.add("direction", direction);
  if (sector && !sector->empty()) params.add("sector", *sector);
  params.add("minAvgVolume", "10000");
  volumeGet<VolumeTodayResponse>(*client_, "/api/volume/today", std::move(params),
                                 "Today's volume spikes are not available right now.",
                                 std::move(owner), std::move(done));
}

// What is sent or left out is decided by the query's toQueryParameters, so a new filter belongs
// there and not here.
void VolumeScannerRepository::scan(const VolumeScanQuery& query, LifetimeToken owner,
                                   std::function<void(Outcome<VolumeScanResponse>)> done) {
  volumeGet<VolumeScanResponse>(*client_, "/api/volume/scan", query.toQueryParameters(),
                                "Volume scan returned an unknown response.", std::move(owner),
                                std::move(done));
}

void VolumeScannerRepository::fetchTrend(std::optional<Day> date, const VolumeScanQuery& query,
                                         LifetimeToken owner,
                                         std::function<void(Outcome<VolumeTrendResponse>)> done) {
  // Starts from the same parameters as scan, in a copy of its own, so the day window and date
  // added below do not reach the caller's query.
  QueryParameters params = query.toQueryParameters();
  params.add("days", "5");
  // Without a date the parameter is missing from the request, which leaves the choice of day to
  // the backend.
  if (date) params.add("date", asApiDate(*date));
  volumeGet<VolumeTrendResponse>(*client_, "/api/volume/trend", std::move(params),
                                 "Volume trend returned an unknown response.", std::move(owner),
                                 std::move(done));
}

// The symbol becomes part of the path, so it goes through symbolSegment, while the other values
// travel as query parameters. Symbol and timeframe are neighbouring strings: swapping them still
// compiles.
void VolumeScannerRepository::fetchSymbol(int period, const std::string& symbol,
                                          const std::string& timeframe, double threshold,
                                          LifetimeToken owner,
                                          std::function<void(Outcome<VolumeSymbolSnapshot>)> done) {
  volumeGet<VolumeSymbolSnapshot>(*client_, "/api/volume/symbol/" + symbolSegment(symbol),
                                  {{"timeframe", timeframe},
                                   {"period", std::to_string(period)},
                                   {"threshold", queryNumber(threshold)}},
                                  "Volume data is not available for this stock.", std::move(owner),
                                  std::move(done));
}

// Sends a first day but no last one, and no threshold: the chart gets its threshold from the
// caller's look, not from this request.
void VolumeScannerRepository::fetchSeries(Day from, int period, const std::string& symbol,
                                          const std::string& timeframe, LifetimeToken owner,
                                          std::function<void(Outcome<VolumeSeriesResponse>)> done) {
  volumeGet<VolumeSeriesResponse>(
      *client_, "/api/volume/symbol/" + symbolSegment(symbol) + "/series",
      {{"timeframe", timeframe}, {"period", std::to_string(period)}, {"from", asApiDate(from)}},
      "Volume history is not available for this stock.", std::move(owner), std::move(done));
}

void VolumeScannerRepository::fetchDiscovery(LifetimeToken owner,
                                             std::function<void(Outcome<VolumeDiscovery>)> done) {
  volumeGet<VolumeDiscovery>(*client_, "/api/volume/list", {},
                             "Volume scanner list is not available yet.", std::move(owner),
                             std::move(done));
}

// The client is watched, not captured once, so the repository is built from whatever client that
// provider holds.
const Provider<std::shared_ptr<VolumeScannerRepository>> volumeScannerRepositoryProvider(
    "volumeScannerRepositoryProvider", [](Ref& ref) {
      return std::make_shared<VolumeScannerRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
