/*
 * Each fetch passes scannerGet an endpoint, the lab's wording and a callback that turns the JSON
 * outcome into a typed model. The two plan fetches hand an error on unchanged, so their callers
 * must handle a failed Outcome. The breadth fetch ends each failed outcome in the fallback model
 * and has no error path for its caller. The provider at the end builds the repository over the
 * watched API client.
 */
#include "app/features/strategies/lab/repositories/strategies_repository.h"

#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

// The sentence for a non-object body is the one part that varies by caller. The fail hook wraps a
// message in a StrategiesException, the type fetchBreadth catches to read the text back.
ScannerWording strategiesWording(const std::string& notAnObject) {
  return ScannerWording{
      .logPrefix = "Strategies",
      .notAnObject = notAnObject,
      .couldNotLoad = "Strategies could not load right now (",
      .friendly = {{"not_found", "This strategy isn\u2019t available right now."},
                   {"invalid_params", "One of the strategy parameters is invalid."}},
      .fail = [](const std::string& m) { return std::make_exception_ptr(StrategiesException(m)); }};
}

}  // namespace

void StrategiesRepository::fetchAlpha(LifetimeToken owner,
                                      std::function<void(Outcome<AlphaResponse>)> done) {
  scannerGet(*client_, strategyKindInfo(StrategyKind::alpha).endpoint, {},
             strategiesWording("Strategies returned an unexpected response."), owner,
             [done](Outcome<nlohmann::json> r) {
               // Returning here keeps done to a single call and keeps value() from being read on a
               // failed outcome.
               if (!r.ok()) return done(Outcome<AlphaResponse>::failure(r.error()));
               done(Outcome<AlphaResponse>::success(AlphaResponse::fromJson(r.value())));
             });
}

void StrategiesRepository::fetchStrategy(StrategyKind kind, LifetimeToken owner,
                                         std::function<void(Outcome<StrategyResult>)> done) {
  // The kind chooses the endpoint and is also captured, because the parser takes it together with
  // the JSON.
  scannerGet(*client_, strategyKindInfo(kind).endpoint, {},
             strategiesWording("This strategy returned an unexpected response."), owner,
             [done, kind](Outcome<nlohmann::json> r) {
               if (!r.ok()) return done(Outcome<StrategyResult>::failure(r.error()));
               done(Outcome<StrategyResult>::success(StrategyResult::fromJson(kind, r.value())));
             });
}

void StrategiesRepository::fetchBreadth(LifetimeToken owner,
                                        std::function<void(BreadthResponse)> done) {
  // A body that is no object stands in with the fallback without a word in the log.
  static const std::string kNotAnObject = "breadth: not an object";
  // The same constant goes into the wording here and into the comparison in the callback. It is
  // static, so the lambda can use it without capturing it.
  scannerGet(*client_, "/api/strategies/breadth", {}, strategiesWording(kNotAnObject), owner,
             [done](Outcome<nlohmann::json> r) {
               if (r.ok()) return done(BreadthResponse::fromJson(r.value()));
               std::string message;
               try {
                 // Rethrowing is how the stored exception's type and text are reached. The
                 // catch-all keeps an exception of another type from leaving the callback before
                 // done runs.
                 std::rethrow_exception(r.error());
               } catch (const StrategiesException& e) {
                 message = e.what();
               } catch (...) {
                 message = "unexpected error";
               }
               if (message != kNotAnObject)
                 AppLogger::w("Strategies breadth failed, using fallback: " + message);
               done(BreadthResponse::fallback());
             });
}

const Provider<std::shared_ptr<StrategiesRepository>> strategiesRepositoryProvider(
    "strategiesRepositoryProvider", [](Ref& ref) {
      return std::make_shared<StrategiesRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
