#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/core/network/http_firebase_functions.h"
#include "app/core/network/id_token_source.h"
#include "app/core/platform/cloud/cloud_functions.h"

namespace veltaro {

// The cloud project whose functions the app calls, and their region.
inline constexpr const char* kCloudProjectId = "demo-veltaro";
inline constexpr const char* kCloudFunctionsRegion = "us-central1";

// Where the callable functions are served by default: the backend's base URL, then
// "/<project>/<region>" (the sample backend serves POST /<project>/<region>/<name>).
std::string defaultFunctionsOrigin();

// True when `name` may name a function: one or more of A-Z, a-z, 0-9, "_" and "-".
bool isValidFunctionName(std::string_view name);

// Callable functions over HTTPS: each call posts {"data": ...} with the signed-in account's ID
// token (none when signed out) and answers with the reply's result. Failures come back as
// `CloudError` with the functions code ("not-found", "invalid-argument", "unavailable",
// "deadline-exceeded", ...), the server's message and its details.
class HttpsCloudFunctions : public CloudFunctions {
 public:
  // An empty `settings.origin` means `defaultFunctionsOrigin()`.
  HttpsCloudFunctions(FunctionsSettings settings, std::shared_ptr<IdTokenSource> tokens);

  void call(const std::string& name, const CloudJson& data, CloudCallback<CloudJson> done) override;
  void callWith(const std::string& name, const CloudJson& data, const CallOptions& options,
                CloudCallback<CloudJson> done) override;
  void callInOrder(const std::string& name, const nlohmann::ordered_json& data,
                   const CallOptions& options, CloudCallback<CloudJson> done) override;

 private:
  HttpFirebaseFunctions functions_;
};

}  // namespace veltaro
