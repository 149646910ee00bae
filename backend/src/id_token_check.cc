/*
 * Checks a signed bearer token against a shared key and turns it into a user id with an admin
 * flag, or into a message saying why sign-in failed. The key is read from a base64 file and given
 * to the checker together with the issuer name. Each check runs in a fixed order: shape and size,
 * signature, header, issuer and audience, expiry, then the user. A token that fails early never
 * reaches the later steps. The current time is passed in by the caller.
 */
#include "id_token_check.h"

#include <sodium.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "app/core/platform/http/json_depth.h"
#include "request_parsing.h"

namespace veltaro::backend {

namespace {

// Applies to keys read from a file; the constructor takes a key of whatever length it is given.
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kMaxTokenBytes = 8192;

// Decodes the text only if all of it is valid. libsodium can stop at a foreign character and still
// report success, so the end pointer is compared too. Decoded bytes never outnumber the base64
// characters, so the text's size is enough room.
std::optional<std::string> fromBase64(std::string_view text, int variant) {
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, &end, variant) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// A JSON object of a token part, or none; the part's nesting is bounded before it is parsed.
std::optional<nlohmann::json> objectOf(const std::string& text) {
  if (!jsonNestingWithin(text, kMaxBodyDepth)) return std::nullopt;
  // With exceptions turned off, bad JSON yields a discarded value, which the object test below
  // refuses.
  nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  if (!value.is_object()) return std::nullopt;
  return value;
}

// A missing claim and one of another type both read as empty, so an audience given as an array
// does not match the issuer.
std::string stringClaim(const nlohmann::json& claims, const char* name) {
  auto it = claims.find(name);
  return it != claims.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

IdTokenChecker::IdTokenChecker(std::string key, std::string issuer)
    : key_(std::move(key)), issuer_(std::move(issuer)) {
  // Calling sodium_init again is harmless: it returns 1 once the library is running, and only a
  // negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

std::string IdTokenChecker::readKeyFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the ID token key file " + path);
  std::ostringstream text;
  text << in.rdbuf();
  std::string encoded = text.str();
  // Editors often end a file with a newline, which the strict decoding would refuse.
  while (!encoded.empty() && std::isspace(static_cast<unsigned char>(encoded.back()))) {
    encoded.pop_back();
  }
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  auto key = fromBase64(encoded, sodium_base64_VARIANT_ORIGINAL);
  if (!key || key->size() != kKeyBytes) {
    throw std::runtime_error("the ID token key file " + path + " does not hold a " +
                             std::to_string(kKeyBytes) + "-byte key in base64");
  }
  return *key;
}

IdTokenChecker::Result IdTokenChecker::check(std::string_view authorization,
                                             std::int64_t nowSeconds) const {
  const Result invalid{{}, "The sign-in token is not valid"};
  constexpr std::string_view kPrefix = "Bearer ";
  if (authorization.substr(0, kPrefix.size()) != kPrefix) return {{}, "Sign in first"};
  const std::string_view token = authorization.substr(kPrefix.size());
  // Without a key no token is accepted, and the size limit comes before any decoding.
  if (key_.empty() || token.size() > kMaxTokenBytes) return invalid;
  const std::size_t dot1 = token.find('.');
  // Exactly two dots are required. If the first is missing, dot2 takes the same npos and the next
  // line refuses the token.
  const std::size_t dot2 = dot1 == token.npos ? dot1 : token.find('.', dot1 + 1);
  if (dot2 == token.npos || token.find('.', dot2 + 1) != token.npos) return invalid;

  // The signature first: nothing of an unsigned token is parsed.
  const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  auto signature = fromBase64(token.substr(dot2 + 1), variant);
  // The length must be settled here, because the comparison below reads that many bytes from the
  // signature.
  if (!signature || signature->size() != crypto_auth_hmacsha256_BYTES) return invalid;
  // The signature covers the encoded header and payload with the dot between them, not their
  // decoded text.
  const std::string_view signedPart = token.substr(0, dot2);
  unsigned char expected[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key_.data()),
                              key_.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(signedPart.data()),
                                signedPart.size());
  crypto_auth_hmacsha256_final(&state, expected);
  sodium_memzero(&state, sizeof state);
  // Compares in constant time, so the duration does not reveal how many bytes matched.
  if (sodium_memcmp(expected, signature->data(), sizeof expected) != 0) return invalid;

  auto headerText = fromBase64(token.substr(0, dot1), variant);
  auto payloadText = fromBase64(token.substr(dot1 + 1, dot2 - dot1 - 1), variant);
  if (!headerText || !payloadText) return invalid;
  auto header = objectOf(*headerText);
  auto claims = objectOf(*payloadText);
  if (!header || !claims || stringClaim(*header, "alg") != "HS256") return invalid;
  if (stringClaim(*claims, "iss") != issuer_ || stringClaim(*claims, "aud") != issuer_) {
    return invalid;
  }
  auto exp = claims->find("exp");
  if (exp == claims->end() || !exp->is_number_integer()) return invalid;
  // A token is already expired in the second it names: exp 1000 fails at time 1000 and passes at
  // 999.
  if (exp->get<std::int64_t>() <= nowSeconds) return {{}, "The sign-in token has expired"};
  std::string uid = stringClaim(*claims, "sub");
  if (uid.empty() || uid.size() > 128) return invalid;
  auto admin = claims->find("admin");
  // Only the JSON value true grants this; the text "true" or the number 1 does not.
  const bool isAdmin = admin != claims->end() && admin->is_boolean() && admin->get<bool>();
  return {std::move(uid), {}, isAdmin};
}

}  // namespace veltaro::backend
