#include "app/core/network/id_token_source.h"

namespace veltaro {

namespace {

class SignedOut : public IdTokenSource {
 public:
  void getIdToken(bool, std::function<void(std::optional<std::string>)> done) override {
    done(std::nullopt);
  }
};

}  // namespace

std::shared_ptr<IdTokenSource> signedOutTokenSource() {
  return std::make_shared<SignedOut>();
}

const Provider<std::shared_ptr<IdTokenSource>> idTokenSourceProvider(
    "idTokenSourceProvider", [](Ref&) { return signedOutTokenSource(); });

}  // namespace veltaro
