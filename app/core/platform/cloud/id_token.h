#pragma once

#include <cstdint>
#include <string>

#include "app/core/platform/cloud/cloud_auth.h"

namespace veltaro {

// Signed ID tokens of the embedded accounts: a compact JSON web token (HS256) whose payload has
// the standard claims (issuer, audience, subject, issued-at, expiry, auth time), the account's
// e-mail and verified flag, the sign-in provider, and the account's custom claims at top level.
namespace id_token {

inline constexpr std::int64_t kLifetimeSeconds = 3600;
inline constexpr std::size_t kKeyBytes = 32;

struct Subject {
  std::string uid;
  std::string email;
  bool emailVerified = false;
  std::string signInProvider;
  std::int64_t authTimeSeconds = 0;
  CloudJson customClaims = CloudJson::object();
};

// A fresh random signing key (raw bytes).
std::string generateKey();

IdTokenResult mint(const std::string& key, const std::string& issuer, const Subject& subject,
                   std::int64_t nowSeconds);

// Checks the signature, issuer and expiry; "invalid-user-token" or "user-token-expired".
CloudResult<IdTokenResult> verify(const std::string& key, const std::string& issuer,
                                  const std::string& token, std::int64_t nowSeconds);

}  // namespace id_token

}  // namespace veltaro
