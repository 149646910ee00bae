/*
 * Turns the three questions of the level scanners into GET requests and their JSON into models.
 * Each operation picks a path from the kind, adds its parameters and hands scannerGet a wording
 * made by wordingFor, along with a callback made by deliver. The wording decides the text and type
 * of a failure, and deliver decides how a good body becomes a typed outcome. The repository keeps
 * nothing between calls but the client.
 */
#include "app/features/market_scanners/repositories/market_scanner_repository.h"

#include <cctype>

#include "app/core/errors/app_exception.h"
#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace {

// Builds the texts for one request. Only the message for a reply that is not an object differs
// between the operations; the rest depends on the kind alone.
ScannerWording wordingFor(MarketScannerKind kind, std::string notAnObject) {
  const std::string title = marketScannerKindTitle(kind);
  ScannerWording w;
  w.logPrefix = title;
  w.notAnObject = std::move(notAnObject);
  // Ends in an open parenthesis, so the code that uses it has to add the reason and close it.
  w.couldNotLoad = title + " could not load right now (";
  w.friendly = {
      {"invalid_sector", "Please choose a valid sector."},
      {"invalid_sort", "Please choose a valid sort."},
      {"invalid_direction", "Please choose highest or lowest first."},
      {"invalid_limit", "Please choose a smaller result limit."},
      {"invalid_method", "Please choose a valid pivot method."},
      {"invalid_timeframe", "Please choose a valid timeframe."},
      {"invalid_signal", "Please choose a valid signal."},
      {"invalid_type", "Please choose support or resistance."},
      {"invalid_mode", "Please choose retracement or extension."},
  };
  // Wraps the finished message in the type that marketScannerErrorText() recognizes and returns
  // unchanged.
  w.fail = [](const std::string& message) {
    return std::make_exception_ptr(MarketScannerException(message));
  };
  return w;
}

// Adapts a typed callback to one that takes JSON. A failure passes through with its error
// untouched and without calling `make`, so `make` only ever sees a body that arrived.
template <typename T, typename Make>
std::function<void(Outcome<nlohmann::json>)> deliver(std::function<void(Outcome<T>)> done,
                                                     Make make) {
  return [done = std::move(done), make](Outcome<nlohmann::json> body) {
    if (!body.ok()) {
      done(Outcome<T>::failure(body.error()));
      return;
    }
    done(Outcome<T>::success(make(body.value())));
  };
}

}  // namespace

std::string marketScannerBasePath(MarketScannerKind kind) {
  switch (kind) {
    case MarketScannerKind::pivot:
      return "/api/pivot";
    case MarketScannerKind::capitalization:
      return "/api/capitalization";
    case MarketScannerKind::fibonacci:
      return "/api/fibonacci";
    case MarketScannerKind::supportResistance:
      return "/api/sr";
  }
  // Reached only by a value outside the enum, since every kind returns above.
  return "/api/pivot";
}

// Needs a non-null pointer, because rethrowing a null one is undefined. Scanner exceptions give
// their message as it is, and other errors are described and then stripped.
std::string marketScannerErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const MarketScannerException& e) {
    return e.message();
  } catch (...) {
  }
  std::string text = describeError(error);
  constexpr std::string_view kPrefix = "Exception: ";
  // Only a prefix at the very start goes, and only once: "Exception: no reply" becomes "no reply".
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  return text;
}

MarketScannerRepository::MarketScannerRepository(std::shared_ptr<VeltaroApiClient> client)
    : client_(std::move(client)) {}

void MarketScannerRepository::fetchDiscovery(
    MarketScannerKind kind, LifetimeToken owner,
    std::function<void(Outcome<MarketScannerDiscovery>)> done) {
  scannerGet(*client_, marketScannerBasePath(kind) + "/list", {},
             wordingFor(kind, marketScannerKindTitle(kind) + " is not available yet."),
             std::move(owner),
             deliver<MarketScannerDiscovery>(std::move(done), &MarketScannerDiscovery::fromJson));
}

void MarketScannerRepository::scan(MarketScannerKind kind, const MarketScannerQuery& query,
                                   LifetimeToken owner,
                                   std::function<void(Outcome<MarketScannerResponse>)> done) {
  // The live flag counts for pivot alone. A live pivot query goes to "/api/pivot/live/scan", while
  // a Fibonacci query with the flag set still goes to "/api/fibonacci/scan".
  const bool live = kind == MarketScannerKind::pivot && query.isLive;
  const std::string base = live ? "/api/pivot/live" : marketScannerBasePath(kind);
  scannerGet(*client_, base + "/scan", query.toQueryParameters(kind),
             wordingFor(kind, marketScannerKindTitle(kind) + " returned no results."),
             std::move(owner),
             deliver<MarketScannerResponse>(std::move(done), &MarketScannerResponse::fromJson));
}

void MarketScannerRepository::fetchSymbol(MarketScannerKind kind, const std::string& symbol,
                                          const MarketScannerQuery& query, LifetimeToken owner,
                                          std::function<void(Outcome<MarketSymbolDetail>)> done) {
  std::string upper = trimmed(symbol);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Stays empty for capitalization and for support and resistance, whose detail depends on the
  // symbol alone. For pivot, " abc " becomes "/api/pivot/symbol/ABC" with the method and the
  // timeframe.
  QueryParameters params;
  if (kind == MarketScannerKind::pivot) {
    // The period goes along in live mode too: the ladder is the period's.
    params = {{"method", query.method}, {"timeframe", query.timeframe}};
  } else if (kind == MarketScannerKind::fibonacci) {
    params = {{"lookback", query.lookback}};
  }
  scannerGet(*client_, marketScannerBasePath(kind) + "/symbol/" + symbolSegment(upper),
             std::move(params), wordingFor(kind, "No detail found for " + upper + "."),
             std::move(owner),
             deliver<MarketSymbolDetail>(
                 std::move(done), [](const nlohmann::json& j) { return MarketSymbolDetail(j); }));
}

const Provider<std::shared_ptr<MarketScannerRepository>> marketScannerRepositoryProvider(
    "marketScannerRepositoryProvider", [](Ref& ref) {
      // Watches the client provider, so a new client leads to a new repository and not to one that
      // holds the old client.
      return std::make_shared<MarketScannerRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
