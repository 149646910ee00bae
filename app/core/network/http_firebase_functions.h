#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/network/id_token_source.h"
#include "app/core/state/async.h"

namespace veltaro {

class HttpTransport;

// The functions error: a code ("unavailable", "deadline-exceeded", "not-found", ... or one given
// by the server), a message and optional details.
class FirebaseFunctionsException : public std::exception {
 public:
  static constexpr const char* kPlugin = "firebase_functions";

  FirebaseFunctionsException(std::string code, std::string message,
                             std::optional<nlohmann::json> details = std::nullopt)
      : code_(std::move(code)), message_(std::move(message)), details_(std::move(details)) {}

  const char* plugin() const { return kPlugin; }
  const std::string& code() const { return code_; }
  const std::string& message() const { return message_; }
  const std::optional<nlohmann::json>& details() const { return details_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string code_;
  std::string message_;
  std::optional<nlohmann::json> details_;
};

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
  void call(nlohmann::json parameters, LifetimeToken owner,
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

// The reply of a call read as the functions protocol says: the decoded result, or the exception
// (as an exception pointer). `status` 0 stands for a reply without a status.
Outcome<nlohmann::json> readCallableReply(int status, std::string_view body);
// Decodes a result value: 64-bit integers sent as {"@type": "...Int64Value", "value": "..."}
// become integers, lists and objects are decoded member by member.
nlohmann::json decodeCallableValue(const nlohmann::json& value);
// The functions code for an HTTP status.
const char* functionsCodeForStatus(int status);

}  // namespace veltaro
