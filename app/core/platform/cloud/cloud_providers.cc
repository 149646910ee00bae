/*
 * Keeps the process-wide set of cloud services and fills it at start-up from either a hosted
 * project or the embedded store. Both ways of opening end in the same completion callback, which
 * stores the services before it reports success. Features then read them through
 * `cloudServicesProvider`, while `CloudAuthTokenSource` reduces the authentication service to an
 * optional token.
 */
#include "app/core/platform/cloud/cloud_providers.h"

#include <stdexcept>

namespace veltaro {

namespace {

// A function-local static is built on first use, so other static initialisers cannot meet it
// before it exists.
std::optional<CloudServices>& slot() {
  static std::optional<CloudServices> services;
  return services;
}

}  // namespace

const std::optional<CloudServices>& defaultCloudServices() {
  return slot();
}

void setDefaultCloudServices(std::optional<CloudServices> services) {
  slot() = std::move(services);
}

// The slot is checked when the provider's body runs, not when this constant is built, so defining
// it before start-up is harmless.
const Provider<CloudServices> cloudServicesProvider("cloudServicesProvider", [](Ref&) {
  if (!slot()) throw std::logic_error("the cloud services are read before start-up opened them");
  return *slot();
});

void initializeDefaultCloud(EmbeddedCloudOptions options, std::function<void(Outcome<void>)> done) {
  initializeDefaultCloud(std::move(options), std::nullopt, {}, std::move(done));
}

void initializeDefaultCloud(EmbeddedCloudOptions options, std::optional<RestCloudConfig> hosted,
                            ProviderTokenFlow providerFlow,
                            std::function<void(Outcome<void>)> done) {
  if (slot()) {
    // Posted rather than called directly, so `done` never runs inside the caller's own call on
    // this path.
    postToMainLoop([done = std::move(done)] {
      done(Outcome<void>::failure(
          std::make_exception_ptr(std::runtime_error("[core/duplicate-app] already open"))));
    });
    return;
  }
  // A failure leaves the slot empty, so a later attempt passes the check above.
  auto opened = [done = std::move(done)](CloudResult<CloudServices> result) {
    if (!result.ok()) {
      done(Outcome<void>::failure(
          std::make_exception_ptr(std::runtime_error(result.error().toString()))));
      return;
    }
    slot() = std::move(result).value();
    done(Outcome<void>::success());
  };
  if (hosted) {
    // Only the secrets and functions are taken over from `options`; its other settings have no
    // effect with a hosted project.
    RestCloudOptions rest;
    rest.config = std::move(*hosted);
    rest.secrets = options.secrets;
    rest.functions = options.functions;
    rest.providerFlow = std::move(providerFlow);
    return openRestCloud(std::move(rest), std::move(opened));
  }
  openEmbeddedCloud(std::move(options), std::move(opened));
}

void CloudAuthTokenSource::getIdToken(bool forceRefresh,
                                      std::function<void(std::optional<std::string>)> done) {
  // With nobody signed in, `done` runs before this method returns, so callers must be ready for an
  // immediate answer.
  if (!auth_ || !auth_->currentUser()) {
    done(std::nullopt);
    return;
  }
  auth_->getIdToken(forceRefresh, [done = std::move(done)](CloudResult<std::string> token) {
    if (token.ok()) {
      done(token.value());
    } else {
      done(std::nullopt);
    }
  });
}

}  // namespace veltaro
