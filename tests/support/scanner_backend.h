#pragma once

// A scanner's backend client against a local server that answers every GET under /api/ with the
// one status and body the test sets last, and keeps what the last request asked for; with the
// waits and the failure sentence the scanner repositories' tests share.

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/state/async.h"
#include "app/core/state/lifetime.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro::test::scanners {

// The text of a failure of kind `E`; "(another error)" for a failure of another kind and
// "(no failure)" for a success.
template <typename E, typename T>
std::string failureTextOf(const Outcome<T>& r) {
  if (r.ok()) return "(no failure)";
  try {
    std::rethrow_exception(r.error());
  } catch (const E& e) {
    return e.what();
  } catch (...) {
    return "(another error)";
  }
}

// Runs one request and waits for its answer (at most 10 s).
template <typename T, typename Call>
T await(Call call) {
  std::optional<T> out;
  call([&](T r) { out.emplace(std::move(r)); });
  EXPECT_TRUE(pumpUntil([&] { return out.has_value(); }, 10000));
  return std::move(*out);
}

// A repository of kind `R` on a signed-out client of the backend at `baseUrl`.
template <typename R>
std::shared_ptr<R> repositoryAt(const std::string& baseUrl) {
  ApiClientSettings settings;
  settings.baseUrl = baseUrl;
  return std::make_shared<R>(std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()));
}

// The fake backend: every request gets `status_` and `body_` (200 and "{}" until `reply`).
class ScannerBackend {
 public:
  ScannerBackend() {
    server_.routes().Get(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      target_ = req.target;
      path_ = req.path;
      params_ = req.params;
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    server_.start();
  }
  std::string baseUrl() const { return server_.url(""); }
  void reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  // The last request's target, without its query.
  std::string path() {
    std::lock_guard lock(mutex_);
    return target_.substr(0, target_.find('?'));
  }
  std::string target() {
    std::lock_guard lock(mutex_);
    return target_;
  }

 protected:
  LocalHttpServer server_;
  std::mutex mutex_;
  std::string target_;
  std::string path_;  // decoded
  httplib::Params params_;
  int status_ = 200;
  std::string body_ = "{}";
};

// A test of repository `R` on the fake backend.
template <typename R>
class ScannerRepositoryTest : public ::testing::Test, public ScannerBackend {
 protected:
  std::shared_ptr<R> repo_ = repositoryAt<R>(baseUrl());
  Lifetime owner_;
};

}  // namespace veltaro::test::scanners
