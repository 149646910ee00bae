/*
 * Builds the request paths of the stock endpoints and wraps calls to callable functions so that
 * every outcome, even the one for a missing client, reaches `done` through the main loop under the
 * caller's owner token.
 */
#include "app/features/stock_detail/repositories/stock_detail_requests.h"

#include <stdexcept>

#include "app/core/router/location_codec.h"

namespace veltaro {

std::string stockPath(const std::string& symbol, const std::string& leaf) {
  return "/api/stocks/" + encodePathSegment(symbol) + "/" + leaf;
}

void callSymbolFunction(const std::shared_ptr<CloudFunctions>& functions, const std::string& name,
                        const std::string& symbol, LifetimeToken owner,
                        std::function<void(Outcome<nlohmann::json>)> done) {
  // This failure is known at once but still posted, so `done` keeps the same timing as a real
  // answer and does not run inside the caller's own step.
  if (!functions) {
    postToMainLoop(owner, [done] {
      done(Outcome<nlohmann::json>::failure(
          std::make_exception_ptr(std::runtime_error("Cloud functions are not available"))));
    });
    return;
  }
  functions->call(name, nlohmann::json{{"symbol", symbol}},
                  [owner, done](CloudResult<CloudJson> result) {
                    // Answers land on the main loop after the caller's own step has ended.
                    postToMainLoop(owner, [done, result = std::move(result)] {
                      // Only the message survives a failure: it is wrapped in a runtime_error, so
                      // callers cannot tell kinds of failure apart by type.
                      if (!result.ok()) {
                        done(Outcome<nlohmann::json>::failure(
                            std::make_exception_ptr(std::runtime_error(result.error().message))));
                        return;
                      }
                      done(Outcome<nlohmann::json>::success(result.value()));
                    });
                  });
}

}  // namespace veltaro
