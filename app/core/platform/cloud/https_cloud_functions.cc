#include "app/core/platform/cloud/https_cloud_functions.h"

#include <exception>

#include "app/core/app_identity.h"
#include "app/core/state/main_loop.h"

namespace veltaro {

namespace {

FunctionsSettings withDefaults(FunctionsSettings settings) {
  if (settings.projectId.empty()) settings.projectId = kCloudProjectId;
  if (settings.region.empty()) settings.region = kCloudFunctionsRegion;
  if (settings.origin.empty()) settings.origin = defaultFunctionsOrigin();
  return settings;
}

CloudError errorOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const FirebaseFunctionsException& e) {
    return CloudError{e.code(), e.message(), e.details().value_or(nullptr)};
  } catch (const std::exception& e) {
    return CloudError{"internal", e.what()};
  } catch (...) {
    return CloudError{"internal", "The function call failed."};
  }
}

}  // namespace

std::string defaultFunctionsOrigin() {
  std::string base = backendBaseUrl();
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + kCloudProjectId + "/" + kCloudFunctionsRegion;
}

bool isValidFunctionName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

HttpsCloudFunctions::HttpsCloudFunctions(FunctionsSettings settings,
                                         std::shared_ptr<IdTokenSource> tokens)
    : functions_(withDefaults(std::move(settings)),
                 tokens ? std::move(tokens) : signedOutTokenSource()) {}

void HttpsCloudFunctions::call(const std::string& name, const CloudJson& data,
                               CloudCallback<CloudJson> done) {
  // The name becomes part of the address: anything but a plain name is refused before sending.
  if (!isValidFunctionName(name)) {
    postToMainLoop([done = std::move(done)] {
      done(CloudError{"invalid-argument", "The function name is not valid."});
    });
    return;
  }
  functions_.httpsCallable(name).call(data, LifetimeToken::always(),
                                      [done = std::move(done)](Outcome<nlohmann::json> outcome) {
                                        if (outcome.ok()) {
                                          done(std::move(outcome).value());
                                        } else {
                                          done(errorOf(outcome.error()));
                                        }
                                      });
}

}  // namespace veltaro
