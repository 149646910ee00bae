// ID tokens that a sample backend trusts, signed the way the app's embedded accounts sign theirs,
// for tests that call its user routes and callable functions as a signed-in user.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/network/id_token_source.h"
#include "app/core/platform/cloud/id_token.h"
#include "tests/support/sample_backend.h"

namespace veltaro::test {

// A fresh token of `uid` for `backend`, valid for the next hour.
inline std::string sampleIdToken(const SampleBackend& backend,
                                 const std::string& uid = "sample-user") {
  id_token::Subject subject;
  subject.uid = uid;
  subject.email = uid + "@example.com";
  subject.signInProvider = "password";
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  return id_token::mint(backend.idTokenKey(), "veltaro-embedded", subject, now).token;
}

// The Authorization header of such a token.
inline std::string sampleBearer(const SampleBackend& backend,
                                const std::string& uid = "sample-user") {
  return "Bearer " + sampleIdToken(backend, uid);
}

// A token source with `uid` signed in to `backend`, for the app's clients.
inline std::shared_ptr<IdTokenSource> sampleUserTokens(const SampleBackend& backend,
                                                       const std::string& uid = "sample-user") {
  class Tokens : public IdTokenSource {
   public:
    explicit Tokens(std::string token) : token_(std::move(token)) {}
    void getIdToken(bool, std::function<void(std::optional<std::string>)> done) override {
      done(token_);
    }

   private:
    std::string token_;
  };
  return std::make_shared<Tokens>(sampleIdToken(backend, uid));
}

}  // namespace veltaro::test
