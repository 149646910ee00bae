/*
 * Builds the watchlist's requests and turns the JSON replies into records. Each call goes through
 * scannerGet, with wording supplying the failure texts and the exception type that carries them.
 * Scan and discovery pass failures on unchanged, whereas the single-symbol read turns some into a
 * success without a row. fromDiscovery makes the starting query that toQueryParameters later
 * writes out.
 */
#include "app/features/ai_watchlist/repositories/ai_watchlist_repository.h"

#include <cmath>
#include <map>

#include "app/core/models/json_values.h"
#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/utils/plain_number.h"

namespace veltaro {

namespace {

constexpr const char* kNotInUniverse = "This stock isn't in the screener universe yet.";

// A 404 gives the backend's code as it is.
ScannerWording wording(std::string notAnObject) {
  // The fail entry wraps a message in WatchlistException. fetchSymbol catches that type, so
  // changing it here changes which failures fetchSymbol reports.
  return ScannerWording{
      .logPrefix = "AiWatchlist",
      .notAnObject = std::move(notAnObject),
      .couldNotLoad = "The screener could not load right now (",
      .notFound = "not_found",
      .friendly = {{"not_found", kNotInUniverse},
                   {"invalid_sector", "Please choose a valid sector."},
                   {"invalid_preset", "Please choose a valid preset."},
                   {"invalid_limit", "Please choose a smaller result limit."}},
      .fail = [](const std::string& m) { return std::make_exception_ptr(WatchlistException(m)); },
  };
}

// A real as the backend reads it, always with a decimal point ("20.0", "500000.0", "20.5").
std::string realText(double v) {
  // Infinity equals its own floor too, so the upper bound keeps it, along with very large whole
  // numbers, out of the one-decimal form.
  if (v == std::floor(v) && std::fabs(v) < 1e15) return plainFixed(v, 1);
  return formatNumber(v);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> WatchlistQuery::toQueryParameters() const {
  std::vector<std::pair<std::string, std::string>> p{{"preset", watchlistPresetKey(preset)}};
  // No sector means the parameter is left out, not sent empty.
  if (sector) p.emplace_back("sector", *sector);
  p.emplace_back("guard", guard ? "true" : "false");
  p.emplace_back("minPrice", realText(minPrice));
  p.emplace_back("minTurnover", realText(minTurnover));
  p.emplace_back("limit", std::to_string(limit));
  p.emplace_back("offset", std::to_string(offset));
  return p;
}

WatchlistQuery WatchlistQuery::fromDiscovery(const WatchlistDiscovery& d) {
  // Sector, limit and offset are not read from the defaults and stay as a new query has them.
  WatchlistQuery q;
  q.preset = watchlistPresetFromKey(asString(member(d.defaults, "preset")));
  const auto* guard = member(d.defaults, "guard");
  // Only a real JSON boolean counts: a missing guard, 0 or the text "false" all leave the guard
  // on.
  q.guard = guard && guard->is_boolean() ? guard->get<bool>() : true;
  // The fallback applies only when no number can be read, so a server minimum of 0 stays 0.
  q.minPrice = asDouble(member(d.defaults, "minPrice")).value_or(20.0);
  q.minTurnover = asDouble(member(d.defaults, "minTurnover")).value_or(500000.0);
  return q;
}

void AiWatchlistRepository::scan(const WatchlistQuery& query, LifetimeToken owner,
                                 std::function<void(Outcome<WatchlistResponse>)> done) {
  QueryParameters params = query.toQueryParameters();
  scannerGet(*client_, "/api/watchlist/scan", std::move(params),
             wording("The screener returned no results."), std::move(owner),
             [done = std::move(done)](Outcome<nlohmann::json> r) {
               if (!r.ok()) return done(Outcome<WatchlistResponse>::failure(r.error()));
               done(Outcome<WatchlistResponse>::success(WatchlistResponse::fromJson(r.value())));
             });
}

void AiWatchlistRepository::fetchDiscovery(LifetimeToken owner,
                                           std::function<void(Outcome<WatchlistDiscovery>)> done) {
  scannerGet(*client_, "/api/watchlist/list", {}, wording("AI Watchlist is not available yet."),
             std::move(owner), [done = std::move(done)](Outcome<nlohmann::json> r) {
               if (!r.ok()) return done(Outcome<WatchlistDiscovery>::failure(r.error()));
               done(Outcome<WatchlistDiscovery>::success(WatchlistDiscovery::fromJson(r.value())));
             });
}

void AiWatchlistRepository::fetchSymbol(
    const std::string& symbol, WatchlistPreset preset, LifetimeToken owner,
    std::function<void(Outcome<std::optional<WatchlistRow>>)> done) {
  using Result = Outcome<std::optional<WatchlistRow>>;
  scannerGet(*client_, "/api/watchlist/symbol/" + symbolSegment(symbol),
             {{"preset", watchlistPresetKey(preset)}}, wording("The screener returned no results."),
             std::move(owner), [done = std::move(done)](Outcome<nlohmann::json> r) {
               if (!r.ok()) {
                 try {
                   // An exception_ptr shows its type only when rethrown and caught. A
                   // WatchlistException becomes a success without a row; anything else stays a
                   // failure.
                   std::rethrow_exception(r.error());
                 } catch (const WatchlistException&) {
                   return done(Result::success(std::nullopt));
                 } catch (...) {
                   return done(Result::failure(r.error()));
                 }
               }
               const auto* result = member(r.value(), "result");
               // A reply whose result is missing or not an object also means no row, so callers
               // must check the optional even on success.
               if (!result || !result->is_object()) return done(Result::success(std::nullopt));
               done(Result::success(WatchlistRow::fromJson(*result)));
             });
}

const Provider<std::shared_ptr<AiWatchlistRepository>> aiWatchlistRepositoryProvider(
    "aiWatchlistRepositoryProvider", [](Ref& ref) {
      // Watches the client instead of reading it once, so a replaced client brings a new
      // repository.
      return std::make_shared<AiWatchlistRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
