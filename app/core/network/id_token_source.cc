/*
 * Picks the app's source of ID tokens: the cloud accounts when the cloud services carry an auth
 * part, otherwise a stand-alone source that answers each request with no token.
 */
#include "app/core/network/id_token_source.h"

#include <stdexcept>

#include "app/core/platform/cloud/cloud_providers.h"

namespace veltaro {

namespace {

class SignedOut : public IdTokenSource {
 public:
  void getIdToken(bool, std::function<void(std::optional<std::string>)> done) override {
    // Answers before getIdToken returns, whatever the refresh flag.
    done(std::nullopt);
  }
};

}  // namespace

std::shared_ptr<IdTokenSource> signedOutTokenSource() {
  return std::make_shared<SignedOut>();
}

const Provider<std::shared_ptr<IdTokenSource>> idTokenSourceProvider(
    "idTokenSourceProvider", [](Ref& ref) -> std::shared_ptr<IdTokenSource> {
      try {
        CloudServices services = ref.watch(cloudServicesProvider);
        // A null auth falls out of the try and ends at the same signed-out source as the caught
        // error.
        if (services.auth) return std::make_shared<CloudAuthTokenSource>(services.auth);
      } catch (const std::logic_error&) {
        // No cloud opened (a test without one): nobody is signed in.
      }
      return signedOutTokenSource();
    });

}  // namespace veltaro
