#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/provider.h"

namespace veltaro {

// Where the REST client and the callable functions get the signed-in user's ID token. The cloud
// authentication layer implements it.
class IdTokenSource {
 public:
  virtual ~IdTokenSource() = default;
  // Calls `done` on the main loop with the user's ID token (refreshed first when
  // `forceRefresh`), or none when nobody is signed in or the token could not be had.
  virtual void getIdToken(bool forceRefresh,
                          std::function<void(std::optional<std::string>)> done) = 0;
};

// A source with nobody signed in.
std::shared_ptr<IdTokenSource> signedOutTokenSource();

// The app's token source: the cloud accounts' signed-in user; without cloud services, nobody.
extern const Provider<std::shared_ptr<IdTokenSource>> idTokenSourceProvider;

}  // namespace veltaro
