#include "app/core/platform/cloud/id_token.h"

#include <sodium.h>
#include "app/core/platform/http/reply_fields.h"

#include <array>

namespace veltaro {

bool IdTokenResult::isAdmin() const {
  auto it = claims.find("admin");
  return it != claims.end() && it->is_boolean() && it->get<bool>();
}

namespace id_token {

namespace {

constexpr const char* kHeader = R"({"alg":"HS256","typ":"JWT"})";
constexpr std::array<const char*, 10> kReserved = {
    "iss", "aud",       "sub",   "user_id",        "iat",
    "exp", "auth_time", "email", "email_verified", "firebase"};

std::string base64Url(const std::string& bytes) {
  const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), variant);
  out.resize(out.find('\0'));
  return out;
}

bool fromBase64Url(const std::string& text, std::string& out) {
  out.assign(text.size(), '\0');
  std::size_t len = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
    return false;
  }
  out.resize(len);
  return true;
}

std::string mac(const std::string& key, const std::string& message) {
  std::string out(crypto_auth_hmacsha256_BYTES, '\0');
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()),
                              key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                message.size());
  crypto_auth_hmacsha256_final(&state, reinterpret_cast<unsigned char*>(out.data()));
  sodium_memzero(&state, sizeof state);
  return out;
}

std::int64_t intClaim(const CloudJson& claims, const char* name) {
  auto it = claims.find(name);
  return it != claims.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

IdTokenResult describe(std::string token, CloudJson claims) {
  IdTokenResult r;
  r.token = std::move(token);
  r.issuedAtSeconds = intClaim(claims, "iat");
  r.expirationTimeSeconds = intClaim(claims, "exp");
  r.authTimeSeconds = intClaim(claims, "auth_time");
  if (auto f = claims.find("firebase"); f != claims.end() && f->is_object()) {
    r.signInProvider = f->value("sign_in_provider", "");
  }
  r.claims = std::move(claims);
  return r;
}

}  // namespace

std::string generateKey() {
  std::string key(kKeyBytes, '\0');
  randombytes_buf(key.data(), key.size());
  return key;
}

IdTokenResult mint(const std::string& key, const std::string& issuer, const Subject& subject,
                   std::int64_t nowSeconds) {
  CloudJson claims = CloudJson::object();
  if (subject.customClaims.is_object()) {
    for (auto it = subject.customClaims.begin(); it != subject.customClaims.end(); ++it) {
      bool reserved = false;
      for (const char* r : kReserved) reserved = reserved || it.key() == r;
      if (!reserved) claims[it.key()] = it.value();
    }
  }
  claims["iss"] = issuer;
  claims["aud"] = issuer;
  claims["sub"] = subject.uid;
  claims["user_id"] = subject.uid;
  claims["iat"] = nowSeconds;
  claims["exp"] = nowSeconds + kLifetimeSeconds;
  claims["auth_time"] = subject.authTimeSeconds;
  claims["email"] = subject.email;
  claims["email_verified"] = subject.emailVerified;
  claims["firebase"] = {{"sign_in_provider", subject.signInProvider}};
  std::string signingInput = base64Url(kHeader) + "." + base64Url(claims.dump());
  std::string token = signingInput + "." + base64Url(mac(key, signingInput));
  return describe(std::move(token), std::move(claims));
}

CloudResult<IdTokenResult> verify(const std::string& key, const std::string& issuer,
                                  const std::string& token, std::int64_t nowSeconds) {
  const CloudError invalid{"invalid-user-token", "The ID token is not valid."};
  auto dot1 = token.find('.');
  auto dot2 = dot1 == std::string::npos ? dot1 : token.find('.', dot1 + 1);
  if (dot2 == std::string::npos || token.find('.', dot2 + 1) != std::string::npos) return invalid;
  std::string header, payload, signature;
  if (!fromBase64Url(token.substr(0, dot1), header) ||
      !fromBase64Url(token.substr(dot1 + 1, dot2 - dot1 - 1), payload) ||
      !fromBase64Url(token.substr(dot2 + 1), signature)) {
    return invalid;
  }
  if (header != kHeader || signature.size() != crypto_auth_hmacsha256_BYTES) return invalid;
  std::string expected = mac(key, token.substr(0, dot2));
  if (sodium_memcmp(expected.data(), signature.data(), expected.size()) != 0) return invalid;
  auto claims = CloudJson::parse(payload, nullptr, false);
  if (!claims.is_object() || reply_fields::textOr(claims, "iss") != issuer) return invalid;
  if (intClaim(claims, "exp") <= nowSeconds) {
    return CloudError{"user-token-expired", "The ID token has expired."};
  }
  return describe(token, std::move(claims));
}

}  // namespace id_token

}  // namespace veltaro
