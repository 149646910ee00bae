/*
 * Sends calls to cloud functions as HTTP POST requests and reports each reply or transport error
 * as an outcome. HttpFirebaseFunctions settles the origin and transport once, then builds
 * HttpsCallable objects that carry their own address, options and token source. A call prepares
 * its request first, waits for the ID token if there is a source, sends, and leaves the reply to
 * readCallableReply.
 */
#include "app/core/network/http_firebase_functions.h"

#include "app/core/network/callable_reply.h"
#include "app/core/platform/http/http_transport.h"

namespace veltaro {

HttpsCallable::HttpsCallable(std::string url, std::string name, HttpsCallableOptions options,
                             std::shared_ptr<IdTokenSource> tokens, HttpTransport* transport)
    : url_(std::move(url)),
      name_(std::move(name)),
      options_(options),
      tokens_(std::move(tokens)),
      transport_(transport) {}

void HttpsCallable::call(nlohmann::ordered_json parameters, LifetimeToken owner,
                         std::function<void(Outcome<nlohmann::json>)> done) const {
  TransportRequest request;
  request.method = "POST";
  request.url = url_;
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["data"] = std::move(parameters);
  // With the replace handler, invalid UTF-8 in a string is written as the replacement character;
  // the default handler would throw.
  request.body = body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // Both phases get the full time-out, so it does not limit their sum.
  request.connectTimeout = options_.timeout;
  request.receiveTimeout = options_.timeout;
  HttpTransport* transport = transport_;
  // Captures no `this`, so the callable may be destroyed while the token is awaited; the transport
  // must still exist. The request is moved out when sent, so the function serves a single call.
  auto send = [transport, request = std::move(request), owner = std::move(owner),
               done = std::move(done)](std::optional<std::string> token) mutable {
    request.headers.emplace_back("Content-Type", "application/json");
    if (token && !token->empty()) request.headers.emplace_back("Authorization", "Bearer " + *token);
    TransportHandlers handlers;
    handlers.onDone = [owner, done](TransportResult result) {
      // The owner is checked only when the result arrives: its death drops the answer but does not
      // stop the request.
      if (!owner.alive()) return;
      if (result.error) {
        using Kind = TransportError::Kind;
        // Either time-out becomes "deadline-exceeded"; other transport errors become
        // "unavailable".
        bool timedOut = result.error->kind == Kind::connectTimeout ||
                        result.error->kind == Kind::receiveTimeout;
        std::string message =
            result.error->message.empty() ? "Network error" : result.error->message;
        done(Outcome<nlohmann::json>::failure(std::make_exception_ptr(FirebaseFunctionsException(
            timedOut ? "deadline-exceeded" : "unavailable", std::move(message)))));
        return;
      }
      done(readCallableReply(result.status, result.body));
    };
    transport->send(std::move(request), std::move(handlers));
  };
  // Without a token source the request goes out at once and carries no Authorization header, as it
  // also does for an empty token.
  if (!tokens_) {
    send(std::nullopt);
    return;
  }
  tokens_->getIdToken(false, std::move(send));
}

// Trailing slashes are cut from the origin because functionUrl adds its own "/". The transport is
// held as a plain pointer and is not owned here.
HttpFirebaseFunctions::HttpFirebaseFunctions(FunctionsSettings settings,
                                             std::shared_ptr<IdTokenSource> tokens)
    : settings_(std::move(settings)), tokens_(std::move(tokens)) {
  if (!settings_.transport) settings_.transport = &HttpTransport::shared();
  while (!settings_.origin.empty() && settings_.origin.back() == '/') settings_.origin.pop_back();
}

std::string HttpFirebaseFunctions::functionUrl(const std::string& name) const {
  // A given origin replaces the whole host, so region and projectId then play no part in the
  // address.
  std::string origin = settings_.origin.empty() ? "https://" + settings_.region + "-" +
                                                      settings_.projectId + ".cloudfunctions.net"
                                                : settings_.origin;
  return origin + "/" + name;
}

HttpsCallable HttpFirebaseFunctions::httpsCallable(
    const std::string& name, std::optional<HttpsCallableOptions> options) const {
  return HttpsCallable(functionUrl(name), name, options.value_or(HttpsCallableOptions{}), tokens_,
                       settings_.transport);
}

}  // namespace veltaro
