/*
 * Sends the EMA / SMA scanner's GET requests and turns their JSON replies into typed records. A
 * repository method builds its query parameters, picks the sentence for a reply that is no object,
 * and hands both to scannerGet with the path and the owner token. The caller's typed callback is
 * wrapped by parseInto, so a failure passes through unchanged and a success goes through the
 * record's own fromJson. The repository holds nothing but the shared client, so its requests need
 * no particular order.
 */
#include "app/features/ma_scanners/repositories/ma_series_repositories.h"

#include <cctype>
#include <map>

#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"

namespace veltaro {
namespace ma_scanners {

namespace {

// The sentences of the EMA / SMA requests; `notAnObject` is the one of the request asked.
ScannerWording emaWording(std::string notAnObject) {
  // The error is made as an exception_ptr and not thrown, so it can travel inside an Outcome to
  // the callback. Callers that rethrow it get an EmaScannerException.
  return ScannerWording{
      .logPrefix = "EmaScanner",
      .notAnObject = std::move(notAnObject),
      .couldNotLoad = "EMA / SMA scanner could not load right now (",
      .friendly = {{"missing_params", "Please choose a preset or indicator + fast / slow."},
                   {"fast_must_be_less_than_slow", "Fast period must be smaller than slow period."},
                   {"invalid_indicator", "Please choose EMA or SMA."},
                   {"invalid_direction", "Please choose bullish or bearish direction."},
                   {"invalid_timeframe", "1H timeframe is not supported. Try 1D, 1W, or 1M."},
                   {"invalid_preset", "Please pick a valid preset."},
                   {"missing_symbol", "Stock symbol is missing."}},
      .fail = [](const std::string& m) { return std::make_exception_ptr(EmaScannerException(m)); },
  };
}

// Works byte by byte on its own copy. The casts to unsigned char matter: toupper and tolower are
// undefined for the negative values a plain char can hold.
std::string cased(std::string text, bool up) {
  for (char& c : text) {
    c = static_cast<char>(up ? std::toupper(static_cast<unsigned char>(c))
                             : std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

// Falls back to `b` when `a` is absent or null: {"fast": null, "fastMa": 101.5} gives 101.5. A
// value of the wrong type under `a` still wins, because its type is not checked. With neither key
// present the result is a null pointer.
const nlohmann::json* either(const nlohmann::json& map, const char* a, const char* b) {
  const auto* v = member(map, a);
  return v && !v->is_null() ? v : member(map, b);
}

// Adapts a typed callback to the raw JSON one that scannerGet takes. R needs a static fromJson
// that accepts the reply.
template <typename R>
std::function<void(Outcome<nlohmann::json>)> parseInto(std::function<void(Outcome<R>)> done) {
  return [done = std::move(done)](Outcome<nlohmann::json> result) {
    if (!result.ok()) return done(Outcome<R>::failure(result.error()));
    done(Outcome<R>::success(R::fromJson(result.value())));
  };
}

}  // namespace

// The header fields are read before the series, so a reply whose series is missing or no array
// still gives its symbol, indicator and periods, with no points.
EmaSeriesResponse EmaSeriesResponse::fromJson(const nlohmann::json& map) {
  EmaSeriesResponse r;
  r.symbol = cased(asString(member(map, "symbol")), true);
  r.indicator = cased(asString(member(map, "indicator")), false);
  r.fast = static_cast<int>(asInt(member(map, "fast")).value_or(0));
  r.slow = static_cast<int>(asInt(member(map, "slow")).value_or(0));
  r.timeframe = asString(member(map, "timeframe"));
  const auto* series = member(map, "series");
  if (!series || !series->is_array()) return r;
  for (const auto& item : *series) {
    if (!item.is_object()) continue;
    // The date is the one value a point must have. Close and both averages may be empty in a kept
    // point, so readers have to check them. Points stay in the reply's order, and repeated days
    // are not merged.
    const auto day = asWrittenDay(member(item, "date"));
    if (!day) continue;
    // The values are matched by position to date, close, fast and slow. The last three share a
    // type, so swapping them would still compile.
    r.series.push_back({*day, asDouble(member(item, "close")),
                        asDouble(either(item, "fast", "fastMa")),
                        asDouble(either(item, "slow", "slowMa"))});
  }
  return r;
}

void EmaScannerRepository::fetchSeries(const std::string& symbol, const std::string& indicator,
                                       int fast, int slow, const std::string& timeframe,
                                       std::optional<std::chrono::system_clock::time_point> from,
                                       LifetimeToken owner,
                                       std::function<void(Outcome<EmaSeriesResponse>)> done) {
  QueryParameters query{{"indicator", indicator},
                        {"fast", std::to_string(fast)},
                        {"slow", std::to_string(slow)},
                        {"timeframe", timeframe}};
  // Only the local calendar day is sent, so 09:15 and 18:45 on the same local day ask for the same
  // history. Without `from` the parameter is left out altogether.
  if (from) query.add("from", dayKey(localDay(*from)));
  scannerGet(*client_, "/api/ema/symbol/" + symbolSegment(symbol) + "/series", std::move(query),
             emaWording("EMA / SMA history is not available for this stock."), std::move(owner),
             parseInto<EmaSeriesResponse>(std::move(done)));
}

void EmaScannerRepository::scan(
    const ema_sma_scanner::EmaScanQuery& query, LifetimeToken owner,
    std::function<void(Outcome<ema_sma_scanner::EmaScanResponse>)> done) {
  // The parameters are built before the request starts and the callback does not capture `query`,
  // so the caller's query need not outlive this call.
  QueryParameters params = query.toQueryParameters();
  scannerGet(*client_, "/api/ema/scan", std::move(params),
             emaWording("EMA / SMA scan returned an unknown response."), std::move(owner),
             parseInto<ema_sma_scanner::EmaScanResponse>(std::move(done)));
}

void EmaScannerRepository::fetchDiscovery(
    LifetimeToken owner, std::function<void(Outcome<ema_sma_scanner::EmaDiscovery>)> done) {
  scannerGet(*client_, "/api/ema/list", {},
             emaWording("EMA / SMA filter list is not available yet."), std::move(owner),
             parseInto<ema_sma_scanner::EmaDiscovery>(std::move(done)));
}

void EmaScannerRepository::fetchSymbol(
    const std::string& symbol, const std::string& indicator, int fast, int slow,
    const std::string& timeframe, LifetimeToken owner,
    std::function<void(Outcome<ema_sma_scanner::EmaSymbolSnapshot>)> done) {
  // Same path as the history but without "/series", and with no start day. The symbol is encoded
  // on its own, so a slash in it cannot split the path.
  scannerGet(*client_, "/api/ema/symbol/" + symbolSegment(symbol),
             {{"indicator", indicator},
              {"fast", std::to_string(fast)},
              {"slow", std::to_string(slow)},
              {"timeframe", timeframe}},
             emaWording("EMA / SMA value is not available for this stock."), std::move(owner),
             parseInto<ema_sma_scanner::EmaSymbolSnapshot>(std::move(done)));
}

}  // namespace ma_scanners

// A const at namespace scope is normally private to its source file. The extern declaration in the
// included header is what lets other files link to this provider.
const Provider<std::shared_ptr<ma_scanners::EmaScannerRepository>> emaScannerRepositoryProvider(
    "emaScannerRepositoryProvider", [](Ref& ref) {
      return std::make_shared<ma_scanners::EmaScannerRepository>(
          ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
