/*
 * Turns each candlestick request into one GET and gives the caller either parsed data or an
 * exception with a displayable message. The fetch methods differ only in path, query and reader:
 * reading() wraps the typed callback so that get() can deal in plain JSON, and get() turns
 * transport errors and non-200 replies into the same exception type. The history notifier sits on
 * top: build() starts the request, returns loading at once, and the reply replaces that state. The
 * providers at the end tie the repository to the shared API client and key the notifiers by
 * symbol.
 */
#include "app/features/candlestick_patterns/repositories/candlestick_pattern_repository.h"

#include "app/core/errors/app_exception.h"
#include "app/core/network/http_failure.h"
#include "app/core/network/scanner_request.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"

namespace veltaro {
namespace candlestick {

namespace {

std::exception_ptr failure(const std::string& message) {
  return std::make_exception_ptr(CandlestickPatternException(message));
}

// The message a failure body carries, as it was sent; none when it carries none.
std::optional<std::string> bodyMessage(const nlohmann::json& body) {
  static const std::map<std::string, std::string> none;
  return scannerBodyMessage(body, none);
}

// GET `path`; `done` gets the 200 reply's body, whatever JSON it is.
void get(VeltaroApiClient& client, const std::string& path, QueryParameters query,
         LifetimeToken owner, std::function<void(Outcome<nlohmann::json>)> done) {
  using Result = Outcome<nlohmann::json>;
  // The callback keeps its own copy of path for the log, since the caller's string may be a
  // temporary that is gone when the reply arrives.
  client.get(
      path, std::move(owner),
      [path, done = std::move(done)](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          const std::exception_ptr error = result.error();
          AppLogger::e("CandlestickPattern: " + path + " failed", error);
          std::optional<std::string> message;
          // An exception_ptr can only be looked into by rethrowing it. A message found in the
          // failure's response wins; in all other cases message stays empty and safeErrorMessage
          // supplies the sentence below.
          try {
            std::rethrow_exception(error);
          } catch (const HttpFailure& f) {
            if (f.response()) message = bodyMessage(f.response()->data);
          } catch (...) {
          }
          return done(Result::failure(failure(message.value_or(safeErrorMessage(error)))));
        }
        const HttpResponse& r = result.value();
        // Only 200 counts as success. A 204 that gets here without a message in its body fails
        // with "Failed to load candlestick patterns (204)."
        if (r.statusCode != 200) {
          return done(Result::failure(failure(bodyMessage(r.data).value_or(
              "Failed to load candlestick patterns (" + std::to_string(r.statusCode) + ")."))));
        }
        done(Result::success(std::move(result).value().data));
      },
      std::move(query));
}

// Adapts a typed callback to the JSON callback get() expects: an error passes through unchanged, a
// body goes through read first. The reader gets the body as it came, so checking its shape is the
// reader's job.
template <typename T>
std::function<void(Outcome<nlohmann::json>)> reading(std::function<void(Outcome<T>)> done,
                                                     std::function<T(const nlohmann::json&)> read) {
  return [done = std::move(done), read = std::move(read)](Outcome<nlohmann::json> r) {
    if (!r.ok()) return done(Outcome<T>::failure(r.error()));
    done(Outcome<T>::success(read(r.value())));
  };
}

}  // namespace

void CandlestickPatternRepository::fetchPatternList(
    LifetimeToken owner,
    std::function<void(Outcome<std::vector<CandlestickPatternDefinition>>)> done) {
  get(*client_, "/api/patterns/live/list", {}, std::move(owner),
      reading<std::vector<CandlestickPatternDefinition>>(std::move(done), readPatternList));
}

// Both paths go through the same fromJson, so the live and settled replies have to share one
// shape.
void CandlestickPatternRepository::fetchToday(
    bool live, LifetimeToken owner, std::function<void(Outcome<CandlestickTodayResponse>)> done) {
  get(*client_, live ? "/api/patterns/live/today" : "/api/patterns/today", {}, std::move(owner),
      reading<CandlestickTodayResponse>(std::move(done), CandlestickTodayResponse::fromJson));
}

void CandlestickPatternRepository::scanPattern(const std::string& patternKey,
                                               std::optional<CandlestickBias> bias,
                                               LifetimeToken owner,
                                               std::function<void(Outcome<Hits>)> done) {
  QueryParameters query{{"pattern", patternKey}};
  if (bias) query.add("bias", biasWire(*bias));
  get(*client_, "/api/patterns/scan", std::move(query), std::move(owner),
      reading<Hits>(std::move(done), [patternKey, bias](const nlohmann::json& body) {
        // The lambda holds copies of the key and bias because it runs after scanPattern has
        // returned, when the patternKey reference may no longer be valid.
        return extractHits(body, patternKey, bias);
      }));
}

void CandlestickPatternRepository::fetchSymbolHistory(const std::string& symbol,
                                                      LifetimeToken owner,
                                                      std::function<void(Outcome<Hits>)> done) {
  get(*client_, "/api/patterns/symbol/" + symbolSegment(symbol), {}, std::move(owner),
      reading<Hits>(std::move(done), [](const nlohmann::json& body) { return extractHits(body); }));
}

AsyncValue<std::vector<CandlestickPatternHit>> CandlestickSymbolHistoryNotifier::build() {
  auto repo = ref().watch(candlestickPatternRepositoryProvider);
  repo->fetchSymbolHistory(
      symbol_, lifetime(), [this](Outcome<std::vector<CandlestickPatternHit>> r) {
        // The reply can arrive after the last view has gone and the notifier was dropped; there is
        // no state left to set then.
        if (!mounted()) return;
        if (!r.ok())
          return setState(AsyncValue<std::vector<CandlestickPatternHit>>::error(r.error()));
        auto hits = std::move(r).value();
        // The repository keeps the reply's order, so the newest-first order that the history list
        // counts on is made here, before the hits are published.
        sortNewestFirst(hits);
        setState(AsyncValue<std::vector<CandlestickPatternHit>>::data(std::move(hits)));
      });
  return AsyncValue<std::vector<CandlestickPatternHit>>::loading();
}

}  // namespace candlestick

const Provider<std::shared_ptr<candlestick::CandlestickPatternRepository>>
    candlestickPatternRepositoryProvider("candlestickPatternRepositoryProvider", [](Ref& ref) {
      return std::make_shared<candlestick::CandlestickPatternRepository>(
          ref.watch(veltaroApiClientProvider));
    });

// With autoDispose, opening a stock again after its last view closed sends a new request.
const NotifierProviderFamily<candlestick::CandlestickSymbolHistoryNotifier, std::string>
    candlestickSymbolHistoryProvider("candlestickSymbolHistoryProvider", {.autoDispose = true});

}  // namespace veltaro
