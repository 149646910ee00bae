/*
 * Sends the RSI filter's GET requests and reads the replies into records. Scan, choices and
 * history share one pattern: scannerGet fetches the JSON, and the callback either passes the error
 * on or parses the value. The live summary differs: it takes the whole HTTP reply and turns any
 * failure into an empty optional, logging it where that is worthwhile. Parsing a history drops
 * unusable points and cleans divergence tags through divergenceTag. The repository's only state is
 * the shared client.
 */
#include "app/features/ma_scanners/repositories/rsi_filter_repository.h"

#include <algorithm>
#include <cctype>

#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"

namespace veltaro {
namespace rsi_filter {

namespace {

// The sentences of the RSI requests; `notAnObject` is the one of the request asked.
ScannerWording wording(std::string notAnObject) {
  // One table serves all the RSI requests and is built on the first call. The sentence that
  // differs by request comes in as the parameter instead.
  static const std::map<std::string, std::string> friendly = {
      {"invalid_period", "Please choose one of the available RSI periods."},
      {"invalid_timeframe", "Please choose daily, weekly, or monthly candles."},
      {"invalid_zone", "Please choose a valid RSI zone."},
      {"invalid_range", "Please keep the RSI range between 0 and 100."},
      {"invalid_divergence", "Please choose a valid signal filter."},
      {"missing_filter", "Choose a zone or turn on a custom RSI range before scanning."},
      {"invalid_crossing", "Please choose a valid crossing filter."},
      {"invalid_sort", "Please choose a valid sort order."},
      {"invalid_sector", "Please choose a valid sector."},
      {"invalid_min_volume", "Minimum volume must be a positive number."},
      {"invalid_min_turnover", "Minimum turnover must be a positive number."},
      {"invalid_threshold", "Divergence sensitivity must be between 0 and 1."},
      {"invalid_min_price_pct", "Minimum price move must be between 0 and 50 percent."}};
  // The exception type made here is the one fetchLiveSummary catches by name, so changing it would
  // make that method log replies it means to pass over quietly.
  return ScannerWording{
      .logPrefix = "RsiFilter",
      .notAnObject = std::move(notAnObject),
      .couldNotLoad = "RSI filter could not load right now (",
      .friendly = friendly,
      .fail = [](const std::string& m) { return std::make_exception_ptr(RsiFilterException(m)); },
  };
}

// Changes a copy, byte by byte. The cast to unsigned char keeps toupper defined for bytes above
// 127.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Public because it is declared in the header; the series parser below uses it too.
std::optional<std::string> divergenceTag(const nlohmann::json* value) {
  const std::string text = asString(value);
  // Upper-casing is for the comparison only, and the tag itself keeps its letter case. "Null"
  // gives none, while "none" is returned as an ordinary tag.
  if (text.empty() || upper(text) == "NULL") return std::nullopt;
  return text;
}

// Lenient throughout: a missing or mistyped series gives the symbol with no points, and a bad item
// costs only itself.
RsiSeriesResponse RsiSeriesResponse::fromJson(const nlohmann::json& map) {
  RsiSeriesResponse r;
  r.symbol = upper(asString(member(map, "symbol")));
  const auto* series = member(map, "series");
  if (!series || !series->is_array()) return r;
  for (const auto& item : *series) {
    if (!item.is_object()) continue;
    const auto day = asWrittenDay(member(item, "date"));
    const auto rsi = asDouble(member(item, "rsi"));
    // Tests whether a reading is present, not its size, so an RSI of 0 is kept. Of three items
    // where one lacks a date and one has a null rsi, a single point remains.
    if (!day || !rsi) continue;
    r.series.push_back({*day, *rsi, divergenceTag(member(item, "divergence"))});
  }
  return r;
}

void RsiFilterRepository::fetchSeries(const std::string& symbol, int period,
                                      const std::string& timeframe,
                                      std::optional<std::chrono::system_clock::time_point> from,
                                      LifetimeToken owner,
                                      std::function<void(Outcome<RsiSeriesResponse>)> done) {
  QueryParameters query{{"period", std::to_string(period)}, {"timeframe", timeframe}};
  // Sent as a local calendar day without a time; with no `from` the backend gets no start day at
  // all.
  if (from) query.add("from", dayKey(localDay(*from)));
  scannerGet(
      *client_, "/api/rsi/symbol/" + symbolSegment(symbol) + "/series", std::move(query),
      wording("RSI history is not available for this stock."), std::move(owner),
      [done = std::move(done)](Outcome<nlohmann::json> result) {
        if (!result.ok()) return done(Outcome<RsiSeriesResponse>::failure(result.error()));
        done(Outcome<RsiSeriesResponse>::success(RsiSeriesResponse::fromJson(result.value())));
      });
}

void RsiFilterRepository::scan(const RsiScanQuery& query, LifetimeToken owner,
                               std::function<void(Outcome<RsiScanResponse>)> done) {
  QueryParameters params = query.toQueryParameters();
  // The endpoint and the parameters both depend on isLive, and the live-only settings are left out
  // of a historical query. Keep the two in step when changing either.
  scannerGet(*client_, query.isLive ? "/api/rsi/live/scan" : "/api/rsi/scan", std::move(params),
             wording("RSI scan returned an unknown response."), std::move(owner),
             [done = std::move(done)](Outcome<nlohmann::json> result) {
               // The error goes to the caller unparsed, with its sentence ready to show.
               if (!result.ok()) return done(Outcome<RsiScanResponse>::failure(result.error()));
               done(Outcome<RsiScanResponse>::success(RsiScanResponse::fromJson(result.value())));
             });
}

void RsiFilterRepository::fetchDiscovery(LifetimeToken owner,
                                         std::function<void(Outcome<RsiDiscovery>)> done) {
  // The choices come from the live list even when the scan that follows is historical.
  scannerGet(*client_, "/api/rsi/live/list", {}, wording("RSI filter list is not available yet."),
             std::move(owner), [done = std::move(done)](Outcome<nlohmann::json> result) {
               if (!result.ok()) return done(Outcome<RsiDiscovery>::failure(result.error()));
               done(Outcome<RsiDiscovery>::success(RsiDiscovery::fromJson(result.value())));
             });
}

// Has no Outcome to report through, so the caller cannot tell a failed request from a reply
// without a summary. Both arrive as an empty optional.
void RsiFilterRepository::fetchLiveSummary(
    std::int64_t period, const std::string& timeframe, LifetimeToken owner,
    std::function<void(std::optional<RsiLiveSummary>)> done) {
  // The summary's own wording has an empty sentence for a 200 reply that is no object: that
  // reply is no summary, and no failure worth a log line (every other sentence is non-empty).
  scannerGetReply(*client_, "/api/rsi/live/summary",
                  {{"period", std::to_string(period)}, {"timeframe", timeframe}}, wording({}),
                  std::move(owner), [done = std::move(done)](Outcome<HttpResponse> result) {
                    // An object without any counts is still a summary, with empty maps and zero
                    // totals, and so differs from none.
                    if (result.ok()) return done(RsiLiveSummary::fromJson(result.value().data));
                    bool notAnObject = false;
                    try {
                      // An exception_ptr cannot be inspected directly; rethrowing it is how its
                      // type and message are read. The second handler keeps other exception types
                      // from escaping the callback, and they leave the flag false, so they are
                      // logged.
                      std::rethrow_exception(result.error());
                    } catch (const RsiFilterException& e) {
                      notAnObject = std::string(e.what()).empty();
                    } catch (...) {
                    }
                    // Giving this request a non-empty sentence would make each non-object reply
                    // show up in the log as a failure.
                    if (!notAnObject)
                      AppLogger::e("RsiFilter: live summary failed", result.error());
                    // Reached on both the logged and the quiet path, so the caller gets its answer
                    // either way.
                    done(std::nullopt);
                  });
}

}  // namespace rsi_filter

// The constructor argument is the client provider's current value, and the repository shares
// ownership of that client.
const Provider<std::shared_ptr<rsi_filter::RsiFilterRepository>> rsiFilterRepositoryProvider(
    "rsiFilterRepositoryProvider", [](Ref& ref) {
      return std::make_shared<rsi_filter::RsiFilterRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
