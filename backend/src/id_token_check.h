#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veltaro::backend {

// Checks the ID tokens of the app's embedded accounts: compact JSON web tokens signed with
// HMAC-SHA-256 ("HS256") under a key that the app and this backend share. A token is trusted
// only when its signature is right, it names the expected issuer (as issuer and audience) and it
// has not expired; only then are its claims read.
class IdTokenChecker {
 public:
  // `key` holds the raw signing key; an empty key refuses every token.
  IdTokenChecker(std::string key, std::string issuer);

  // The key in a file that holds it in base64, the form the app keeps it in; throws
  // std::runtime_error when the file cannot be read or does not hold a 32-byte key.
  static std::string readKeyFile(const std::string& path);

  struct Result {
    std::string uid;      // the account, when the token is trusted
    std::string problem;  // otherwise why not, as the sentence of a 401 reply
    bool admin = false;   // the trusted token carries the operator claim "admin": true
    bool ok() const { return problem.empty(); }
  };
  // The account behind an Authorization header ("Bearer <token>") at `nowSeconds` (UTC).
  Result check(std::string_view authorization, std::int64_t nowSeconds) const;

  bool hasKey() const { return !key_.empty(); }

 private:
  std::string key_;
  std::string issuer_;
};

}  // namespace veltaro::backend
