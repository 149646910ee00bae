/*
 * Asks the backend for swing data and turns each reply into a typed result or an error. The three
 * public calls build a path and a query and hand them to get, which unwraps the HTTP layer; the
 * JSON body then goes to deliver, which checks its shape and parses the model. Results come back
 * through the done callback. The object holds no state besides the shared client, so the calls
 * need no particular order.
 */
#include "app/features/swing/repositories/swing_repository.h"

#include "app/core/errors/app_exception.h"
#include "app/core/network/http_failure.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/location_codec.h"
#include "app/core/services/app_logger.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace {

constexpr const char* kCouldNotLoad = "Swing Trades could not load right now.";

std::exception_ptr failure(const std::string& message) {
  return std::make_exception_ptr(SwingException(message));
}

// The server's own text: the body's "message" (or "error" when that is missing or null), or
// the body itself when it is a text; only a non-blank text counts.
std::optional<std::string> serverText(const nlohmann::json& body) {
  // Points into body instead of copying it, so the result is copied out by trimmed before this
  // returns.
  const nlohmann::json* text = &body;
  if (body.is_object()) {
    auto it = body.find("message");
    // A "message" that is present but blank or not a text does not fall back to "error":
    // {"message": "", "error": "x"} gives none.
    if (it == body.end() || it->is_null()) it = body.find("error");
    if (it == body.end()) return std::nullopt;
    text = &*it;
  }
  if (!text->is_string()) return std::nullopt;
  std::string t = trimmed(text->get_ref<const std::string&>());
  if (t.empty()) return std::nullopt;
  return t;
}

// T needs a static fromJson, which here sees nothing but JSON objects. An error from get is handed
// on untouched, so its sentence survives.
template <typename T>
void deliver(Outcome<nlohmann::json> body, const std::string& notObject,
             const std::function<void(Outcome<T>)>& done) {
  if (!body.ok()) {
    done(Outcome<T>::failure(body.error()));
    return;
  }
  if (!body.value().is_object()) {
    done(Outcome<T>::failure(failure(notObject)));
    return;
  }
  done(Outcome<T>::success(T::fromJson(body.value())));
}

}  // namespace

// The status is tested before the text: 404, 401 and 400 have fixed sentences that win over
// whatever the server wrote.
std::optional<std::string> swingMessageFromBody(const nlohmann::json& body,
                                                std::optional<int> status) {
  if (status == 404) return "We do not have swing data for this stock yet.";
  if (status == 401) return "Please sign in again to use Swing Trades.";
  const auto text = serverText(body);
  if (status == 400) {
    return "One of the scan settings was out of range. Reset the settings and try again.";
  }
  // None leaves the fallback to get: its fixed load sentence for a reply, safeErrorMessage for a
  // failed request.
  if (!text) return std::nullopt;
  // A sentence is shown as the server wrote it; a machine code (one token, no blank) is logged
  // and the user reads the fixed sentence for the status.
  if (text->find(' ') != std::string::npos) return text;
  AppLogger::e("Swing Trades: backend returned \"" + *text + "\" (" +
               (status ? std::to_string(*status) : std::string("no status")) + ")");
  // A missing status is treated like one below 500. A body text of "BAD_STATE" gives this sentence
  // with 422 and the one below with 503.
  if (!status || *status < 500) return "Something went wrong. Please try again.";
  return "Swing Trades is having trouble right now. Please try again in a moment.";
}

std::string swingErrorMessage(const std::exception_ptr& error) {
  std::string text = describeError(error);
  constexpr std::string_view kPrefix = "Exception: ";
  // Searching backwards from position 0 can match at the start alone, so the same words later in
  // the text stay.
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  return text;
}

SwingRepository::SwingRepository(std::shared_ptr<VeltaroApiClient> client)
    : client_(std::move(client)) {}

void SwingRepository::get(const std::string& path, QueryParameters query, LifetimeToken owner,
                          std::function<void(Outcome<nlohmann::json>)> done) {
  // The callback keeps its own copy of path and owns done, because the reply may come after this
  // function has returned.
  client_->get(
      path, std::move(owner),
      [path, done = std::move(done)](Outcome<HttpResponse> result) {
        if (result.ok()) {
          const HttpResponse& r = result.value();
          // Success means exactly 200; a 204, say, takes the error path below.
          if (r.statusCode == 200) {
            done(Outcome<nlohmann::json>::success(r.data));
            return;
          }
          done(Outcome<nlohmann::json>::failure(
              failure(swingMessageFromBody(r.data, r.statusCode).value_or(kCouldNotLoad))));
          return;
        }
        try {
          // Rethrowing reveals the type behind the exception pointer. An HttpFailure may carry a
          // response whose body explains it; other types pass on unchanged.
          std::rethrow_exception(result.error());
        } catch (const HttpFailure& f) {
          AppLogger::e("Swing Trades: " + path + " failed", result.error());
          std::optional<std::string> message;
          if (f.response())
            message = swingMessageFromBody(f.response()->data, f.response()->statusCode);
          done(Outcome<nlohmann::json>::failure(
              failure(message.value_or(safeErrorMessage(result.error())))));
        } catch (...) {
          done(Outcome<nlohmann::json>::failure(std::current_exception()));
        }
      },
      std::move(query));
}

void SwingRepository::scan(const SwingQuery& query, LifetimeToken owner,
                           std::function<void(Outcome<SwingScanResult>)> done) {
  QueryParameters params = query.toQueryParameters();
  get("/api/swing/scan", std::move(params), std::move(owner),
      [done = std::move(done)](Outcome<nlohmann::json> body) {
        deliver<SwingScanResult>(std::move(body), "The scan returned no results.", done);
      });
}

// The symbol is encoded for the path but kept as given for the "not found" sentence, so the
// callback holds a copy.
void SwingRepository::fetchSymbol(const std::string& symbol, std::int64_t maxBarsSince,
                                  double thresholdPct, LifetimeToken owner,
                                  std::function<void(Outcome<SwingAnalysis>)> done) {
  QueryParameters params{{"thresholdPct", swingFloatParam(thresholdPct)},
                         {"maxBarsSince", std::to_string(maxBarsSince)}};
  get("/api/swing/symbol/" + encodePathSegment(symbol), std::move(params), std::move(owner),
      [symbol, done = std::move(done)](Outcome<nlohmann::json> body) {
        deliver<SwingAnalysis>(std::move(body), "No swing details found for " + symbol + ".", done);
      });
}

void SwingRepository::fetchDiscovery(LifetimeToken owner,
                                     std::function<void(Outcome<SwingDiscovery>)> done) {
  get("/api/swing/list", {}, std::move(owner),
      [done = std::move(done)](Outcome<nlohmann::json> body) {
        deliver<SwingDiscovery>(std::move(body), "Swing Trades is not available right now.", done);
      });
}

const Provider<std::shared_ptr<SwingRepository>> swingRepositoryProvider(
    "swingRepositoryProvider", [](Ref& ref) {
      return std::make_shared<SwingRepository>(ref.watch(veltaroApiClientProvider));
    });

}  // namespace veltaro
