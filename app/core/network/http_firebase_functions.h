#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/network/callable_reply.h"
#include "app/core/network/id_token_source.h"
#include "app/core/state/async.h"

namespace veltaro {

class HttpTransport;

struct HttpsCallableOptions {
  std::chrono::milliseconds timeout{60'000};
};

struct FunctionsSettings {
  // The cloud project's id, from the cloud app's options.
  std::string projectId;
  std::string region = "us-central1";
  // Where the functions are served; empty: "https://<region>-<projectId>.cloudfunctions.net".
  // A function's address is this origin, "/" and its name.
  std::string origin;
  HttpTransport* transport = nullptr;  // null: the shared transport
};

// One callable function.
class HttpsCallable {
 public:
  HttpsCallable(std::string url, std::string name, HttpsCallableOptions options,
                std::shared_ptr<IdTokenSource> tokens, HttpTransport* transport);

  // Answers on the main loop with the decoded result, or a FirebaseFunctionsException; dropped
  // when `owner` has died by then.
  // The data goes out with its keys in the order they were put in (a plain value's are sorted).
  void call(nlohmann::ordered_json parameters, LifetimeToken owner,
            std::function<void(Outcome<nlohmann::json>)> done) const;
  const std::string& name() const { return name_; }
  const std::string& url() const { return url_; }

 private:
  std::string url_;
  std::string name_;
  HttpsCallableOptions options_;
  std::shared_ptr<IdTokenSource> tokens_;
  HttpTransport* transport_;
};

// Callable cloud functions over plain HTTPS: each call POSTs {"data": parameters} with the
// signed-in user's ID token and reads {"result": ...} or {"error": {...}}.
class HttpFirebaseFunctions {
 public:
  HttpFirebaseFunctions(FunctionsSettings settings, std::shared_ptr<IdTokenSource> tokens);

  const std::string& region() const { return settings_.region; }
  // The HTTPS address of the function `name`.
  std::string functionUrl(const std::string& name) const;
  // A callable for `name`; without options the time-out is 60 seconds.
  HttpsCallable httpsCallable(const std::string& name,
                              std::optional<HttpsCallableOptions> options = std::nullopt) const;

 private:
  FunctionsSettings settings_;
  std::shared_ptr<IdTokenSource> tokens_;
};

}  // namespace veltaro
