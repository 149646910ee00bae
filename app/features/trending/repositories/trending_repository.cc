/*
 * Sends the two trending requests and turns their JSON into typed results. Each fetch gives
 * scannerGet a wording for its failures and a callback that converts the outcome before calling
 * done. fetchTrending passes an error on to its caller, while fetchDiscovery swaps it for the
 * built-in choices and uses trendingErrorText to decide whether to log it.
 */
#include "app/features/trending/repositories/trending_repository.h"

#include <string>
#include <string_view>

#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

// The map is static, so the returned reference stays valid after the call, whatever holds on to
// it.
const std::map<std::string, std::string>& friendlyCodes() {
  static const std::map<std::string, std::string> codes = {
      {"invalid_windowDays", "Pick a period between 1 and 60 trading days."},
      {"invalid_window", "Pick a period between 1 and 60 trading days."},
      {"invalid_limit", "Choose between 1 and 100 stocks to show."},
      {"invalid_minTurnover", "The minimum activity values must be zero or more."},
      {"invalid_minTxns", "The minimum activity values must be zero or more."},
      {"invalid_filter_value", "One of the company filters is not a valid number."},
      {"invalid_filter", "One of the company filters is not a valid number."},
  };
  return codes;
}

// Both requests share everything here but the sentence for a reply that is not an object. `fail`
// wraps a message in a TrendingException, the type trendingErrorText gives back word for word.
ScannerWording wording(std::string notAnObject) {
  return {
      .logPrefix = "Trending",
      .notAnObject = std::move(notAnObject),
      .couldNotLoad = "Trending stocks could not load right now (",
      .friendly = friendlyCodes(),
      .fail = [](const std::string& m) { return std::make_exception_ptr(TrendingException(m)); }};
}

}  // namespace

// Rethrowing is the way to learn the type behind an exception_ptr. `error` must hold an exception,
// since rethrowing a null pointer is undefined.
std::string trendingErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const TrendingException& e) {
    return e.message();
  } catch (...) {
  }
  std::string text = describeError(error);
  constexpr std::string_view kPrefix = "Exception: ";
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. One
  // prefix is cut: "Exception: Exception: x" gives "Exception: x".
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  return text;
}

TrendingRepository::TrendingRepository(std::shared_ptr<VeltaroApiClient> client)
    : client_(std::move(client)) {}

void TrendingRepository::fetchTrending(const TrendingQuery& query, LifetimeToken owner,
                                       std::function<void(Outcome<TrendingResponse>)> done) {
  // The parameters are built before the request starts, so the callback needs nothing from the
  // caller's query.
  QueryParameters params = query.toQueryParameters();
  scannerGet(*client_, "/api/trending", std::move(params),
             wording("Trending stocks returned an unexpected response."), std::move(owner),
             [done = std::move(done)](Outcome<nlohmann::json> r) {
               if (!r.ok()) return done(Outcome<TrendingResponse>::failure(r.error()));
               done(Outcome<TrendingResponse>::success(TrendingResponse::fromJson(r.value())));
             });
}

void TrendingRepository::fetchDiscovery(LifetimeToken owner,
                                        std::function<void(TrendingDiscovery)> done) {
  // A 200 reply that is no object is no failure: it gives the built-in discovery, unlogged.
  static const std::string kNotAnObject = "Trending discovery returned an unexpected response.";
  scannerGet(*client_, "/api/trending/list", {}, wording(kNotAnObject), std::move(owner),
             [done = std::move(done)](Outcome<nlohmann::json> r) {
               if (!r.ok()) {
                 const std::string text = trendingErrorText(r.error());
                 // The match is by text, so the wording passed above and this test must share the
                 // one constant; with two differing sentences such a reply would be logged as a
                 // failure.
                 if (text != kNotAnObject) {
                   AppLogger::w("Trending discovery failed, using fallback: " + text);
                 }
                 return done(TrendingDiscovery::builtIn());
               }
               done(TrendingDiscovery::fromJson(r.value()));
             });
}

const Provider<std::shared_ptr<TrendingRepository>> trendingRepositoryProvider(
    "trendingRepositoryProvider", [](Ref& ref) {
      return std::make_shared<TrendingRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
